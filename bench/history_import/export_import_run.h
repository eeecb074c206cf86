// What the export import benchmarks share: fresh stores for one run, the interface thread's
// pulse while the import runs on its worker, and the figures every run reports.
#pragma once

#include "core/foundation/registry/service_registry.h"
#include "features/analytics/load/analytics_save_hooks.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"
#include "stores/training/data/training_session_repository.h"
#include "support/peak_memory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>

namespace velmora::bench {

/// Both stores, empty, in a folder of the temporary directory, with the session repository and
/// the sleep sink over them; with `analytics` the repository runs the analytics every session
/// save of the application runs.
struct ImportStores
{
    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<DuckDBService> samples;
    std::shared_ptr<TrainingSessionRepository> sessions;
    std::shared_ptr<SleepSampleSink> sleepSamples;
    QString failure;

    ImportStores(const QString &name, bool analytics)
    {
        const QString dir = QDir::tempPath() + QLatin1Char('/') + name;
        QDir(dir).removeRecursively();
        database = std::make_shared<VelmoraDatabase>(dir + QStringLiteral("/db"));
        auto opened = initializeSampleStore(registry, dir + QStringLiteral("/samples"));
        if (opened.isFailure()) {
            failure = opened.error().message;
            return;
        }
        samples = opened.value();
        sessions = analytics ? std::make_shared<TrainingSessionRepository>(*database, samples,
                       std::make_shared<AnalyticsSaveHooks>(
                           [] { return std::optional<AthleteSettings>(); }))
                             : std::make_shared<TrainingSessionRepository>(*database, samples);
        sleepSamples = makeSleepSampleSink(std::make_shared<SleepSamplesRepository>(registry));
    }

    int64_t countRows(const char *table)
    {
        auto r
            = database->select(QStringLiteral("SELECT COUNT(*) AS n FROM ") + QLatin1String(table));
        return r.isSuccess() ? r.value().at(0).value(u"n").toInt() : -1;
    }
};

/// The interface thread's pulse: the longest time between two turns of its loop while the run
/// goes on, and the process's processor time over the run (every thread's).
class RunPulse
{
public:
    explicit RunPulse(QEventLoop &loop)
    {
        m_ticker.setInterval(5);
        QObject::connect(&m_ticker, &QTimer::timeout, &loop,
            [this] { m_longestGapMs = std::max(m_longestGapMs, m_pulse.restart()); });
    }
    void start()
    {
        resetPeakMemory();
        m_cpuAtStart = cpuSeconds();
        m_pulse.start();
        m_ticker.start();
    }
    void stop()
    {
        m_ticker.stop();
        m_cpu = cpuSeconds() - m_cpuAtStart;
    }
    qint64 longestGapMs() const { return m_longestGapMs; }
    double cpuSecondsOfRun() const { return m_cpu; }

private:
    static double cpuSeconds()
    {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    QTimer m_ticker;
    QElapsedTimer m_pulse;
    qint64 m_longestGapMs = 0;
    double m_cpuAtStart = 0;
    double m_cpu = 0;
};

/// The figures of the runs: files per second, peak memory, the longest pause of the interface
/// thread and the processor time per run.
struct RunFigures
{
    int64_t files = 0;
    double peakMb = 0;
    qint64 longestGapMs = 0;
    double cpuSeconds = 0;
    int runs = 0;

    void add(int64_t runFiles, const RunPulse &pulse)
    {
        files += runFiles;
        peakMb = std::max(peakMb, peakMemoryMb());
        longestGapMs = std::max(longestGapMs, pulse.longestGapMs());
        cpuSeconds += pulse.cpuSecondsOfRun();
        ++runs;
    }
    void report(benchmark::State &state, int fixtureFiles) const
    {
        state.counters["files_per_s"]
            = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
        state.counters["files"] = double(fixtureFiles);
        state.counters["peak_rss_MB"] = peakMb;
        state.counters["ui_longest_gap_ms"] = double(longestGapMs);
        state.counters["cpu_s"] = runs ? cpuSeconds / runs : 0.0;
    }
};

} // namespace velmora::bench
