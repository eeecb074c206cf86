// Restoring the newest backup of ten years of data off the interface thread, as the restore
// dialogs do: the restore's wall time, and the longest gap between two ticks of a 5 ms timer on
// the interface thread while it runs (the aim: never above 50 ms).

#include "common/background_work.h"
#include "common/run_in_background.h"
#include "data/duckdb/training/training_samples_repository.h"
#include "features/settings/storage_dialogs/backup_restore_helper.h"
#include "storage_dialogs/backup_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

constexpr int kYears = 10;
constexpr int kSessionsPerYear = 150;
constexpr int kSamplesPerSession = 3600; // one hour at 1 Hz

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
            const QDate first(2015, 3, 1);
            const QString summary(900, u's');
            for (int d = 0; d < kYears * 365; ++d)
                if (tx.execute(QStringLiteral("INSERT INTO bench_days VALUES (?, ?)"),
                        {Value(first.addDays(d).toString(Qt::ISODate)), Value(summary)})
                        .isFailure())
                    return VoidResult::failure(QStringLiteral("insert"));
            return VoidResult::success();
        });
        auto samples = world->registry.find<DuckDBService>();
        const DateTime start = DateTime::utc(2015, 3, 1, 6);
        for (int s = 0; s < kYears * kSessionsPerYear; ++s) {
            LapSampleMaps lap;
            const DateTime at = start.add(Duration::hours(int64_t(s) * 58));
            for (int i = 0; i < kSamplesPerSession; ++i)
                lap.hrSamples[at.add(Duration::seconds(i))] = 110 + (i % 60);
            (void)saveTrainingSessionSamplesToDuckDB(*samples,
                TrainingSessionSamples {QStringLiteral("session-%1").arg(s), {TrainingSubSessionSamples {{lap}}}});
        }
        service = world->service("bench-mac", QStringLiteral("Bench Mac"), clock);
        if (!service->backupDatabaseToiCloud())
            throw std::runtime_error("backup failed");
    }
};

TenYears &tenYears()
{
    static TenYears *data = new TenYears; // built once; the run's folder removes its files
    return *data;
}

void BM_RestoreTenYearsOffTheInterfaceThread(benchmark::State &state)
{
    TenYears &data = tenYears();
    auto helper = std::make_shared<BackupRestoreHelper>(data.service);
    const auto backup = helper->getLatestBackup(BackupLocation::iCloud);
    if (!backup) {
        state.SkipWithError("no backup");
        return;
    }
    double longestGapMs = 0, restoreMs = 0;
    for (auto _ : state) {
        QObject context;
        QEventLoop loop;
        QElapsedTimer wall, sinceTick;
        bool ok = false;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, &context, [&] {
            longestGapMs = std::max(longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        wall.start();
        sinceTick.start();
        tick.start();
        runInBackground(&context, [helper, b = *backup] { return helper->restoreBackup(b); },
            [&](Result<bool> result) {
                ok = result.isSuccess() && result.value();
                restoreMs = double(wall.nsecsElapsed()) / 1e6;
                loop.quit();
            });
        loop.exec();
        tick.stop();
        if (!ok)
            state.SkipWithError("restore failed");
    }
    state.counters["restore_ms"] = restoreMs;
    state.counters["longest_interface_gap_ms"] = longestGapMs;
    state.counters["db_backup_mb"] = double(backup->sizeBytes) / 1048576.0;
}
BENCHMARK(BM_RestoreTenYearsOffTheInterfaceThread)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace velmora
