// Start-up of the main window with a keychain that answers late: how soon the window paints,
// the longest time the interface thread's event loop went without a turn, and when the data
// is ready. VELMORA_BENCH_KEYCHAIN_DELAY_MS sets the keychain's delay (default 1000 ms).

#include "common/background_work.h"
#include "common/storage/in_memory_stores.h"
#include "common/storage/preferences_store.h"
#include "core/registry/service_registry.h"
#include "navigation/velmora_app.h"
#include "startup_initialization_steps.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace velmora {
namespace {

int keychainDelayMs()
{
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue("VELMORA_BENCH_KEYCHAIN_DELAY_MS", &ok);
    return ok && delay >= 0 ? delay : 1000;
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

void BM_StartupWithSlowKeychain(benchmark::State &state)
{
    const int delayMs = keychainDelayMs();
    qint64 firstPaint = 0, loopGap = 0, paintGap = 0, ready = 0;
    for (auto _ : state) {
        QTemporaryDir home;
        ServiceRegistry registry;
        StartupStores stores;
        stores.preferences = std::make_shared<InMemoryPreferencesStore>();
        stores.secureStorage = std::make_shared<SlowSecureStorage>(delayMs);
        const QString documents = home.path();
        stores.documentsFolder = [documents] { return documents; };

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
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (!app->isInitialized())
            loop.exec();
        const qint64 readyMs = clock.elapsed();
        // A few more frames of the shown content.
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        probe.stop();
        if (!app->isInitialized())
            state.SkipWithError("start-up did not finish within 60 s");

        state.SetIterationTime(double(readyMs) / 1000.0);
        firstPaint = std::max(firstPaint, probe.firstPaintMs);
        loopGap = std::max(loopGap, probe.maxLoopGapMs);
        paintGap = std::max(paintGap, probe.maxPaintGapMs);
        ready = std::max(ready, readyMs);

        app.reset();
        BackgroundWork::instance().drain();
        registry.clear();
    }
    state.counters["keychain_delay_ms"] = delayMs;
    state.counters["first_paint_ms"] = double(firstPaint);
    state.counters["max_loop_gap_ms"] = double(loopGap);
    state.counters["max_paint_gap_ms"] = double(paintGap);
    state.counters["data_ready_ms"] = double(ready);
}
BENCHMARK(BM_StartupWithSlowKeychain)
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
