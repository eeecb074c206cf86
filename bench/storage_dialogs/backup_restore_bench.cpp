// Restoring the newest backup of ten years of data off the interface thread, as the restore
// dialogs do: the restore's wall time, and the longest gap between two ticks of a 5 ms timer on
// the interface thread while it runs (the aim: never above 50 ms).

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/run_in_background.h"
#include "storage_dialogs/backup_fixture.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "views/storage_dialogs/backup_restore_helper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

// Ten years come to 3,650 day rows, 1,500 sessions and 5,400,000 samples.
constexpr int kYears = 10;
constexpr int kSessionsPerYear = 150;
constexpr int kSamplesPerSession = 3600; // one hour at 1 Hz

// The folder and the clock are initialised before the constructor body runs, so the body can build
// the world inside the one and hand the other to the service. The backup is taken last, so it
// holds all the rows inserted before it.
struct TenYears
{
    QTemporaryDir dir;
    std::unique_ptr<test::BackupWorld> world;
    std::shared_ptr<ICloudBackupService> service;
    FixedClock clock {DateTime::local(2025, 3, 1, 9, 0, 0)};

    TenYears()
    {
        world = std::make_unique<test::BackupWorld>(dir.filePath("world"));
        auto db = world->db();
        (void)db->execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS bench_days (day TEXT PRIMARY KEY, summary TEXT)"));
        (void)db->transaction([&](auto &tx) {
            // Offsets 0 to 3649 give one row a day from 2015-03-01 to 2025-02-25. The date is the
            // primary key, so no day may repeat.
            const QDate first(2015, 3, 1);
            const QString summary(900, u's');
            for (int d = 0; d < kYears * 365; ++d)
                if (tx.execute(QStringLiteral("INSERT INTO bench_days VALUES (?, ?)"),
                          {Value(first.addDays(d).toString(Qt::ISODate)), Value(summary)})
                        .isFailure())
                    return VoidResult::failure(QStringLiteral("insert"));
            return VoidResult::success();
        });
        // One statement per table: the sample store's rows made in the engine itself.
        auto samples = world->registry.find<DuckDBService>();
        // DuckDB's range leaves out its end, hence the sessions + 1 below: range(1, 1501) gives
        // the ids 1 to 1500.
        const int sessions = kYears * kSessionsPerYear;
        const auto made = samples->executeInTransaction([&](DuckDBConnection &c) -> VoidResult {
            if (auto r = c.execute(QStringLiteral(
                    "INSERT INTO session_mapping SELECT i, 'session-' || i FROM range(1, %1) t(i)")
                                       .arg(sessions + 1));
                r.isFailure())
                return r;
            // The cross join pairs each session with each second of its hour. Sessions start 58
            // hours apart, so they never overlap, and 1,500 of them span 87,000 hours, or 3,625
            // days.
            return c.execute(QStringLiteral(
                "INSERT INTO training_sample_rows (duckdb_session_id, timestamp, hr, altitude, "
                "distance_e2, "
                "speed_e2, cadence, power) SELECT s.i, TIMESTAMP '2015-03-01 06:00:00' + "
                "to_hours(CAST(s.i * 58 AS BIGINT)) + to_seconds(CAST(k.j AS BIGINT)), 110 + k.j % "
                "60, "
                "40 + (k.j % 300) / 10.0, k.j * 750, 750 + (k.j % 20) * 10, 85 + k.j % 10, "
                "180 + k.j % 90 FROM range(1, %1) s(i), range(0, %2) k(j)")
                                 .arg(sessions + 1)
                                 .arg(kSamplesPerSession));
        });
        if (made.isFailure())
            throw std::runtime_error(made.error().message.toStdString());
        service = world->service("bench-mac", QStringLiteral("Bench Mac"), clock);
        if (!service->backupDatabaseToiCloud())
            throw std::runtime_error("backup failed");
    }
};

// If the constructor throws, the static stays uninitialised and the next call builds the data
// again.
TenYears &tenYears()
{
    static TenYears *data = new TenYears; // built once; the run's folder removes its files
    return *data;
}

void BM_RestoreTenYearsOffTheInterfaceThread(benchmark::State &state)
{
    // The data is built and the backup looked up before the timed loop, so neither counts towards
    // the benchmark's time.
    TenYears &data = tenYears();
    auto helper = std::make_shared<BackupRestoreHelper>(data.service);
    const auto backup = helper->getLatestBackup(BackupLocation::iCloud);
    if (!backup) {
        state.SkipWithError("no backup");
        return;
    }
    // The gap is never reset, so it is the worst over all iterations, while the restore time is
    // that of the last one.
    double longestGapMs = 0, restoreMs = 0;
    for (auto _ : state) {
        QObject context;
        QEventLoop loop;
        QElapsedTimer wall, sinceTick;
        bool ok = false;
        QTimer tick;
        tick.setInterval(5);
        // On an idle thread the gap stays near the 5 ms interval. If something holds the thread
        // for 80 ms, the next tick comes late and records at least that long.
        QObject::connect(&tick, &QTimer::timeout, &context, [&] {
            longestGapMs = std::max(longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        wall.start();
        sinceTick.start();
        tick.start();
        // The work holds its own copies of the helper pointer and the backup. The completion
        // refers to locals of this iteration, which stay alive because the loop below runs until
        // it calls quit.
        runInBackground(
            &context, [helper, b = *backup] { return helper->restoreBackup(b); },
            [&](Result<bool> result) {
                ok = result.isSuccess() && result.value();
                restoreMs = double(wall.nsecsElapsed()) / 1e6;
                loop.quit();
            });
        // Ticks are delivered only while this loop runs; a plain blocking wait would leave nothing
        // to measure.
        loop.exec();
        tick.stop();
        if (!ok)
            state.SkipWithError("restore failed");
    }
    state.counters["restore_ms"] = restoreMs;
    state.counters["longest_interface_gap_ms"] = longestGapMs;
    state.counters["db_backup_mb"] = double(backup->sizeBytes) / 1048576.0;
}
// The iteration count is fixed, so the library does not pick one from the running time.
BENCHMARK(BM_RestoreTenYearsOffTheInterfaceThread)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace velmora
