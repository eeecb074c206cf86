// Writes one relational row and one session's samples in a loop until it is killed; round i
// stores the value i in both. Usage: sample_writer_child <data directory> [open]
// With "open" it only opens the store (running its migrations) and ends; with "merge" it
// opens the store and merges it; with "hold" it opens the store, says "held" and keeps it open
// until its input ends (another running program on the same data); "hold-logged" first saves
// one session that stays in the store's log.
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"

#include <QCoreApplication>
#include <QDir>

#include <sqlite3.h>

#include <cstdio>

using namespace velmora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    DuckDBService service(dir);
    if (service.initialize().isFailure())
        return 3;
    if (argc > 2 && QByteArray(argv[2]) == "open")
        return 0;
    if (argc > 2 && QByteArray(argv[2]) == "merge")
        return service.mergeRowGroups().valueOr(false) ? 0 : 6;
    if (argc > 2 && QByteArray(argv[2]).startsWith("hold")) {
        LapSampleMaps lap;
        for (int s = 0; s < 600; ++s)
            lap.hrSamples[DateTime::utc(2024, 5, 1, 6).add(Duration::seconds(s))] = 120;
        if (QByteArray(argv[2]) == "hold-logged"
            && saveTrainingSessionSamplesToDuckDB(
                service, TrainingSessionSamples {"held", {TrainingSubSessionSamples {{lap}}}})
                   .isFailure())
            return 5;
        std::printf("held\n");
        std::fflush(stdout);
        while (std::getchar() != EOF) { }
        return 0;
    }
    sqlite3 *db = nullptr;
    const QByteArray file = QDir(dir).filePath("rows.sqlite").toLocal8Bit();
    if (sqlite3_open(file.constData(), &db) != SQLITE_OK)
        return 4;
    sqlite3_exec(db,
        "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS r (id INTEGER PRIMARY KEY, v "
        "INTEGER);",
        nullptr, nullptr, nullptr);
    for (int i = 1;; ++i) {
        LapSampleMaps lap;
        // Every round writes a different number of rows, all with the round's value.
        const int rows = 3000 + (i % 7) * 500;
        for (int s = 0; s < rows; ++s)
            lap.hrSamples[DateTime::utc(2024, 5, 1, 6).add(Duration::seconds(s))] = 1 + i % 250;
        if (saveTrainingSessionSamplesToDuckDB(
                service, TrainingSessionSamples {"s", {TrainingSubSessionSamples {{lap}}}})
                .isFailure())
            return 5;
        const QByteArray sql
            = QStringLiteral("INSERT OR REPLACE INTO r VALUES (1, %1)").arg(i).toLatin1();
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
