#include "core/foundation/common/background_work.h"
#include "core/foundation/registry/service_registry.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/training_queries/queries/training_metric_reader.h"
#include "kit/graph_views/graph_with_data_query_view.h"
#include "kit/ui_kit/velmora_widgets/query_value/query_value_widget.h"
#include "models/widget_models/uuid_text.h"
#include "query/engine/metric_query_services.h"
#include "stores/database/sql_value.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "views/activity/wellness/readiness_widget.h"
#include "views/home/dashboard_grid/dashboard_grid.h"
#include "views/home/dashboard_grid/draggable_dashboard_grid.h"
#include "views/home/home_page.h"
#include "views/home/tiles/home_widget_tiles.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_widget.h"
#include "views/home_tiles/widget_add/add_edit_widget_rules.h"
#include "views/widget_kinds/data_table/list_widget_content_body.h"
#include "views/widget_kinds/progress/progress_bar_widget_content_body.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace velmora {
namespace {

/// Twenty widgets: the running and cycling premade dashboards with two more from the sleep one.
std::vector<VelmoraWidgetSpecV2> twentyWidgets()
{
    const auto premade = getPremadeDashboards(QStringLiteral("polar"), QStringLiteral("oura"));
    std::vector<VelmoraWidgetSpecV2> widgets = premade[0].second;
    widgets.insert(widgets.end(), premade[1].second.begin(), premade[1].second.end());
    widgets.insert(widgets.end(), premade[2].second.begin(), premade[2].second.begin() + 2);
    int64_t y = 0;
    for (auto &w : widgets) {
        w = w.copyWithLayout({.y = y});
        y += w.layout().height;
    }
    return widgets;
}

struct Bench
{
    QTemporaryDir dir;
    ServiceRegistry registry;
    BackgroundWork work;
    std::unique_ptr<HomePageController> controller;
    std::unique_ptr<QWidget> window;
    HomePage *page = nullptr;

    Bench()
    {
        auto native = std::make_shared<NativeDashboardRepository>(dir.path());
        (void)native->saveSingleDashboard(Dashboard(
            QStringLiteral("Twenty"), newUuidV4(), DashboardLayoutType::grid, twentyWidgets()));
        (void)native->saveSingleDashboard(
            Dashboard(QStringLiteral("Empty"), newUuidV4(), DashboardLayoutType::grid, {}));
        HomePageServices services {native, std::make_shared<SyncDashboardsUseCase>(native),
            std::make_shared<SaveDashboardUseCase>(native),
            std::make_shared<UpdateDashboardUseCase>(native),
            std::make_shared<DeleteDashboardUseCase>(native), nullptr};
        controller = std::make_unique<HomePageController>(services, registry, &work);
        bool done = false;
        controller->initialize([&] { done = true; });
        while (!done)
            QTest::qWait(1);
        window = std::make_unique<QWidget>();
        window->resize(1440, 900);
        page
            = new HomePage(HomePageViewServices::fromRegistry(registry), *controller, window.get());
        page->resize(1440, 900);
        window->show();
        QApplication::processEvents();
    }
    ~Bench()
    {
        window.reset();
        controller.reset();
        work.drain();
    }
    void switchTo(const QString &name)
    {
        controller->switchToDashboard(name);
        while (controller->selectedDashboardName() != name || controller->isLoading()
            || (page->grid() && page->grid()->isBuilding()))
            QTest::qWait(1);
        QApplication::processEvents();
    }
};

// Choosing the 20-widget dashboard: the file read off the interface thread, then the grid's
// items built (a few per turn) and painted once. The aim is 0.5 s with the real tiles' data.
void BM_OpenTwentyWidgetDashboard(benchmark::State &state)
{
    Bench b;
    for (auto _ : state) {
        state.PauseTiming();
        b.switchTo(QStringLiteral("Empty"));
        state.ResumeTiming();
        b.switchTo(QStringLiteral("Twenty"));
        b.window->grab();
    }
    state.counters["items"] = double(b.page->grid()->grid()->itemIds().size());
}
BENCHMARK(BM_OpenTwentyWidgetDashboard)->Unit(benchmark::kMillisecond)->Iterations(10);

// A 10 px resize re-places the tiles without building any of them again.
void BM_TenPixelResize(benchmark::State &state)
{
    Bench b;
    b.switchTo(QStringLiteral("Twenty"));
    const int builds = b.page->grid()->grid()->buildCount();
    int width = 1440;
    for (auto _ : state) {
        width = width == 1440 ? 1450 : 1440;
        b.window->resize(width, 900);
        b.page->resize(width, 900);
        QApplication::processEvents();
    }
    state.counters["rebuilds"] = double(b.page->grid()->grid()->buildCount() - builds);
}
BENCHMARK(BM_TenPixelResize)->Unit(benchmark::kMillisecond);

/// The twenty widgets with every landed kind: the running and cycling premade dashboards' stat
/// cards, progress bars, tables and charts, then a note, a Markdown note and readiness.
std::vector<VelmoraWidgetSpecV2> twentyWidgetsOfEveryKind()
{
    std::vector<VelmoraWidgetSpecV2> widgets = twentyWidgets();
    widgets.resize(17, widgets.back());
    for (WidgetView view : {WidgetView::note, WidgetView::markdown, WidgetView::readiness}) {
        VelmoraWidgetSpecV2 w(newUuidV4(), widgetTypeDisplayName(view), WidgetKind::content,
            WidgetLayout {}, defaultData(view), defaultPresentation(view),
            VelmoraTimeRange::defaultTimeRange());
        if (view != WidgetView::readiness)
            w = w.copyWith(
                {.content = WidgetContent {QStringLiteral("# Week\n\nEasy *long run* on Sunday")}});
        widgets.push_back(w);
    }
    int64_t y = 0;
    for (auto &w : widgets) {
        w = w.copyWithLayout({.y = y});
        y += w.layout().height;
    }
    return widgets;
}

/// The interface thread's processor time: a stall's own work, without the time a loaded machine
/// gives to other processes.
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/// True once every tile of the grid is made and none waits for its data.
bool everyTileShowsItsData(HomePage *page)
{
    if (!page->grid() || page->grid()->isBuilding())
        return false;
    for (auto *v : page->findChildren<QueryValueWidget *>())
        if (v->valueText() == QStringLiteral("--"))
            return false;
    for (auto *v : page->findChildren<GraphWithDataQueryView *>())
        if (v->shownState() == QStringLiteral("progress") || v->shownState().isEmpty())
            return false;
    for (auto *b : page->findChildren<ListWidgetContentBody *>())
        if (b->shownState() == QStringLiteral("loading")
            || b->shownState() == QStringLiteral("empty"))
            return false;
    for (auto *b : page->findChildren<ProgressBarWidgetContentBody *>())
        if (b->shownState() == QStringLiteral("loading")
            || b->shownState() == QStringLiteral("empty"))
            return false;
    for (auto *r : page->findChildren<ReadinessWidgetContent *>())
        if (r->isLoading())
            return false;
    return !page->findChildren<VelmoraWidgetWidget *>().isEmpty();
}

// The real tiles over ten years of stored sessions (4,500, SQLite and the sample store): from
// choosing the dashboard until every tile shows its data, with the interface thread's longest
// stall (the longest gap between two ticks of a 1 ms timer, and the interface thread's processor
// time in it). Aims: 0.5 s and 50 ms.
void BM_TwentyRealTilesOverTenYears(benchmark::State &state)
{
    QTemporaryDir dir;
    ServiceRegistry registry;
    BackgroundWork work;
    auto db = std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("db")));
    auto samples = initializeSampleStore(registry, dir.filePath(QStringLiteral("samples")));
    if (!samples) {
        state.SkipWithError("no sample store");
        return;
    }
    const QDate today = QDate::currentDate();
    (void)db->transaction([&](DatabaseExecutor &) -> VoidResult {
        for (int i = 0; i < 4500; ++i) {
            const DateTime start = DateTime::fromLocalDate(
                today.addDays(-3650 + (i * 3650) / 4500), QTime(7 + i % 12, 0));
            const bool ride = i % 4 == 0;
            const int64_t seconds = ride ? 5400 : 1800 + 60 * (i % 20);
            (void)db->execute(
                QStringLiteral("INSERT INTO training_sessions (id, type, integration, start_time, "
                               "end_time, duration_seconds, total_distance, hr_average) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {Value(QStringLiteral("s%1").arg(i)), Value(QString(ride ? "cycling" : "running")),
                    Value(QStringLiteral("polar")), Value(storedSeconds(start)),
                    Value(storedSeconds(start) + seconds), Value(seconds),
                    Value(ride ? 40000.0 : 5000.0 + 100 * (i % 9)), Value(int64_t(130 + i % 20))});
        }
        return {};
    });
    MetricQueryReaders readers;
    readers.training = makeTrainingMetricReader(*db, {samples.value(), nullptr});
    registerMetricQueryReaders(registry, readers);
    registry.put<VelmoraDatabase>(db);

    auto native
        = std::make_shared<NativeDashboardRepository>(dir.filePath(QStringLiteral("dashboards")));
    (void)native->saveSingleDashboard(Dashboard(QStringLiteral("Twenty"), newUuidV4(),
        DashboardLayoutType::grid, twentyWidgetsOfEveryKind()));
    (void)native->saveSingleDashboard(
        Dashboard(QStringLiteral("Empty"), newUuidV4(), DashboardLayoutType::grid, {}));
    HomePageServices services {native, std::make_shared<SyncDashboardsUseCase>(native),
        std::make_shared<SaveDashboardUseCase>(native),
        std::make_shared<UpdateDashboardUseCase>(native),
        std::make_shared<DeleteDashboardUseCase>(native), nullptr};
    auto controller = registry.put<HomePageController>(
        std::make_shared<HomePageController>(services, registry, &work));
    registerHomeWidgetTiles(registry);
    bool done = false;
    controller->initialize([&] { done = true; });
    while (!done)
        QTest::qWait(1);
    auto window = std::make_unique<QWidget>();
    window->resize(1440, 2400);
    auto *page
        = new HomePage(HomePageViewServices::fromRegistry(registry), *controller, window.get());
    page->resize(1440, 2400);
    window->show();
    auto switchTo = [&](const QString &name) {
        controller->switchToDashboard(name);
        while (controller->selectedDashboardName() != name || controller->isLoading())
            QTest::qWait(1);
    };

    double longest = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        switchTo(QStringLiteral("Empty"));
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QElapsedTimer clock, tick;
        clock.start();
        tick.start();
        double cpuAtTick = threadCpuMs();
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longest = std::max(longest, tick.nsecsElapsed() / 1e6);
            tick.restart();
            const double cpu = threadCpuMs();
            longestCpu = std::max(longestCpu, cpu - cpuAtTick);
            cpuAtTick = cpu;
        });
        beat.start();
        controller->switchToDashboard(QStringLiteral("Twenty"));
        // Outside exec() processEvents leaves deleteLater undone; the application's loop would not.
        while ((controller->selectedDashboardName() != QStringLiteral("Twenty")
                   || controller->isLoading() || !everyTileShowsItsData(page))
            && clock.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        longest = std::max(longest, tick.nsecsElapsed() / 1e6);
        longestCpu = std::max(longestCpu, threadCpuMs() - cpuAtTick);
        beat.stop();
        window->grab();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (clock.elapsed() >= 20000)
            state.SkipWithError("tiles still waiting after 20 s");
    }
    state.counters["tiles"] = double(page->findChildren<VelmoraWidgetWidget *>().size());
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_stall_cpu_ms"] = longestCpu;
    window.reset();
    QApplication::processEvents();
    BackgroundWork::instance().drain();
    work.drain();
    QApplication::processEvents();
    controller.reset();
    registry.clear();
}
BENCHMARK(BM_TwentyRealTilesOverTenYears)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
} // namespace velmora
