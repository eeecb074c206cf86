// Start-up of the main window with a keychain that answers late and a sample store of a few GB:
// how soon the window paints, the longest time the interface thread's event loop went without a
// turn, and when the data is ready. VELMORA_BENCH_KEYCHAIN_DELAY_MS sets the keychain's delay
// (default 10000 ms); VELMORA_BENCH_SAMPLE_STORE_GB the store's size (default 3, 0 for none).
// The filled store is kept in VELMORA_BENCH_STARTUP_DIR (default /var/tmp/velmora-bench-startup)
// so later runs skip the filling.
// A second run starts over an athlete profile file that answers late (a network drive;
// VELMORA_BENCH_PROFILE_DELAY_MS per read or write, default 400 ms) and opens the settings page
// once the window is ready: the interface thread must not wait on that file, neither at
// start-up nor while the page opens.

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/registry/service_registry.h"
#include "shell/app/startup_initialization_steps.h"
#include "shell/navigation/main_navigation_controller.h"
#include "shell/navigation/velmora_app.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "views/athlete_settings/athlete/athlete_settings_view.h"
#include "views/athlete_settings/controllers/athlete_settings_controller.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <mutex>

namespace velmora {
namespace {

int keychainDelayMs()
{
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue("VELMORA_BENCH_KEYCHAIN_DELAY_MS", &ok);
    return ok && delay >= 0 ? delay : 10000;
}

double sampleStoreGigabytes()
{
    bool ok = false;
    const double gb = qEnvironmentVariable("VELMORA_BENCH_SAMPLE_STORE_GB").toDouble(&ok);
    return ok && gb >= 0 ? gb : 3.0;
}

QString startupDirectory()
{
    const QString dir = qEnvironmentVariable("VELMORA_BENCH_STARTUP_DIR");
    return dir.isEmpty() ? QStringLiteral("/var/tmp/velmora-bench-startup") : dir;
}

QString findSampleStore(const QString &documents)
{
    QDirIterator it(
        documents, {QStringLiteral("*.duckdb")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

/// A value expression of the column's type for row `i` of `range(...)`: noisy, as recorded
/// sensors are, so the store compresses about as a real one does.
QString fillExpression(const QString &column, const QString &type)
{
    if (column == QLatin1String("duckdb_session_id"))
        return QStringLiteral("(1000000 + i // 21600)::INTEGER");
    if (type == QLatin1String("TIMESTAMP"))
        return QStringLiteral("TIMESTAMP '2016-01-01' + to_seconds(i)");
    if (type.startsWith(QLatin1String("UTINYINT")))
        return QStringLiteral("(90 + random() * 100)::UTINYINT");
    if (type.contains(QLatin1String("INT")))
        return QStringLiteral("(random() * 400)::") + type;
    if (type == QLatin1String("VARCHAR"))
        return QStringLiteral("NULL");
    return QStringLiteral("(random() * 1000)::") + type;
}

/// Grows the training samples of the store under `documents` to `gigabytes` on disk.
bool fillSampleStore(const QString &documents, double gigabytes)
{
    const QString file = findSampleStore(documents);
    if (file.isEmpty())
        return false;
    DuckDBService service(QFileInfo(file).absolutePath());
    if (service.initialize().isFailure())
        return false;
    const auto filled = service.executeWithConnection([&](DuckDBConnection &c) -> VoidResult {
        // The stored table: the view over it adds the values computed on read.
        auto columns = c.query(QStringLiteral("SELECT column_name, data_type FROM duckdb_columns() "
                                              "WHERE table_name = 'training_sample_rows' AND "
                                              "column_default IS NULL ORDER BY column_index"));
        if (columns.isFailure())
            return columns.error();
        QStringList names, exprs;
        for (const ValueList &row : columns.value().rows) {
            names << row.at(0).toString();
            exprs << fillExpression(row.at(0).toString(), row.at(1).toString());
        }
        const qint64 target = qint64(gigabytes * 1024 * 1024 * 1024);
        const qint64 batch = 20'000'000;
        for (qint64 done = 0; QFileInfo(file).size() < target; done += batch) {
            const QString sql
                = QStringLiteral("INSERT INTO training_sample_rows (%4) SELECT %1 FROM "
                                 "(SELECT range + %2 AS i FROM range(%3));")
                      .arg(exprs.join(QStringLiteral(", ")))
                      .arg(done)
                      .arg(batch)
                      .arg(names.join(QStringLiteral(", ")));
            if (auto r = c.execute(sql); r.isFailure())
                return r;
            if (auto r = c.execute(QStringLiteral("CHECKPOINT;")); r.isFailure())
                return r;
        }
        return {};
    });
    service.close();
    return filled.isSuccess();
}

/// A keychain that takes its time over every call, as one waiting for the user's unlock does.
class SlowSecureStorage final : public SecureStorage
{
public:
    explicit SlowSecureStorage(int delayMs) : m_delayMs(delayMs) { }
    Result<std::optional<QString>> read(const QString &key) const override
    {
        QThread::msleep(m_delayMs);
        return m_inner.read(key);
    }
    VoidResult write(const QString &key, const QString &value) override
    {
        QThread::msleep(m_delayMs);
        return m_inner.write(key, value);
    }
    VoidResult remove(const QString &key) override
    {
        QThread::msleep(m_delayMs);
        return m_inner.remove(key);
    }

private:
    int m_delayMs;
    InMemorySecureStorage m_inner;
};

/// Records the paints of the window and the turns of the event loop.
class StartupProbe : public QObject
{
public:
    explicit StartupProbe(QElapsedTimer &clock) : m_clock(clock)
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        connect(&m_ticker, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.elapsed();
            maxLoopGapMs = std::max(maxLoopGapMs, now - m_lastTickMs);
            m_lastTickMs = now;
        });
        // A frame is asked for every 16 ms, as an animated placeholder would.
        m_frames.setInterval(16);
        connect(&m_frames, &QTimer::timeout, this, [this] {
            if (m_window)
                m_window->update();
        });
    }
    void watch(QWidget *window)
    {
        m_window = window;
        window->installEventFilter(this);
        m_lastTickMs = m_clock.elapsed();
        m_ticker.start();
        m_frames.start();
    }
    void stop()
    {
        m_ticker.stop();
        m_frames.stop();
    }

    qint64 firstPaintMs = -1;
    qint64 maxLoopGapMs = 0;
    qint64 maxPaintGapMs = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == m_window) {
            const qint64 now = m_clock.elapsed();
            if (firstPaintMs < 0)
                firstPaintMs = now;
            else
                maxPaintGapMs = std::max(maxPaintGapMs, now - m_lastPaintMs);
            m_lastPaintMs = now;
            ++paints;
        }
        return false;
    }

private:
    QElapsedTimer &m_clock;
    QTimer m_ticker;
    QTimer m_frames;
    QWidget *m_window = nullptr;
    qint64 m_lastTickMs = 0;
    qint64 m_lastPaintMs = 0;
};

struct StartupRun
{
    qint64 firstPaintMs = 0, loopGapMs = 0, paintGapMs = 0, readyMs = 0;
    bool initialized = false;
};

/// Starts the window over `documents` with a keychain that waits `delayMs` per call, until
/// its data is ready and a few frames later.
StartupRun startOnce(const QString &documents, int delayMs)
{
    ServiceRegistry registry;
    StartupStores stores;
    stores.preferences = std::make_shared<InMemoryPreferencesStore>();
    stores.secureStorage = std::make_shared<SlowSecureStorage>(delayMs);
    stores.documentsFolder = [documents] { return documents; };

    StartupRun run;
    {
        QElapsedTimer clock;
        clock.start();
        StartupProbe probe(clock);
        auto app = std::make_unique<VelmoraApp>(
            std::make_shared<StartupInitializationSteps>(stores), registry);
        app->resize(1200, 800);
        probe.watch(app.get());
        app->show();
        QEventLoop loop;
        QObject::connect(app.get(), &VelmoraApp::initialized, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        if (!app->isInitialized())
            loop.exec();
        run.readyMs = clock.elapsed();
        // A few more frames of the shown content.
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        probe.stop();
        run.initialized = app->isInitialized();
        run.firstPaintMs = probe.firstPaintMs;
        run.loopGapMs = probe.maxLoopGapMs;
        run.paintGapMs = probe.maxPaintGapMs;
        app.reset();
    }
    BackgroundWork::instance().drain();
    registry.clear();
    return run;
}

void BM_StartupWithSlowKeychain(benchmark::State &state)
{
    const int delayMs = keychainDelayMs();
    const double gigabytes = sampleStoreGigabytes();
    QTemporaryDir scratch;
    const QString documents = gigabytes > 0 ? startupDirectory() : scratch.path();
    const QString filledMarker
        = QDir(documents).filePath(QStringLiteral("filled-%1GB").arg(gigabytes));
    if (gigabytes > 0 && !QFile::exists(filledMarker)) {
        QDir(documents).removeRecursively();
        QDir().mkpath(documents);
        // A first start lays out the data folder and an empty store at its current version.
        startOnce(documents, 0);
        if (!fillSampleStore(documents, gigabytes)) {
            state.SkipWithError("could not fill the sample store");
            return;
        }
        QFile marker(filledMarker);
        marker.open(QIODevice::WriteOnly);
    }
    qint64 firstPaint = 0, loopGap = 0, paintGap = 0, ready = 0;
    for (auto _ : state) {
        const StartupRun run = startOnce(documents, delayMs);
        if (!run.initialized)
            state.SkipWithError("start-up did not finish within 120 s");
        state.SetIterationTime(double(run.readyMs) / 1000.0);
        firstPaint = std::max(firstPaint, run.firstPaintMs);
        loopGap = std::max(loopGap, run.loopGapMs);
        paintGap = std::max(paintGap, run.paintGapMs);
        ready = std::max(ready, run.readyMs);
    }
    state.counters["keychain_delay_ms"] = delayMs;
    state.counters["sample_store_mb"]
        = double(QFileInfo(findSampleStore(documents)).size()) / (1024.0 * 1024.0);
    state.counters["first_paint_ms"] = double(firstPaint);
    state.counters["max_loop_gap_ms"] = double(loopGap);
    state.counters["max_paint_gap_ms"] = double(paintGap);
    state.counters["data_ready_ms"] = double(ready);
}
BENCHMARK(BM_StartupWithSlowKeychain)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int profileDelayMs()
{
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue("VELMORA_BENCH_PROFILE_DELAY_MS", &ok);
    return ok && delay >= 0 ? delay : 400;
}

/// An athlete profile file on a slow drive: every read and write takes its time.
class SlowAthleteProfile final : public AbstractAthleteSettingsRepository
{
public:
    explicit SlowAthleteProfile(int delayMs) : m_delayMs(delayMs)
    {
        AthleteSettingsChanges changes;
        changes.maxHeartRate = int64_t(187);
        changes.onboardingCompleted = true;
        m_profile = AthleteSettings::defaultSettings().copyWith(changes);
    }
    Result<AthleteSettings> loadAthleteSettings() override
    {
        QThread::msleep(m_delayMs);
        std::lock_guard lock(m_mutex);
        return m_profile;
    }
    VoidResult saveAthleteSettings(const AthleteSettings &settings) override
    {
        QThread::msleep(m_delayMs);
        std::lock_guard lock(m_mutex);
        m_profile = settings;
        return {};
    }
    VoidResult updatePowerZonesFromGarmin(const ZoneSets<PowerZone> &, int64_t) override
    {
        return {};
    }
    VoidResult updateHeartRateZonesFromGarmin(const ZoneList<HeartRateZone> &, int64_t) override
    {
        return {};
    }

private:
    int m_delayMs;
    std::mutex m_mutex;
    AthleteSettings m_profile;
};

struct SettingsOpenRun
{
    qint64 startupLoopGapMs = 0, openLoopGapMs = 0, profileShownMs = 0;
    bool shown = false;
};

/// Starts the window over a slow profile file, then opens the settings page and waits until the
/// athlete card shows the stored profile.
SettingsOpenRun openSettingsAfterStartup(int delayMs)
{
    QTemporaryDir documents;
    ServiceRegistry registry;
    StartupStores stores;
    stores.preferences = std::make_shared<InMemoryPreferencesStore>();
    stores.secureStorage = std::make_shared<InMemorySecureStorage>();
    stores.documentsFolder = [path = documents.path()] { return path; };
    stores.athleteProfile = std::make_shared<SlowAthleteProfile>(delayMs);

    SettingsOpenRun run;
    {
        QElapsedTimer clock;
        clock.start();
        auto app = std::make_unique<VelmoraApp>(
            std::make_shared<StartupInitializationSteps>(stores), registry);
        app->resize(1600, 1000);
        StartupProbe startup(clock);
        startup.watch(app.get());
        app->show();
        QEventLoop loop;
        QObject::connect(app.get(), &VelmoraApp::initialized, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        if (!app->isInitialized())
            loop.exec();
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        startup.stop();
        run.startupLoopGapMs = startup.maxLoopGapMs;

        StartupProbe opening(clock);
        opening.watch(app.get());
        const qint64 openedAt = clock.elapsed();
        if (app->navigationController())
            app->navigationController()->handleScreenChanged(6);
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            auto *view = app->findChild<AthleteSettingsView *>();
            auto controller = registry.tryFind<AthleteSettingsController>();
            if (view && view->isVisible() && controller && controller->settings()
                && controller->settings()->maxHeartRate == 187) {
                run.shown = true;
                loop.quit();
            }
        });
        poll.start();
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        poll.stop();
        run.profileShownMs = clock.elapsed() - openedAt;
        opening.stop();
        run.openLoopGapMs = opening.maxLoopGapMs;
        app.reset();
    }
    BackgroundWork::instance().drain();
    registry.clear();
    return run;
}

void BM_SettingsPageAfterStartupWithSlowProfileFile(benchmark::State &state)
{
    const int delayMs = profileDelayMs();
    qint64 startupGap = 0, openGap = 0, shown = 0;
    for (auto _ : state) {
        const SettingsOpenRun run = openSettingsAfterStartup(delayMs);
        if (!run.shown)
            state.SkipWithError("the athlete card did not show the stored profile within 30 s");
        state.SetIterationTime(double(run.profileShownMs) / 1000.0);
        startupGap = std::max(startupGap, run.startupLoopGapMs);
        openGap = std::max(openGap, run.openLoopGapMs);
        shown = std::max(shown, run.profileShownMs);
    }
    state.counters["profile_delay_ms"] = delayMs;
    state.counters["startup_max_loop_gap_ms"] = double(startupGap);
    state.counters["open_max_loop_gap_ms"] = double(openGap);
    state.counters["profile_shown_ms"] = double(shown);
}
BENCHMARK(BM_SettingsPageAfterStartupWithSlowProfileFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace velmora

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    if (scratch.isValid())
        qputenv("TMPDIR", scratch.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
