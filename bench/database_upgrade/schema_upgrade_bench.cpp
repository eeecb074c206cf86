/*
 * Builds an SQLite file at schema version 22, filled with generated rows, and times the first
 * query that VelmoraDatabase answers on a copy of it. The file is made once, before the timed
 * loop, inside one transaction; insertRows fills any table by reading its columns back from the
 * schema. A failed step becomes an exception, while an upgrade that does not end at version 36 is
 * reported through the benchmark state.
 */
#include "stores/database/sqlite_connection.h"
#include "stores/database/steps/schema_editor.h"
#include "stores/database/steps/schema_snapshot.h"
#include "stores/database/table_descriptor.h"
#include "stores/database/velmora_database.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace velmora {
namespace {

// Laps are spread evenly over the sessions by row * kSessions / kLaps, about 22 laps each: lap
// 50000 belongs to session 2250 and the last lap, 99999, to session 4499. The product stays below
// 450,000,000 and so fits an int; much larger counts would overflow it.
constexpr int kSessions = 4500;
constexpr int kLaps = 100000;
constexpr int kNights = 3650;

// Turns a failed result into an exception whose text starts with the name of the step, so a broken
// setup ends before anything is timed.
void must(const VoidResult &done, const char *what)
{
    if (!done)
        throw std::runtime_error(std::string(what) + ": " + done.error().message.toStdString());
}

// A 1 Hz series of `count` samples as comma-separated text.
QString series(int count, const QString &sample)
{
    QStringList values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values << sample;
    return values.join(u',');
}

struct Fill
{
    QString table;
    int rows;
    // Consulted after the rules for text keys, device_id and the lap's session ids, so an entry
    // for one of those columns has no effect. A name that the table lacks is never looked up and
    // raises no error.
    QHash<QString, QString> texts; // column -> sample text
};

// Takes the column list from the table itself, so the insert names every column that the schema
// gives it, in the same order as the values built below. The rows go in one statement at a time,
// which is why the caller opens a transaction first.
void insertRows(SqliteConnection &db, const Fill &fill)
{
    auto info = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(fill.table)));
    if (!info)
        throw std::runtime_error(info.error().message.toStdString());
    QStringList names;
    QStringList marks;
    for (const ValueMap &column : info.value()) {
        names << quoteIdentifier(column.value(u"name").toString());
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdentifier(fill.table), names.join(", "), marks.join(", "));
    for (int row = 0; row < fill.rows; ++row) {
        ValueList values;
        // The order of the tests matters: the key comes first, so that each row gets its own text
        // such as training_sessions-17, and the type defaults come last, for columns that no rule
        // names.
        for (const ValueMap &column : info.value()) {
            const QString name = column.value(u"name").toString();
            const QString type = column.value(u"type").toString();
            if (column.value(u"pk").toInt() != 0 && type == QLatin1String("TEXT"))
                values.push_back(Value(QStringLiteral("%1-%2").arg(fill.table).arg(row)));
            else if (name == QLatin1String("device_id"))
                values.push_back(Value(qint64(1)));
            else if (fill.table == QLatin1String("training_session_laps")
                && (name == QLatin1String("session_id") || name == QLatin1String("sub_session_id")))
                values.push_back(
                    Value(QStringLiteral("training_sessions-%1").arg(row * kSessions / kLaps)));
            else if (fill.texts.contains(name))
                values.push_back(Value(fill.texts.value(name)));
            else if (type == QLatin1String("TEXT"))
                values.push_back(Value(QStringLiteral("x")));
            else if (type == QLatin1String("REAL"))
                values.push_back(Value(1.5));
            else
                values.push_back(Value(qint64(1)));
        }
        auto done = db.execute(sql, values);
        if (!done)
            throw std::runtime_error(done.error().message.toStdString());
    }
}

// Ten years at version 22: sessions, their laps with the 1 Hz sample texts of about 160 s
// each, and a night per day from each of the four sleep sources.
void makeVersion22File(const QString &file)
{
    SqliteConnection db;
    must(db.open(file, false, true), "open");
    // Both settings must precede BEGIN and the tables: SQLite takes up auto_vacuum freely only
    // while the database has no tables, and cannot switch to WAL inside a transaction.
    must(db.executeScript("PRAGMA auto_vacuum = 1; PRAGMA journal_mode = WAL;"), "pragmas");
    must(db.executeScript("BEGIN"), "begin");
    Schema22 snapshot(&db);
    SchemaEditor editor(db, &snapshot);
    must(editor.createAllTables(), "tables");
    // insertRows writes 1 into every device_id that is not a text key, so one device goes into the
    // fresh table before the rows that refer to it.
    must(db.executeScript("INSERT INTO devices (serial_number, manufacturer, product, device_type) "
                          "VALUES ('SN', 'Garmin', 'Edge', 'bike_computer')"),
        "device");
    const int lapSamples = 160;
    const int nightSamples = 100;
    // The sessions get the keys training_sessions-0 to training_sessions-4499, which are the same
    // texts that the laps carry as their session ids.
    insertRows(db, {"training_sessions", kSessions, {}});
    insertRows(db,
        {"training_session_laps", kLaps,
            {{"altitude_samples", series(lapSamples, "123.4")},
                {"position_samples", series(lapSamples, "60.12345;24.12345")},
                {"distance_samples", series(lapSamples, "12345.6")},
                {"speed_samples", series(lapSamples, "10.42")},
                {"cadence_samples", series(lapSamples, "88")},
                {"power_samples", series(lapSamples, "231")},
                {"hr_samples", series(lapSamples, "142")},
                {"rr_samples", series(lapSamples, "421")}}});
    const QString night = series(nightSamples, "52");
    insertRows(db,
        {"oura_sleeps", kNights,
            {{"heart_rate", night}, {"hrv", night}, {"movement30_sec", night}}});
    insertRows(db,
        {"polar_sleeps", kNights,
            {{"heart_rate_samples", night}, {"hrv_samples", night}, {"breathing_samples", night}}});
    insertRows(db,
        {"garmin_sleeps", kNights,
            {{"hrv_samples", night}, {"stress_samples", night}, {"heart_rate_samples", night}}});
    insertRows(db, {"apple_health_sleeps", kNights, {}});
    // The version is part of the transaction, so the file carries 22 only together with its tables
    // and rows.
    must(db.executeScript("PRAGMA user_version = 22"), "version");
    must(db.executeScript("COMMIT"), "commit");
    // The benchmark copies the main file alone, so the content of the write-ahead log has to be
    // moved into it. This can only be done once the transaction is committed.
    must(db.executeScript("PRAGMA wal_checkpoint(TRUNCATE)"), "checkpoint");
}

void BM_UpgradeTenYearsFromVersion22(benchmark::State &state)
{
    // The folder is deleted with this object, so it has to outlive all the copies made from it in
    // the loop.
    QTemporaryDir source;
    const QString original = QDir(source.path()).filePath("v22.sqlite");
    makeVersion22File(original);
    state.counters["file_MiB"] = double(QFile(original).size()) / (1024.0 * 1024.0);
    for (auto _ : state) {
        // Copying the file and constructing the database stay out of the measured time, as does
        // closing it further down.
        state.PauseTiming();
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(VelmoraDatabase::getDatabaseFileName());
        if (!QFile::copy(original, file))
            throw std::runtime_error("copy");
        auto db = std::make_unique<VelmoraDatabase>(dir.path());
        state.ResumeTiming();
        auto opened = db->select("PRAGMA user_version");
        if (!opened || opened.value().front().begin()->second.toInt() != 36)
            state.SkipWithError("the upgrade failed");
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
// With a fixed count the library does not call the function again and again to find one, which
// would build the large file anew each time.
BENCHMARK(BM_UpgradeTenYearsFromVersion22)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace velmora
