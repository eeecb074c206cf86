// The real window started offscreen over ten years of data (10,000 sessions with their samples,
// 3,650 nights and days; see bench/tenyear_dataset): launch to the first paint and to every tile
// of the running dashboard painted with its data (the last tile's own first paint that shows its
// data, with no paint forced for the measure), the event loop's stalls on the way, resident
// memory then; switching dashboards; the details of the 6-hour ride; every premade tile's
// metric query; opening the sleep and the activity details. Aims: painted < 2 s, first paint
// < 300 ms, no stall > 16 ms, tile query < 100 ms p95, details < 150 ms, sleep details < 100 ms,
// < 400 MB. The data set is made on the first run (a few minutes) into
// VELMORA_BENCH_TENYEAR_DIR; VELMORA_BENCH_TENYEAR_SCALE makes a smaller one.

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/registry/service_registry.h"
#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"
#include "features/dashboards/home/home_page_controller.h"
#include "kit/graph_views/graph_with_data_query_view.h"
#include "kit/graphs/basic_graph_widget.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/shell_kit/window/velmora_navigator.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/slippy_map/map_tile_setting.h"
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table.h"
#include "kit/ui_kit/velmora_widgets/query_value/query_value_widget.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "query/engine/metric_query.h"
#include "query/engine/metric_query_services.h"
#include "shell/app/startup_initialization_steps.h"
#include "shell/navigation/base_navigation.h"
#include "shell/navigation/lazy_indexed_stack.h"
#include "shell/navigation/main_navigation_controller.h"
#include "shell/navigation/velmora_app.h"
#include "support/peak_memory.h"
#include "tenyear_dataset.h"
#include "views/activity/activity/activity_details_view.h"
#include "views/activity/activity/activity_details_with_query.h"
#include "views/activity/wellness/readiness_widget.h"
#include "views/home/dashboard_grid/dashboard_grid.h"
#include "views/home/dashboard_grid/draggable_dashboard_grid.h"
#include "views/home/home_page.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_content_v2.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_widget.h"
#include "views/session_details/open/open_training_session_details.h"
#include "views/session_details/view/session_details_sections.h"
#include "views/session_details/view/training_session_details.h"
#include "views/session_explorer/explorer_page.h"
#include "views/session_explorer/session_explorer_state.h"
#include "views/session_explorer/session_explorer_workbench.h"
#include "views/session_graph/controller/training_session_details_controller.h"
#include "views/session_graph/graph/training_multi_value_graph.h"
#include "views/session_map/elevation_profile_graph.h"
#include "views/sleep/screens/details/open_sleep_details.h"
#include "views/sleep/screens/details/sleep_details.h"
#include "views/sleep_explorer/sleep_explorer_page.h"
#include "views/sleep_explorer/sleep_explorer_side_list.h"
#include "views/sleep_explorer/sleep_explorer_state.h"
#include "views/widget_kinds/data_table/data_table_widget_editor.h"
#include "views/widget_kinds/data_table/list_widget_content_body.h"
#include "views/widget_kinds/progress/progress_bar_widget_content_body.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSceneResizeEvent>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QLabel>
#include <QLayout>
#include <QPaintEvent>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora {
namespace {

double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double monotonicSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double residentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

const TenYearDataset &dataset()
{
    static const TenYearDataset made = [] {
        const TenYearScale scale = TenYearScale::fromEnvironment();
        auto r = ensureTenYearDataset(tenYearFolder(scale), scale);
        if (r.isFailure()) {
            std::fprintf(stderr, "tenyear: %s\n", qPrintable(r.error().message));
            std::abort();
        }
        if (r.value().madeSeconds > 0)
            std::fprintf(stderr, "tenyear: data set made in %.1f s\n", r.value().madeSeconds);
        return r.value();
    }();
    return made;
}

/// With VELMORA_BENCH_TURN_EVENTS=<ms>, the events delivered for at least that long, at every
/// nesting, kept until the probe's next tick, which writes them out under a gap of
/// VELMORA_BENCH_LONG_TURNS or more (what a long turn is made of, when no one event is long).
struct TurnEvent
{
    double startS, wallMs, cpuMs;
    int depth, type;
    QString name;
};
std::vector<TurnEvent> &turnEvents()
{
    static std::vector<TurnEvent> events;
    return events;
}

/// The gaps between turns of the interface thread's event loop (a 1 ms timer's ticks), with
/// the thread's own processor time in the longest, and the window's paints.
class LoopProbe : public QObject
{
public:
    explicit LoopProbe(QElapsedTimer &clock) : m_clock(clock)
    {
        m_ticker.setObjectName(QStringLiteral("probe_tick"));
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        connect(&m_ticker, &QTimer::timeout, this, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs();
            const double gap = now - m_lastTick;
            gaps.push_back(gap);
            // The monotonic clock's time too, which `perf record -k mono` stamps its samples with.
            if (m_traceMs > 0 && gap >= m_traceMs) {
                const double end = monotonicSeconds();
                std::fprintf(stderr,
                    "gap %6.1f ms (cpu %6.1f) ending at %.1f ms (monotonic %.6f s)\n", gap,
                    cpu - m_lastCpu, now, end);
                for (const TurnEvent &e : turnEvents())
                    std::fprintf(stderr, "    +%5.1f %*s%5.1f ms (cpu %5.1f) event %d %s\n",
                        (e.startS - (end - gap / 1e3)) * 1e3, e.depth * 2, "", e.wallMs, e.cpuMs,
                        e.type, qPrintable(e.name));
            }
            turnEvents().clear();
            if (gap > maxGapMs) {
                maxGapMs = gap;
                maxGapCpuMs = cpu - m_lastCpu;
            }
            m_lastTick = now;
            m_lastCpu = cpu;
        });
    }
    void watch(QWidget *window)
    {
        m_window = window;
        window->installEventFilter(this);
        restart();
    }
    void restart()
    {
        turnEvents().clear();
        gaps.clear();
        maxGapMs = maxGapCpuMs = 0;
        startCpuMs = threadCpuMs();
        m_lastTick = m_clock.nsecsElapsed() / 1e6;
        m_lastCpu = threadCpuMs();
        m_ticker.start();
    }
    void stop()
    {
        const double now = m_clock.nsecsElapsed() / 1e6;
        gaps.push_back(now - m_lastTick);
        maxGapMs = std::max(maxGapMs, now - m_lastTick);
        m_ticker.stop();
    }
    double p99() const { return percentile(gaps, 0.99); }

    std::vector<double> gaps;
    double maxGapMs = 0, maxGapCpuMs = 0, startCpuMs = 0;
    double firstPaintMs = -1, lastPaintMs = -1;
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == m_window) {
            lastPaintMs = m_clock.nsecsElapsed() / 1e6;
            if (firstPaintMs < 0)
                firstPaintMs = lastPaintMs;
            ++paints;
        }
        return false;
    }

private:
    QElapsedTimer &m_clock;
    QTimer m_ticker;
    // With VELMORA_BENCH_LONG_TURNS=<ms>, gaps that long are written out beside the long turns.
    const int m_traceMs = qEnvironmentVariableIntValue("VELMORA_BENCH_LONG_TURNS");
    QWidget *m_window = nullptr;
    double m_lastTick = 0, m_lastCpu = 0;
};

/// Runs the event loop until `done` holds (checked every millisecond) or `limitMs` passes.
bool runUntil(const std::function<bool()> &done, int limitMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setObjectName(QStringLiteral("bench_poll"));
    poll.setInterval(1);
    bool reached = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            reached = true;
            loop.quit();
        }
    });
    poll.start();
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return reached;
}

/// Runs the event loop for `ms`.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// True when no part of `root` waits for its data.
bool showsItsData(const QWidget *root)
{
    for (auto *v : root->findChildren<QueryValueWidget *>())
        if (v->valueText() == QStringLiteral("--"))
            return false;
    for (auto *v : root->findChildren<GraphWithDataQueryView *>()) {
        if (v->shownState() == QStringLiteral("progress") || v->shownState().isEmpty())
            return false;
        // A chart shows its data once its picture, painted on a worker, is up.
        if (v->graph() && v->graph()->chartView() && v->graph()->isVisible()
            && !v->graph()->isPictureCurrent())
            return false;
    }
    for (auto *b : root->findChildren<ListWidgetContentBody *>())
        if (b->shownState() == QStringLiteral("loading"))
            return false;
    for (auto *b : root->findChildren<ProgressBarWidgetContentBody *>())
        if (b->shownState() == QStringLiteral("loading"))
            return false;
    for (auto *r : root->findChildren<ReadinessWidgetContent *>())
        if (r->isLoading())
            return false;
    // A busy bar (the session map's while its routes are placed) still waits.
    for (auto *bar : root->findChildren<QProgressBar *>())
        if (bar->maximum() == 0 && bar->isVisibleTo(root))
            return false;
    return true;
}

/// What in root still waits for its data (empty when nothing does), to name in an error.
QString waitsForData(const QWidget *root)
{
    QStringList waits;
    for (auto *v : root->findChildren<QueryValueWidget *>())
        if (v->valueText() == QStringLiteral("--"))
            waits << QStringLiteral("value");
    for (auto *v : root->findChildren<GraphWithDataQueryView *>())
        if (v->shownState() == QStringLiteral("progress") || v->shownState().isEmpty())
            waits << QStringLiteral("chart state '%1'").arg(v->shownState());
        else if (v->graph() && v->graph()->chartView() && v->graph()->isVisible()
            && !v->graph()->isPictureCurrent())
            waits << QStringLiteral("chart picture");
    for (auto *b : root->findChildren<ListWidgetContentBody *>())
        if (b->shownState() == QStringLiteral("loading"))
            waits << QStringLiteral("list");
    for (auto *b : root->findChildren<ProgressBarWidgetContentBody *>())
        if (b->shownState() == QStringLiteral("loading"))
            waits << QStringLiteral("progress bar");
    for (auto *r : root->findChildren<ReadinessWidgetContent *>())
        if (r->isLoading())
            waits << QStringLiteral("readiness");
    for (auto *bar : root->findChildren<QProgressBar *>())
        if (bar->maximum() == 0 && bar->isVisibleTo(root))
            waits << QStringLiteral("busy bar %1").arg(bar->objectName());
    return waits.join(QStringLiteral(", "));
}

/// The tiles of page that still wait, each with what it waits for.
QString tilesWaiting(HomePage *page)
{
    if (!page || !page->grid())
        return QStringLiteral("no grid");
    if (page->grid()->isBuilding())
        return QStringLiteral("the grid still building");
    QStringList tiles;
    for (auto *tile : page->findChildren<VelmoraWidgetWidget *>())
        if (const QString waits = waitsForData(tile); !waits.isEmpty())
            tiles << QStringLiteral("%1 (%2)").arg(
                tile->titleLabel() ? tile->titleLabel()->text() : QString(), waits);
    return tiles.join(QStringLiteral("; "));
}

/// True once the grid is built and no tile waits for its data.
bool everyTileShowsItsData(HomePage *page)
{
    if (!page || !page->isVisible() || !page->grid() || page->grid()->isBuilding())
        return false;
    return showsItsData(page) && !page->findChildren<VelmoraWidgetWidget *>().isEmpty();
}

/// The part of a tile's body on screen (the whole tile for a kind shown bare).
QRegion bodyRegion(VelmoraWidgetWidget *tile)
{
    return tile->body() ? static_cast<QWidget *>(tile->body())->visibleRegion()
                        : tile->visibleRegion();
}

/// When each tile was first painted with its data: the first paint of the tile or of anything
/// in it (a chart's viewport, a value label) delivered while the tile shows its data. The window
/// paints every dirty region at once, so that paint is the one that puts the data on screen, as a
/// person sees it; nothing is painted for the measure's sake.
class TilePaints : public QObject
{
public:
    explicit TilePaints(QElapsedTimer &clock) : m_clock(clock) { qApp->installEventFilter(this); }
    ~TilePaints() override { qApp->removeEventFilter(this); }
    /// Forgets the tiles painted so far (before a switch, whose tiles may paint before it ends).
    void restart() { m_paintedMs.clear(); }
    /// The tiles on screen not painted since they show their data.
    QStringList unpainted(const QList<VelmoraWidgetWidget *> &tiles) const
    {
        QStringList out;
        for (VelmoraWidgetWidget *tile : tiles)
            if (!m_paintedMs.contains(tile) && !bodyRegion(tile).isEmpty())
                out << (tile->titleLabel() ? tile->titleLabel()->text() : QStringLiteral("?"));
        return out;
    }
    /// The last of `tiles`' first paints with data, or -1 while one of them that is on screen
    /// has not had it. A tile whose body is out of view does not count: with only its title or
    /// the edge of its card on screen, its data changes nothing a person sees, so nothing paints.
    double lastPaintedMs(const QList<VelmoraWidgetWidget *> &tiles) const
    {
        double last = 0;
        for (VelmoraWidgetWidget *tile : tiles) {
            const auto it = m_paintedMs.find(tile);
            if (it != m_paintedMs.end())
                last = std::max(last, *it);
            else if (!bodyRegion(tile).isEmpty() || !showsItsData(tile))
                return -1;
        }
        return last;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        for (auto *w = static_cast<QWidget *>(watched); w && !w->isWindow();
             w = w->parentWidget()) {
            auto *tile = qobject_cast<VelmoraWidgetWidget *>(w);
            if (!tile)
                continue;
            if (!m_paintedMs.contains(tile) && showsItsData(tile)) {
                m_paintedMs.insert(tile, m_clock.nsecsElapsed() / 1e6);
                // An address may be reused by a tile made later.
                connect(
                    tile, &QObject::destroyed, this, [this, tile] { m_paintedMs.remove(tile); });
            }
            break;
        }
        return false;
    }

private:
    QElapsedTimer &m_clock;
    QHash<const QObject *, double> m_paintedMs;
};

/// The details page, in the window or in a floating window of its own.
TrainingSessionDetailsWithQuery *openDetails()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *page = top->findChild<TrainingSessionDetailsWithQuery *>())
            return page;
    return nullptr;
}

/// The map tile server a window starts with: none unless a case names one, so that no benchmark
/// reaches the public service.
QString &benchTileServer()
{
    static QString server;
    return server;
}

/// A loopback port that takes every connection and never answers: each tile fetch waits there
/// until it is cancelled or its time limit ends.
class SilentTileHost
{
public:
    SilentTileHost()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0
            || ::listen(m_listener, 64) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            for (;;) {
                const int fd = ::accept(m_listener, nullptr, nullptr);
                if (fd < 0)
                    return;
                std::lock_guard lock(m_mutex);
                m_accepted.push_back(fd);
            }
        });
    }
    ~SilentTileHost()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        if (m_thread.joinable())
            m_thread.join();
        for (const int fd : m_accepted)
            ::close(fd);
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int accepted() const
    {
        std::lock_guard lock(m_mutex);
        return int(m_accepted.size());
    }

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<int> m_accepted;
};

/// One start of the window over the data set, shown at 1440 x 900 (VELMORA_BENCH_WIDTH sets
/// another width, to compare the pictures of a page at other widths).
struct Window
{
    ServiceRegistry registry;
    QElapsedTimer clock;
    std::unique_ptr<LoopProbe> probe;
    std::unique_ptr<TilePaints> tilePaints;
    std::unique_ptr<VelmoraApp> app;
    /// The time of the last tile's first paint with its data, set by `waitForPaintedTiles`.
    double tilesPaintedMs = -1;

    Window()
    {
        clock.start();
        probe = std::make_unique<LoopProbe>(clock);
        tilePaints = std::make_unique<TilePaints>(clock);
        StartupStores stores = tenYearStartupStores(dataset().documents);
        (void)stores.preferences->setString(
            QString::fromLatin1(kMapTileServerKey), benchTileServer());
        app = std::make_unique<VelmoraApp>(
            std::make_shared<StartupInitializationSteps>(std::move(stores)), registry);
        const int width = qEnvironmentVariableIntValue("VELMORA_BENCH_WIDTH");
        app->resize(width > 0 ? width : 1440, 900);
        probe->watch(app.get());
        app->show();
    }
    ~Window()
    {
        probe->stop();
        tilePaints.reset();
        app.reset();
        BackgroundWork::instance().drain();
        registry.clear();
    }
    HomePage *page() const { return app->findChild<HomePage *>(); }
    /// Until every tile shows its data and each one on screen was painted with it (see
    /// TilePaints); `tilesPaintedMs` is then the time of the last of those paints. Before a
    /// switch, `tilePaints->restart()` forgets the paints of the tiles before it.
    bool waitForPaintedTiles(int limitMs)
    {
        tilesPaintedMs = -1;
        return runUntil(
            [&] {
                HomePage *home = page();
                if (!everyTileShowsItsData(home))
                    return false;
                tilesPaintedMs
                    = tilePaints->lastPaintedMs(home->findChildren<VelmoraWidgetWidget *>());
                return tilesPaintedMs >= 0;
            },
            limitMs);
    }
};

/// With VELMORA_BENCH_GRAB=<path prefix>, the window with the home page is written to PNGs in
/// the light and the dark look, at the top and the end of the grid, for the dashboard it opened
/// with and then the running one (to compare the page before and after a change).
void grabHome(Window &w)
{
    const QString prefix = qEnvironmentVariable("VELMORA_BENCH_GRAB");
    auto controller = w.registry.find<HomePageController>();
    const QString first = controller->selectedDashboardName();
    const QString running = premadeTemplateDisplayName(kPremadeRunning, QStringLiteral("en"));
    for (const QString &name : {first, running}) {
        if (name != controller->selectedDashboardName()) {
            controller->switchToDashboard(name);
            if (!runUntil(
                    [&] {
                        return controller->selectedDashboardName() == name
                            && !controller->isLoading();
                    },
                    20000)
                || !w.waitForPaintedTiles(20000))
                return;
        }
        HomePage *page = w.page();
        if (prefix.isEmpty() || !page || !page->grid() || !page->grid()->grid())
            return;
        QScrollBar *bar = page->grid()->grid()->verticalScrollBar();
        const QString dashboard
            = name == running ? QStringLiteral("running") : QStringLiteral("first");
        for (const bool dark : {false, true}) {
            applyApplicationTheme(dark);
            runFor(800);
            const int steps[] = {0, bar->maximum()};
            for (int i = 0; i < 2; ++i) {
                bar->setValue(steps[i]);
                runFor(300);
                w.app->grab().save(QStringLiteral("%1-home-%2-%3-%4.png")
                                       .arg(prefix, dashboard,
                                           dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                       .arg(i));
            }
            bar->setValue(0);
        }
        applyApplicationTheme(false);
        runFor(300);
    }
}

void BM_TenYearLaunch(benchmark::State &state)
{
    const TenYearDataset &data = dataset();
    std::vector<double> firstPaint, painted, p99s, maxes, maxCpu, resident, cpu, paints;
    for (auto _ : state) {
        const double cpuFrom = threadCpuMs();
        Window w;
        const bool ok = w.waitForPaintedTiles(60000);
        const double paintedMs = w.tilesPaintedMs;
        cpu.push_back(threadCpuMs() - cpuFrom);
        paints.push_back(w.probe->paints);
        w.probe->stop();
        if (!ok) {
            state.SkipWithError("the running dashboard's tiles did not show their data in 60 s");
            return;
        }
        state.SetIterationTime(paintedMs / 1e3);
        firstPaint.push_back(w.probe->firstPaintMs);
        painted.push_back(paintedMs);
        p99s.push_back(w.probe->p99());
        maxes.push_back(w.probe->maxGapMs);
        maxCpu.push_back(w.probe->maxGapCpuMs);
        resident.push_back(residentMb());
        state.counters["tiles"] = double(w.page()->findChildren<VelmoraWidgetWidget *>().size());
        if (firstPaint.size() == 1 && qEnvironmentVariableIsSet("VELMORA_BENCH_GRAB"))
            grabHome(w);
    }
    state.counters["sessions"] = data.sessions;
    state.counters["samples_M"] = double(data.samples) / 1e6;
    state.counters["first_paint_ms"] = percentile(firstPaint, 0.5);
    state.counters["tiles_painted_ms"] = percentile(painted, 0.5);
    state.counters["stall_p99_ms"] = *std::max_element(p99s.begin(), p99s.end());
    state.counters["stall_max_ms"] = *std::max_element(maxes.begin(), maxes.end());
    state.counters["stall_max_cpu_ms"] = *std::max_element(maxCpu.begin(), maxCpu.end());
    state.counters["resident_mb"] = *std::max_element(resident.begin(), resident.end());
    // The interface thread's own processor time from the start to the tiles painted, and how
    // often the window itself took a paint on the way (each one a fill of the dirty region).
    state.counters["ui_cpu_ms"] = percentile(cpu, 0.5);
    state.counters["window_paints"] = percentile(paints, 0.5);
}
BENCHMARK(BM_TenYearLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The launch after an unclean end (unclean:1: the sample store's mark of a clean close removed,
// so the check for samples stored twice runs over every sample) beside a clean one: the process's
// peak resident memory from the start to the tiles painted, and the longest stall meanwhile.
void BM_TenYearLaunchPeakMemory(benchmark::State &state)
{
    const TenYearDataset &data = dataset();
    std::vector<double> painted, peaks, maxes, maxCpu, before;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            QDirIterator marks(data.documents, {QStringLiteral("*.duckdb.closed")}, QDir::Files,
                QDirIterator::Subdirectories);
            int removed = 0;
            while (marks.hasNext())
                removed += QFile::remove(marks.next()) ? 1 : 0;
            if (removed == 0) {
                state.SkipWithError("no mark of a clean close beside the sample store");
                return;
            }
        }
        before.push_back(residentMb());
        bench::resetPeakMemory();
        Window w;
        const bool ok = w.waitForPaintedTiles(120000);
        peaks.push_back(bench::peakMemoryMb());
        w.probe->stop();
        if (!ok) {
            state.SkipWithError("the running dashboard's tiles did not show their data in 120 s");
            return;
        }
        state.SetIterationTime(w.tilesPaintedMs / 1e3);
        painted.push_back(w.tilesPaintedMs);
        maxes.push_back(w.probe->maxGapMs);
        maxCpu.push_back(w.probe->maxGapCpuMs);
    }
    state.counters["tiles_painted_ms"] = percentile(painted, 0.5);
    state.counters["peak_mb"] = *std::max_element(peaks.begin(), peaks.end());
    state.counters["resident_before_mb"] = percentile(before, 0.5);
    state.counters["stall_max_ms"] = *std::max_element(maxes.begin(), maxes.end());
    state.counters["stall_max_cpu_ms"] = *std::max_element(maxCpu.begin(), maxCpu.end());
}
BENCHMARK(BM_TenYearLaunchPeakMemory)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ArgName("unclean")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3);

void BM_TenYearDashboardSwitch(benchmark::State &state)
{
    Window w;
    if (!w.waitForPaintedTiles(60000)) {
        state.SkipWithError("the running dashboard's tiles did not show their data in 60 s");
        return;
    }
    auto controller = w.registry.find<HomePageController>();
    const QString names[] = {premadeTemplateDisplayName(kPremadeCycling, QStringLiteral("en")),
        premadeTemplateDisplayName(kPremadeRunning, QStringLiteral("en"))};
    int turn = 0;
    std::vector<double> p99s, maxes, maxCpu, cpu;
    // Switches to `name` and waits for its tiles painted with data; false when they did not come.
    const auto switchTo = [&](const QString &name) {
        w.probe->restart();
        w.tilePaints->restart();
        controller->switchToDashboard(name);
        const bool ok = runUntil(
                            [&] {
                                return controller->selectedDashboardName() == name
                                    && !controller->isLoading();
                            },
                            20000)
            && w.waitForPaintedTiles(20000);
        w.probe->stop();
        return ok;
    };
    // The first switch to each dashboard reads its maps' routes once (a year of runs: some 750
    // routes); the timed switches are those between dashboards shown before, as a user goes back
    // and forth. The first ones are given apart.
    double firstSwitchMs = 0, firstStallMs = 0;
    for (const QString &name : names) {
        const double from = w.clock.nsecsElapsed() / 1e6;
        if (!switchTo(name)) {
            state.SkipWithError("a first switch's tiles did not show their data in 20 s");
            return;
        }
        firstSwitchMs = std::max(firstSwitchMs, w.tilesPaintedMs - from);
        firstStallMs = std::max(firstStallMs, w.probe->maxGapMs);
    }
    for (auto _ : state) {
        const QString name = names[turn++ % 2];
        const double from = w.clock.nsecsElapsed() / 1e6;
        const bool ok = switchTo(name);
        if (!ok) {
            const QString waits = tilesWaiting(w.page());
            const QStringList unpainted = w.page()
                ? w.tilePaints->unpainted(w.page()->findChildren<VelmoraWidgetWidget *>())
                : QStringList();
            std::fprintf(stderr, "switch to %s: %s, %s; still waiting: %s; not painted since: %s\n",
                qPrintable(name), qPrintable(controller->selectedDashboardName()),
                controller->isLoading() ? "loading" : "loaded", qPrintable(waits),
                qPrintable(unpainted.join(QStringLiteral(", "))));
            state.SkipWithError("the dashboard's tiles did not show their data in 20 s");
            return;
        }
        state.SetIterationTime((w.tilesPaintedMs - from) / 1e3);
        cpu.push_back(threadCpuMs() - w.probe->startCpuMs);
        p99s.push_back(w.probe->p99());
        maxes.push_back(w.probe->maxGapMs);
        maxCpu.push_back(w.probe->maxGapCpuMs);
    }
    state.counters["stall_p99_ms"] = *std::max_element(p99s.begin(), p99s.end());
    state.counters["stall_max_ms"] = *std::max_element(maxes.begin(), maxes.end());
    state.counters["stall_max_cpu_ms"] = *std::max_element(maxCpu.begin(), maxCpu.end());
    state.counters["ui_cpu_ms"] = percentile(cpu, 0.5);
    state.counters["first_switch_ms"] = firstSwitchMs;
    state.counters["first_switch_stall_max_ms"] = firstStallMs;
}
BENCHMARK(BM_TenYearDashboardSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

/// Closes a details page wherever it opened: its floating window, its own window or the page it
/// was pushed as.
void closeDetails(Window &w, QWidget *page)
{
    auto windows = w.registry.find<VelmoraWindowManagerController>();
    if (windows->windowCount() > 0)
        windows->closeTopDetailView();
    else if (QWidget *top = page->window(); top != w.app.get())
        top->close();
    else
        MobileNavigationHelper::pop(page);
}

// Scrolling the tables at ten years: the session explorer's table over all time and the sleep
// explorer's months with every month open, a page per frame from the top to the end.

/// The paints of a widget or of any widget inside it.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) : m_widget(widget) { qApp->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && (watched == m_widget || m_widget->isAncestorOf(static_cast<QWidget *>(watched))))
            ++paints;
        return false;
    }

private:
    QWidget *m_widget;
};

/// Moves `bar` a page per frame (as a dragged thumb or a fling does) until it stays at its end,
/// each step waiting for `shown` to paint. The steps taken, or -1 when a paint did not come.
int scrollToTheEnd(QScrollBar *bar, QWidget *shown, int maxSteps)
{
    PaintCounter paints(shown);
    int steps = 0;
    bar->setValue(bar->minimum());
    runFor(16);
    while (steps < maxSteps) {
        if (bar->value() >= bar->maximum()) {
            // A list that builds more near its end grows its range a turn later.
            runFor(16);
            if (bar->value() >= bar->maximum())
                break;
        }
        const int before = paints.paints;
        bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
        ++steps;
        if (!runUntil([&] { return paints.paints > before; }, 5000))
            return -1;
        runFor(16);
    }
    return steps;
}

/// Shows page `index` of the window's navigation and waits for it.
QWidget *showPage(Window &w, int index)
{
    BaseNavigation *frame = w.app->navigation();
    if (!frame || !w.app->navigationController())
        return nullptr;
    w.app->navigationController()->handleScreenChanged(index);
    QWidget *page = nullptr;
    runUntil(
        [&] {
            page = frame->pageStack()->index() == index ? frame->pageStack()->page(index) : nullptr;
            return page && page->isVisible();
        },
        10000);
    return page;
}

template<typename T> T *findIn(QWidget *page)
{
    if (auto *t = qobject_cast<T *>(page))
        return t;
    return page ? page->findChild<T *>() : nullptr;
}

struct Stalls
{
    std::vector<double> p99s, maxes, maxCpu;
    void add(const LoopProbe &probe)
    {
        p99s.push_back(probe.p99());
        maxes.push_back(probe.maxGapMs);
        maxCpu.push_back(probe.maxGapCpuMs);
    }
    void report(benchmark::State &state, const std::string &prefix) const
    {
        if (p99s.empty())
            return;
        state.counters[prefix + "stall_p99_ms"] = *std::max_element(p99s.begin(), p99s.end());
        state.counters[prefix + "stall_max_ms"] = *std::max_element(maxes.begin(), maxes.end());
        state.counters[prefix + "stall_max_cpu_ms"]
            = *std::max_element(maxCpu.begin(), maxCpu.end());
    }
};

/// Scrolls to the end while the probe watches: the iteration's time is the scroll's and its stalls
/// go into `into`. Returns the pages scrolled, or -1 when a scrolled page did not paint.
int measureScrollToTheEnd(
    benchmark::State &state, Window &w, QScrollBar *bar, QWidget *shown, int maxSteps, Stalls &into)
{
    w.probe->restart();
    const double from = w.clock.nsecsElapsed() / 1e6;
    const int steps = scrollToTheEnd(bar, shown, maxSteps);
    const double ms = w.clock.nsecsElapsed() / 1e6 - from;
    w.probe->stop();
    if (steps >= 0) {
        state.SetIterationTime(ms / 1e3);
        into.add(*w.probe);
    }
    return steps;
}

/// The window launched over the set until its tiles show data, then page `index` shown; null,
/// with the benchmark skipped, when either does not happen.
template<typename Page>
Page *launchAndShow(benchmark::State &state, Window &w, int index, const char *notShown)
{
    if (!w.waitForPaintedTiles(60000)) {
        state.SkipWithError("the running dashboard's tiles did not show their data in 60 s");
        return nullptr;
    }
    Page *page = findIn<Page>(showPage(w, index));
    if (!page)
        state.SkipWithError(notShown);
    return page;
}

// The explorer's table with every session of the ten years: the stall while the rows land
// (from choosing "all time" until the table painted them), then scrolling it to its end.
void BM_TenYearSessionTableScroll(benchmark::State &state)
{
    Window w;
    auto *explorer = launchAndShow<SessionExplorerPageWithDrawer>(
        state, w, page::sessionExplorer, "the session explorer did not show");
    if (!explorer)
        return;
    SessionExplorerState *explorerState = explorer->state();
    VelmoraDataTable *table = explorer->sessions()->table()->table();
    runUntil([&] { return !explorerState->isLoading(); }, 20000);
    runFor(700); // the entry fade of the first rows
    Stalls landing, scrolling;
    size_t rows = 0;
    int steps = 0;
    for (auto _ : state) {
        // Each run lands the rows again, from the default four weeks to all time.
        if (explorerState->timeRange().type() == VelmoraTimeRangeQuickSelection::allTime) {
            const int before = explorerState->loadsFinished();
            explorerState->setTimeRange(velmoraWidgetTimeRangeFromQuickSelection(
                VelmoraTimeRangeQuickSelection::pastRolling28Days));
            runUntil([&] { return explorerState->loadsFinished() > before; }, 30000);
            runFor(700);
        }
        const int loads = explorerState->loadsFinished();
        w.probe->restart();
        explorerState->setTimeRange(
            velmoraWidgetTimeRangeFromQuickSelection(VelmoraTimeRangeQuickSelection::allTime));
        PaintCounter paints(table->viewport());
        const bool landed
            = runUntil(
                  [&] {
                      return explorerState->loadsFinished() > loads && !explorerState->isLoading()
                          && table->rows().size() == explorerState->sessionRows().size();
                  },
                  30000)
            && runUntil([&] { return paints.paints > 0; }, 5000);
        runFor(700);
        w.probe->stop();
        if (!landed) {
            std::fprintf(stderr, "table: %zu rows of %zu, loading %d, %d paints, visible %d\n",
                table->rows().size(), explorerState->sessionRows().size(),
                int(explorerState->isLoading()), paints.paints, int(table->isVisible()));
            state.SkipWithError("the table did not show the sessions in 30 s");
            return;
        }
        landing.add(*w.probe);
        rows = std::max(rows, table->rows().size());
        steps = measureScrollToTheEnd(
            state, w, table->verticalScrollBar(), table->viewport(), 2000, scrolling);
        if (steps < 0) {
            state.SkipWithError("the table did not paint a scrolled page in 5 s");
            return;
        }
    }
    state.counters["rows"] = double(rows);
    state.counters["pages"] = steps;
    landing.report(state, "rows_landing_");
    scrolling.report(state, "scroll_");
}
BENCHMARK(BM_TenYearSessionTableScroll)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

/// With VELMORA_BENCH_GRAB=<path prefix>, the window is written to <prefix>-<name>-light.png and
/// -dark.png, to compare what a view shows before and after a change.
void grabWindowLooks(Window &w, const QString &name)
{
    const QString prefix = qEnvironmentVariable("VELMORA_BENCH_GRAB");
    if (prefix.isEmpty())
        return;
    for (const bool dark : {false, true}) {
        applyApplicationTheme(dark);
        runFor(800);
        w.app->grab().save(
            QStringLiteral("%1-%2-%3.png")
                .arg(prefix, name, dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
    applyApplicationTheme(false);
    runFor(300);
}

// The sleep explorer's ten years of nights: every month opened (the stall of "expand all"),
// then the list scrolled to its end, its months built as it nears them.
void BM_TenYearSleepListScroll(benchmark::State &state)
{
    Window w;
    auto *sleep = launchAndShow<SleepExplorerPageWithDrawer>(
        state, w, page::sleepExplorer, "the sleep explorer did not show");
    if (!sleep)
        return;
    SleepExplorerState *sleepState = sleep->state();
    SleepExplorerSideList *list = sleep->sideList();
    auto *scroll = list->findChild<QScrollArea *>(QStringLiteral("sleep_explorer_months"));
    if (!runUntil([&] { return !sleepState->isLoading() && !sleepState->sleeps().empty(); }, 30000)
        || !scroll) {
        state.SkipWithError("the sleep explorer did not list the nights in 30 s");
        return;
    }
    runFor(300);
    Stalls expanding, scrolling;
    int steps = 0, grabs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!sleepState->expandedMonths().empty()) {
            sleepState->collapseAllMonths();
            runFor(500);
        }
        scroll->verticalScrollBar()->setValue(0);
        runFor(100);
        w.probe->restart();
        sleepState->expandAllMonths();
        runFor(600); // the months' opening
        w.probe->stop();
        expanding.add(*w.probe);
        if (grabs++ == 0) {
            grabWindowLooks(w, QStringLiteral("sleep-list-top"));
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
            grabWindowLooks(w, QStringLiteral("sleep-list-middle"));
            scroll->verticalScrollBar()->setValue(0);
            runFor(300);
        }
        state.ResumeTiming();
        steps = measureScrollToTheEnd(
            state, w, scroll->verticalScrollBar(), scroll->viewport(), 4000, scrolling);
        if (steps < 0) {
            std::fprintf(stderr, "list: at %d of %d, page %d, visible %d\n",
                scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum(),
                scroll->verticalScrollBar()->pageStep(), int(scroll->isVisible()));
            state.SkipWithError("the list did not paint a scrolled page in 5 s");
            return;
        }
    }
    state.counters["nights"] = double(sleepState->sleeps().size());
    state.counters["months"] = double(list->monthItems().size());
    state.counters["pages"] = steps;
    expanding.report(state, "expand_all_");
    scrolling.report(state, "scroll_");
}
BENCHMARK(BM_TenYearSleepListScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

/// With VELMORA_BENCH_GRAB=<path prefix>, the window with the ride's page is written to PNGs
/// in the light and the dark look, at the top, the middle and the end of the page, or at more
/// places with VELMORA_BENCH_GRAB_STEPS (to compare the page before and after a change).
void grabDetails(Window &w, TrainingSessionDetails *details)
{
    const QString prefix = qEnvironmentVariable("VELMORA_BENCH_GRAB");
    auto *scroll = details->findChild<QScrollArea *>(QStringLiteral("details_scroll"));
    if (prefix.isEmpty() || !scroll)
        return;
    // VELMORA_BENCH_GRAB_STEPS=<n> writes n + 1 places evenly down the page instead of three
    // (the middle ones hold the efficiency section's charts).
    const int steps = std::max(2, qEnvironmentVariableIntValue("VELMORA_BENCH_GRAB_STEPS"));
    for (const bool dark : {false, true}) {
        applyApplicationTheme(dark);
        runFor(800);
        QScrollBar *bar = scroll->verticalScrollBar();
        for (int i = 0; i <= steps; ++i) {
            bar->setValue(int(qint64(bar->maximum()) * i / steps));
            runFor(300);
            w.app->grab().save(
                QStringLiteral("%1-%2-%3.png")
                    .arg(prefix, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                    .arg(i));
        }
        // The whole page at once too, every section in view of the comparison.
        if (QWidget *content = scroll->widget())
            content->grab().save(
                QStringLiteral("%1-%2-whole.png")
                    .arg(prefix, dark ? QStringLiteral("dark") : QStringLiteral("light")));
        bar->setValue(0);
    }
    runFor(300);
}

/// With VELMORA_BENCH_COUNT set, what an opening makes: the polishes of every widget from the
/// request on, and at ready the widgets under the page by class and by the section holding
/// them, those with a sheet of their own, those polished more than once, and the layouts.
class PolishCounter : public QObject
{
public:
    PolishCounter() { qApp->installEventFilter(this); }
    ~PolishCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Polish && o->isWidgetType())
            ++m_polishes[o];
        return false;
    }
    void report(QWidget *page) const
    {
        std::map<QString, int> byClass, bySection, bySectionClass, sheets, twice;
        int widgets = 0, ownSheets = 0, polishedTwice = 0, polished = 0;
        const auto sectionOf = [page](QWidget *w) {
            for (QWidget *p = w; p && p != page; p = p->parentWidget()) {
                const QString name = p->objectName();
                if (name.startsWith(QStringLiteral("section_"))
                    && name != QStringLiteral("section_title"))
                    return name;
                const QString cls = QString::fromLatin1(p->metaObject()->className());
                if (cls.startsWith(QStringLiteral("velmora::session_details::")))
                    return cls.mid(26);
            }
            return QStringLiteral("(page)");
        };
        for (QWidget *w : page->findChildren<QWidget *>()) {
            ++widgets;
            const QString cls = QString::fromLatin1(w->metaObject()->className());
            ++byClass[cls];
            ++bySection[sectionOf(w)];
            ++bySectionClass[sectionOf(w) + QStringLiteral(" / ") + cls
                + (w->styleSheet().isEmpty() ? QString() : QStringLiteral(" (own sheet)"))];
            if (!w->styleSheet().isEmpty()) {
                ++ownSheets;
                ++sheets[cls];
            }
            const auto it = m_polishes.find(w);
            if (it != m_polishes.end()) {
                ++polished;
                if (it->second > 1) {
                    ++polishedTwice;
                    ++twice[cls];
                }
            }
        }
        std::fprintf(stderr,
            "widgets %d, own sheets %d, polished %d, polished twice+ %d, layouts %d\n", widgets,
            ownSheets, polished, polishedTwice, int(page->findChildren<QLayout *>().size()));
        const auto dump = [](const char *title, const std::map<QString, int> &m) {
            std::vector<std::pair<int, QString>> v;
            for (const auto &[k, n] : m)
                v.emplace_back(n, k);
            std::sort(v.rbegin(), v.rend());
            std::fprintf(stderr, "%s:\n", title);
            for (const auto &[n, k] : v)
                std::fprintf(stderr, "  %5d %s\n", n, qPrintable(k));
        };
        dump("by class", byClass);
        dump("by section", bySection);
        dump("own sheet, by class", sheets);
        dump("by section and class", bySectionClass);
        dump("polished twice or more, by class", twice);
    }

private:
    std::map<QObject *, int> m_polishes;
};

/// What the ride's page still waits for, as isLoadingParts reads it (VELMORA_BENCH_EACH=2 writes
/// out each change of it with its time).
QString rideWaitsFor(const TrainingSessionDetails *details)
{
    QStringList waits;
    if (details->isWaitingForSamples())
        waits << QStringLiteral("samples");
    if (details->isBuilding())
        waits << QStringLiteral("parts");
    const auto add = [&]<typename Part>(Part *, const char *name) {
        for (auto *p : details->findChildren<Part *>())
            if (p->isLoading()) {
                waits << QString::fromLatin1(name);
                return;
            }
    };
    add(static_cast<session_details::TrainingSessionEfficiencySection *>(nullptr), "efficiency");
    add(static_cast<session_details::SessionEffortSection *>(nullptr), "effort");
    add(static_cast<session_details::SessionPowerCurveSection *>(nullptr), "power curve");
    add(static_cast<session_details::OptimalZoneRecommendation *>(nullptr), "optimal zone");
    for (auto *g : details->findChildren<TrainingMultiValueGraph *>())
        if (!g->rowsReady() || !g->isSetUp())
            waits << QStringLiteral("graph");
    for (auto *map : details->findChildren<SlippyMapWidget *>())
        if (map->isLineLayerPending())
            waits << QStringLiteral("map lines");
    for (auto *profile : details->findChildren<ElevationProfileGraph *>())
        if (profile->isAreaPending())
            waits << QStringLiteral("profile");
    return waits.join(u',');
}

// From the request by id (as a table row's menu asks) until every section has its data. tiles:0
// starts the window with no tile server; tiles:1 with one on a loopback port that takes the
// connection and never answers; tiles:2 with VELMORA_BENCH_UNRESOLVED_TILES, a name that never
// resolves (run where the name server takes the question and never answers, such as a network
// namespace of its own; skipped without it).
void BM_TenYearSixHourRideDetails(benchmark::State &state)
{
    std::optional<SilentTileHost> silent;
    if (state.range(0) == 1) {
        silent.emplace();
        benchTileServer() = silent->address();
    } else if (state.range(0) == 2) {
        benchTileServer() = qEnvironmentVariable("VELMORA_BENCH_UNRESOLVED_TILES");
        if (benchTileServer().isEmpty()) {
            state.SkipWithError("VELMORA_BENCH_UNRESOLVED_TILES names no tile server");
            return;
        }
    }
    struct Reset
    {
        ~Reset() { benchTileServer().clear(); }
    } reset;
    Window w;
    if (!w.waitForPaintedTiles(60000)) {
        state.SkipWithError("the running dashboard's tiles did not show their data in 60 s");
        return;
    }
    std::vector<double> p99s, maxes, maxCpu, cpu, firstScreen, samplesIn, ready;
    for (auto _ : state) {
        std::unique_ptr<PolishCounter> counter;
        if (p99s.empty() && qEnvironmentVariableIsSet("VELMORA_BENCH_COUNT"))
            counter = std::make_unique<PolishCounter>();
        w.probe->restart();
        const double from = w.clock.nsecsElapsed() / 1e6;
        openTrainingSessionDetailsById(w.registry, tenYearLongRideId());
        // Looked up once: a search of every window at each poll is the interface thread's
        // time too.
        QPointer<TrainingSessionDetailsWithQuery> page;
        // The first screen: the title and the key figures shown (from the session's rows, or
        // with the whole page).
        double shownMs = -1;
        // The session with its samples on the page (the worker's read and mapping, and the
        // wait for the interface thread).
        double samplesMs = -1;
        const bool traceWaits = qEnvironmentVariableIntValue("VELMORA_BENCH_EACH") == 2;
        QString waits;
        const bool ok = runUntil(
            [&] {
                if (!page)
                    page = openDetails();
                TrainingSessionDetails *details = page ? page->details() : nullptr;
                if (!details || !details->isVisible())
                    return false;
                if (shownMs < 0)
                    if (QWidget *figures = details->section(QStringLiteral("section_key_figures"));
                        figures && figures->isVisible())
                        shownMs = w.clock.nsecsElapsed() / 1e6 - from;
                if (samplesMs < 0 && !details->isWaitingForSamples())
                    samplesMs = w.clock.nsecsElapsed() / 1e6 - from;
                if (traceWaits)
                    if (const QString now = rideWaitsFor(details); now != waits) {
                        waits = now;
                        std::fprintf(stderr, "  %6.1f ms: waits for %s\n",
                            w.clock.nsecsElapsed() / 1e6 - from, qPrintable(waits));
                    }
                return !details->isLoadingParts();
            },
            20000);
        const double readyMs = w.clock.nsecsElapsed() / 1e6 - from;
        cpu.push_back(threadCpuMs() - w.probe->startCpuMs);
        w.probe->stop();
        if (counter && ok)
            counter->report(page->details());
        counter.reset();
        // VELMORA_BENCH_EACH=1 writes out every opening's figures.
        if (qEnvironmentVariableIntValue("VELMORA_BENCH_LONG_TURNS") > 0
            || qEnvironmentVariableIsSet("VELMORA_BENCH_EACH"))
            std::fprintf(stderr,
                "ride details opened at %.1f ms: first screen %.1f, samples %.1f, ready in %.1f "
                "ms, max gap %.1f ms (cpu %.1f)\n",
                from, shownMs, samplesMs, readyMs, w.probe->maxGapMs, w.probe->maxGapCpuMs);
        if (!ok) {
            state.SkipWithError("the ride's details were not ready in 20 s");
            return;
        }
        state.SetIterationTime(readyMs / 1e3);
        ready.push_back(readyMs);
        firstScreen.push_back(shownMs);
        samplesIn.push_back(samplesMs);
        p99s.push_back(w.probe->p99());
        maxes.push_back(w.probe->maxGapMs);
        maxCpu.push_back(w.probe->maxGapCpuMs);
        state.PauseTiming();
        if (p99s.size() == 1)
            grabDetails(w, page->details());
        closeDetails(w, page);
        // The closed window is deleted later and the dashboard it covered painted again: both
        // belong to the closing, not to the next opening.
        runUntil([&] { return !page && !openDetails(); }, 5000);
        runFor(100);
        state.ResumeTiming();
    }
    state.counters["stall_p99_ms"] = *std::max_element(p99s.begin(), p99s.end());
    state.counters["stall_max_ms"] = *std::max_element(maxes.begin(), maxes.end());
    state.counters["stall_max_cpu_ms"] = *std::max_element(maxCpu.begin(), maxCpu.end());
    // The median opening's longest stall: the longest of ten is mostly the first opening's or
    // the machine's, and hides a change of the turns every opening has.
    state.counters["stall_max_median_ms"] = percentile(maxes, 0.5);
    state.counters["stall_max_cpu_median_ms"] = percentile(maxCpu, 0.5);
    // The interface thread's processor time from the request to ready.
    state.counters["ui_cpu_ms"] = percentile(cpu, 0.5);
    state.counters["first_screen_ms"] = percentile(firstScreen, 0.5);
    state.counters["samples_in_ms"] = percentile(samplesIn, 0.5);
    // The first opening (nothing read yet) is one of the ten.
    state.counters["ready_median_ms"] = percentile(ready, 0.5);
    state.counters["ready_p90_ms"] = percentile(ready, 0.9);
    if (silent)
        state.counters["tile_connections"] = silent->accepted();
}
BENCHMARK(BM_TenYearSixHourRideDetails)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ArgName("tiles")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(10);

struct TileQuery
{
    QString title;
    QStringList names;
    DateTimeRange range;
    MetricQueryOptions options;
};

/// The query each premade tile with a metric query asks, as its controller asks it.
std::vector<TileQuery> premadeTileQueries()
{
    std::vector<TileQuery> queries;
    for (const auto &[id, widgets] :
        getPremadeDashboards(QStringLiteral("polar"), QStringLiteral("oura")))
        for (const VelmoraWidgetSpecV2 &w : widgets) {
            const auto *data = dynamic_cast<const AnalyticsQueryData *>(w.data().get());
            if (!data)
                continue;
            TileQuery q;
            q.title = id + QStringLiteral(": ") + w.title();
            for (const QueryMetric &m : data->metrics)
                if (!m.metric.isEmpty())
                    q.names << m.metric;
            if (const auto *t = dynamic_cast<const TablePresentation *>(w.presentation().get())) {
                q.names << t->columns;
                if (t->showTags)
                    q.names << QStringLiteral("tags");
            }
            q.names.removeDuplicates();
            if (q.names.isEmpty())
                continue;
            const WidgetQueryScope scope = resolveWidgetQueryScope(w);
            q.range = scope.toDateTimeRange();
            q.options.filters = scope.filters;
            queries.push_back(std::move(q));
        }
    return queries;
}

// Every premade tile's metric query over the stores start-up opened (20 runs each): the worst
// tile's 95th percentile, and each tile's on the error stream.
void BM_TenYearPremadeTileQueries(benchmark::State &state)
{
    Window w;
    if (!runUntil([&] { return w.app->isInitialized(); }, 60000)) {
        state.SkipWithError("start-up did not finish in 60 s");
        return;
    }
    const MetricQueryReaders readers = metricQueryReadersFromRegistry(w.registry);
    // VELMORA_BENCH_TENYEAR_TILE keeps the tiles whose title holds it.
    const QString only = qEnvironmentVariable("VELMORA_BENCH_TENYEAR_TILE");
    std::vector<TileQuery> queries = premadeTileQueries();
    std::erase_if(queries, [&](const TileQuery &q) { return !q.title.contains(only); });
    double worst = 0;
    QString worstTitle;
    for (auto _ : state) {
        worst = 0;
        for (const TileQuery &q : queries) {
            std::vector<double> ms;
            size_t rows = 0;
            for (int run = 0; run < 20; ++run) {
                QElapsedTimer t;
                t.start();
                auto r
                    = velmoraMetricQuery(readers, q.names, q.range.start, q.range.end, q.options);
                ms.push_back(t.nsecsElapsed() / 1e6);
                rows = r.isSuccess() ? r.value().size() : 0;
            }
            const double p95 = percentile(ms, 0.95);
            std::fprintf(
                stderr, "tile query p95 %7.1f ms  %5zu rows  %s\n", p95, rows, qPrintable(q.title));
            if (p95 > worst) {
                worst = p95;
                worstTitle = q.title;
            }
        }
    }
    std::fprintf(stderr, "slowest tile query: %s\n", qPrintable(worstTitle));
    state.counters["tiles"] = double(queries.size());
    state.counters["worst_tile_p95_ms"] = worst;
}
BENCHMARK(BM_TenYearPremadeTileQueries)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- The sleep and activity details, opened as a table row or the search opens them ----

/// The page of the type in the window or in a floating window of its own.
template<typename Page> Page *openPage()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *page = top->findChild<Page *>())
            return page;
    return nullptr;
}

/// Opens a page once per iteration, from the request until `ready`, then lets it paint (the stall
/// figures take in the first paint of the page) and closes it (the close_ figures: until the
/// window painted what the page left).
template<typename Page>
void measureDetailsOpening(benchmark::State &state, const std::function<void(Window &)> &open,
    const std::function<bool(Page *)> &ready, const QString &grabName)
{
    Window w;
    if (!w.waitForPaintedTiles(60000)) {
        state.SkipWithError("the running dashboard's tiles did not show their data in 60 s");
        return;
    }
    std::vector<double> p99s, maxes, maxCpu;
    Stalls closing;
    for (auto _ : state) {
        w.probe->restart();
        const double from = w.clock.nsecsElapsed() / 1e6;
        open(w);
        Page *page = nullptr;
        const bool ok = runUntil(
            [&] {
                page = openPage<Page>();
                return page && page->isVisible() && ready(page);
            },
            20000);
        const double readyMs = w.clock.nsecsElapsed() / 1e6 - from;
        if (!ok) {
            w.probe->stop();
            state.SkipWithError("the details were not ready in 20 s");
            return;
        }
        state.SetIterationTime(readyMs / 1e3);
        state.PauseTiming();
        const int paints = w.probe->paints;
        runUntil([&] { return w.probe->paints > paints; }, 1000);
        runUntil([] { return false; }, 50);
        w.probe->stop();
        p99s.push_back(w.probe->p99());
        maxes.push_back(w.probe->maxGapMs);
        maxCpu.push_back(w.probe->maxGapCpuMs);
        if (maxes.size() == 1)
            grabWindowLooks(w, grabName);
        // The closing is measured apart, until the window painted what the page left: it
        // relays out and repaints the window under it, which had fallen into the next opening.
        w.probe->restart();
        closeDetails(w, page);
        runUntil([&] { return !openPage<Page>(); }, 5000);
        const int closed = w.probe->paints;
        runUntil([&] { return w.probe->paints > closed; }, 1000);
        runUntil([] { return false; }, 50);
        w.probe->stop();
        closing.add(*w.probe);
        state.ResumeTiming();
    }
    state.counters["stall_p99_ms"] = *std::max_element(p99s.begin(), p99s.end());
    state.counters["stall_max_ms"] = *std::max_element(maxes.begin(), maxes.end());
    state.counters["stall_max_cpu_ms"] = *std::max_element(maxCpu.begin(), maxCpu.end());
    closing.report(state, "close_");
}

// A night by id (the sleep table's row, the search) until its page shows it.
void BM_TenYearSleepDetails(benchmark::State &state)
{
    int night = 0;
    measureDetailsOpening<SleepDetailsViewWithQuery>(
        state,
        [&night](Window &w) {
            // The latest nights, a different one each time.
            const int d = dataset().nights - 1 - night++ % 5;
            openSleepDetailsById(w.registry, QStringLiteral("tenyear-night-%1").arg(d),
                QStringLiteral("oura"), QStringLiteral("Sleep"));
        },
        [](SleepDetailsViewWithQuery *page) {
            // Ready once its charts are built too, as they land in turns after the page shows.
            return page->state() == SleepDetailsViewWithQuery::State::loaded
                && page->details()->isVisible() && !page->details()->isBuilding();
        },
        QStringLiteral("sleep-details"));
}
BENCHMARK(BM_TenYearSleepDetails)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A day by date in a window of its own, as the search opens it, until the day shows.
void BM_TenYearActivityDetails(benchmark::State &state)
{
    int day = 0;
    measureDetailsOpening<ActivityDetailsWithQuery>(
        state,
        [&day](Window &w) {
            // The set's latest days: it ends on the day it was made, not on today.
            const DateTime date = DateTime::fromLocalDate(dataset().lastDay.addDays(-day++ % 5));
            w.registry.find<VelmoraWindowManagerController>()->openInDetailView(
                new ActivityDetailsWithQuery(w.registry, date, QStringLiteral("polar")),
                QStringLiteral("Activity"));
        },
        [](ActivityDetailsWithQuery *page) {
            auto *view = page->findChild<ActivityDetailsView *>();
            return page->shownState() == QStringLiteral("details") && view && view->isVisible();
        },
        QStringLiteral("activity-details"));
}
BENCHMARK(BM_TenYearActivityDetails)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
/// With VELMORA_BENCH_LONG_TURNS=<ms>, every event delivered for longer than that is written to
/// the error stream with its receiver and nesting, to find what a long turn spent its time on.
class TracingApplication : public QApplication
{
public:
    TracingApplication(int &argc, char **argv)
        : QApplication(argc, argv),
          m_thresholdMs(qEnvironmentVariableIntValue("VELMORA_BENCH_LONG_TURNS")),
          m_everyPaint(qEnvironmentVariableIsSet("VELMORA_BENCH_EVERY_PAINT"))
    {
    }
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_thresholdMs <= 0)
            return QApplication::notify(receiver, event);
        if (event->type() == QEvent::Resize && m_traceResizes) {
            const auto *r = static_cast<QResizeEvent *>(event);
            std::fprintf(stderr, "resize %s %s %dx%d -> %dx%d\n",
                receiver->metaObject()->className(), qPrintable(receiver->objectName()),
                r->oldSize().width(), r->oldSize().height(), r->size().width(), r->size().height());
        }
        if (m_tracedTypes.contains(int(event->type()))) {
            QString owner;
            if (auto *gw = qobject_cast<QGraphicsWidget *>(receiver);
                gw && gw->scene() && !gw->scene()->views().isEmpty())
                for (QWidget *w = gw->scene()->views().front(); w && owner.size() < 200;
                     w = w->parentWidget())
                    owner += QString::fromLatin1(w->metaObject()->className()) + u':'
                        + w->objectName() + u' ';
            if (event->type() == QEvent::GraphicsSceneResize) {
                auto *r = static_cast<QGraphicsSceneResizeEvent *>(event);
                owner += QStringLiteral(" %1x%2 -> %3x%4")
                             .arg(r->oldSize().width())
                             .arg(r->oldSize().height())
                             .arg(r->newSize().width())
                             .arg(r->newSize().height());
            }
            std::fprintf(stderr, "event %d %s %s %s\n", int(event->type()),
                receiver->metaObject()->className(), qPrintable(receiver->objectName()),
                qPrintable(owner));
        }
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        const int type = event->type();
        // Named only when kept: a string built per event would take the heap's lock in the very
        // turns measured.
        const char *className = receiver->metaObject()->className();
        const QString objectName = receiver->objectName();
        const double startS = m_turnEventsMs > 0 ? monotonicSeconds() : 0;
        const int depth = m_nesting++;
        ++m_depth;
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        --m_nesting;
        const double ms = t.nsecsElapsed() / 1e6;
        if (m_turnEventsMs > 0 && ms >= m_turnEventsMs) {
            // Kept in the order they started, the outer event before what ran inside it.
            auto &events = turnEvents();
            auto at = events.end();
            while (at != events.begin() && std::prev(at)->startS > startS)
                --at;
            events.insert(at,
                TurnEvent {startS, ms, threadCpuMs() - cpu, depth, type,
                    QString::fromLatin1(className) + u' ' + objectName});
        }
        const bool windowPaint = type == QEvent::Paint && receiver->isWidgetType()
            && (m_everyPaint || static_cast<QWidget *>(receiver)->isWindow());
        if (ms >= m_thresholdMs || windowPaint) {
            QString where;
            if (type == QEvent::Paint) {
                // The window's paints list the parts of their region.
                const QRegion &region = static_cast<QPaintEvent *>(event)->region();
                const int shown = windowPaint ? region.rectCount() : 1;
                auto *w = static_cast<QWidget *>(receiver);
                const QPoint at = w->mapTo(w->window(), QPoint());
                where += QStringLiteral(" at %1,%2 %3x%4:")
                             .arg(at.x())
                             .arg(at.y())
                             .arg(w->width())
                             .arg(w->height());
                int n = 0;
                for (const QRect &r : region) {
                    if (n++ >= shown)
                        break;
                    where += QStringLiteral(" %1x%2+%3+%4")
                                 .arg(r.width())
                                 .arg(r.height())
                                 .arg(r.x())
                                 .arg(r.y());
                }
            }
            std::fprintf(stderr, "long turn %d %*s%6.1f ms (cpu %6.1f) event %d  %s %s%s\n",
                m_depth, m_depth * 2, "", ms, threadCpuMs() - cpu, type, className,
                qPrintable(objectName), qPrintable(where));
        }
        return done;
    }

private:
    int m_thresholdMs = 0;
    // With VELMORA_BENCH_EVERY_PAINT as well, every widget's paint is listed with its place.
    bool m_everyPaint = false;
    int m_depth = 0;
    int m_nesting = 0;
    const double m_turnEventsMs = qEnvironmentVariable("VELMORA_BENCH_TURN_EVENTS").toDouble();
    // VELMORA_BENCH_TRACE_RESIZES=1 writes out every resize beside the long turns.
    const bool m_traceResizes = qEnvironmentVariableIntValue("VELMORA_BENCH_TRACE_RESIZES") > 0;
    // VELMORA_BENCH_TRACE_EVENTS=<type>,<type>... writes out every event of those types as it
    // reaches notify (before event filters); a chart's events name its view and the view's
    // ancestors, and a scene resize its sizes (to find a chart laid out at a size it does not
    // keep).
    const QList<int> m_tracedTypes = [] {
        QList<int> types;
        for (const QString &t : qEnvironmentVariable("VELMORA_BENCH_TRACE_EVENTS").split(u','))
            if (bool ok = false; t.toInt(&ok), ok)
                types << t.toInt();
        return types;
    }();
};

} // namespace
} // namespace velmora

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    if (scratch.isValid())
        qputenv("TMPDIR", scratch.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    velmora::TracingApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    (void)velmora::dataset();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
