// Leaves a sample store as a kill left it after DuckDB replayed an import's log wrongly: one
// session with every sample stored twice, the later copy one beat higher (and its stride
// lengths in the side table twice, the later copy a metre longer), the other session's seconds
// at values twice, ten minutes of minute
// heart rate likewise, and the log not yet folded into the file. Usage: batch_writer_child <data
// directory>
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"

#include <QCoreApplication>
#include <QString>

#include <cstdlib>

using namespace velmora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    DuckDBService service(QString::fromLocal8Bit(argv[1]));
    if (service.initialize().isFailure())
        return 3;
    for (const char *id : {"twice", "once"}) {
        LapSampleMaps lap;
        for (int s = 0; s < 600; ++s) {
            const DateTime t = DateTime::utc(2024, 5, 1, 6).add(Duration::seconds(s));
            lap.hrSamples[t] = 120;
            if (s % 10 == 0)
                lap.runningStrideLengthSamples[t] = 1.0;
        }
        if (saveTrainingSessionSamplesToDuckDB(
                service, TrainingSessionSamples {id, {TrainingSubSessionSamples {{lap}}}})
                .isFailure())
            return 4;
    }
    auto doubled = service.executeInTransaction([](DuckDBConnection &c) {
        return c.execute(QStringLiteral("INSERT INTO training_sample_rows (duckdb_session_id, "
                                        "timestamp, hr) SELECT t.duckdb_session_id, t.timestamp, "
                                        "t.hr + 1 FROM training_samples t JOIN session_mapping m "
                                        "ON m.duckdb_session_id = t.duckdb_session_id "
                                        "WHERE m.sqlite_session_id = 'twice'; "
                                        "INSERT INTO training_sample_extras (duckdb_session_id, "
                                        "timestamp, running_stride_length) SELECT "
                                        "t.duckdb_session_id, t.timestamp, "
                                        "t.running_stride_length + 1 FROM training_sample_extras "
                                        "t JOIN session_mapping m ON m.duckdb_session_id = "
                                        "t.duckdb_session_id WHERE m.sqlite_session_id = "
                                        "'twice'"));
    });
    if (doubled.isFailure())
        return 5;
    // The seconds at values of the other session as a re-save whose deletes were lost leaves
    // them: its old sums (here a second longer each) and the rows marking them whole beside the
    // new ones.
    auto sums = service.executeInTransaction([](DuckDBConnection &c) {
        return c.execute(QStringLiteral(
            "INSERT INTO training_sample_seconds SELECT s.duckdb_session_id, s.series, s.value, "
            "s.seconds + 1 FROM training_sample_seconds s JOIN session_mapping m USING "
            "(duckdb_session_id) WHERE m.sqlite_session_id = 'once'"));
    });
    if (sums.isFailure())
        return 7;
    // Minute heart rate likewise: an hour of readings, its first ten minutes stored twice.
    auto heartRate = service.executeInTransaction([](DuckDBConnection &c) -> VoidResult {
        if (auto r = c.execute(
                QStringLiteral("INSERT INTO hr_samples (source, timestamp, hr) SELECT 1, TIMESTAMP "
                               "'2024-05-01 06:00:00' + to_minutes(m), 60 FROM range(0, 60) t(m)"));
            r.isFailure())
            return r;
        return c.execute(QStringLiteral("INSERT INTO hr_samples (source, timestamp, hr) SELECT "
                                        "source, timestamp, hr + 1 FROM hr_samples WHERE "
                                        "timestamp < TIMESTAMP '2024-05-01 06:10:00'"));
    });
    if (heartRate.isFailure())
        return 6;
    // Ends as a kill would: no close, so the log stays as it is.
    std::_Exit(0);
}
