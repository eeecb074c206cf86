// The widget dialog's preview refresh after an edit, and the performance tile over ten years.
#include "core/foundation/common/background_work.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboards/home/home_page_controller.h"
#include "models/graph_data/graph_model_mapping.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "query/engine/metric_query_services.h"
#include "query/graph_controller/graph_with_data_query_controller.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "views/home_tiles/dashboard_widget/performance_widget_content.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

const FixedClock kNow(DateTime::local(2024, 12, 31, 20));

/// Runs the event loop until done() holds; the longest gap between two ticks of a 1 ms timer
/// is the interface thread's longest stall.
double runUntil(const std::function<bool()> &done, double *longestStallMs)
{
    QElapsedTimer clock, tick;
    clock.start();
    tick.start();
    double longest = 0;
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, tick.nsecsElapsed() / 1e6);
        tick.restart();
    });
    beat.start();
    // Outside exec() processEvents leaves deleteLater undone; the application's loop would not.
    while (!done() && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    longest = std::max(longest, tick.nsecsElapsed() / 1e6);
    if (longestStallMs)
        *longestStallMs = std::max(*longestStallMs, longest);
    return clock.nsecsElapsed() / 1e6;
}

std::shared_ptr<HomePageController> homePage(ServiceRegistry &registry, const QString &folder)
{
    auto repository = std::make_shared<NativeDashboardRepository>(folder, getLogger("dashboards"));
    HomePageServices services {repository, std::make_shared<SyncDashboardsUseCase>(repository),
        std::make_shared<SaveDashboardUseCase>(repository),
        std::make_shared<UpdateDashboardUseCase>(repository),
        std::make_shared<DeleteDashboardUseCase>(repository), nullptr};
    auto home = registry.put<HomePageController>(
        std::make_shared<HomePageController>(services, registry));
    runUntil([&] { return !home->isLoading(); }, nullptr);
    return home;
}

void BM_DialogPreviewRefreshAfterEdit(benchmark::State &state)
{
    QTemporaryDir dir;
    ServiceRegistry registry;
    auto home = homePage(registry, dir.path());
    // A year of sessions, two a day, as the engine hands them over.
    QueryRows year;
    for (DateTime day = DateTime::local(2024, 1, 1); day < DateTime::local(2025, 1, 1);
         day = day.add(Duration::hours(24)))
        for (int k = 0; k < 2; ++k)
            year.push_back(ValueMap {{"training.start_time", day.add(Duration::hours(7 + 10 * k))},
                {"training.id", QStringLiteral("s%1").arg(year.size())},
                {"training.distance", 10.0 + (year.size() % 17)},
                {"training.duration", 3600 + 60 * (year.size() % 30)}});
    MetricQueryReaders readers;
    readers.training = [year](const MetricReadRequest &) -> Result<QueryRows> { return year; };
    registerMetricQueryReaders(registry, readers);

    VelmoraVariable v;
    v.key = "d";
    v.metric = "training.distance";
    v.colorArgb = 0xFF2196F3u;
    auto data = std::make_shared<AnalyticsQueryData>();
    data->metrics = queryMetricsFromVelmoraVariables({v});
    auto chart = std::make_shared<ChartPresentation>();
    chart->series = chartSeriesFromVelmoraVariables({v});
    const VelmoraWidgetSpecV2 widget("year", "Distance", WidgetKind::visualization, WidgetLayout {},
        data, chart,
        VelmoraTimeRange(DateTime::local(2024, 1, 1), DateTime::local(2024, 12, 31, 23),
            VelmoraTimeRangeQuickSelection::custom));
    auto owned = std::make_unique<AddEditWidgetDialog>(registry, widget,
        std::function<void(const VelmoraWidgetSpecV2 &)> {}, std::function<void()> {}, std::nullopt,
        std::nullopt, true);
    AddEditWidgetDialog &dialog = *owned;
    dialog.resize(1300, 800);
    dialog.show();
    auto controller = std::dynamic_pointer_cast<GraphWithDataQueryController>(
        registry.find<AbstractVelmoraWidgetController>(dialog.state()->previewTag()));
    bool finished = false;
    QObject::connect(
        controller.get(), &GraphWithDataQueryController::fetchFinished, [&] { finished = true; });
    runUntil([&] { return finished && !controller->isLoading(); }, nullptr);

    double longestStall = 0;
    int n = 0;
    for (auto _ : state) {
        finished = false;
        const auto edited = dialog.state()->currentWidget().copyWith(
            {.title = QStringLiteral("Distance %1").arg(++n)});
        QElapsedTimer t;
        t.start();
        dialog.state()->onWidgetChanged(edited);
        runUntil([&] { return finished && !controller->isLoading(); }, &longestStall);
        QCoreApplication::processEvents(); // the preview draws the new chart
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["longest_stall_ms"] = longestStall;
    // The dialog removes its preview controllers after the frame: let it, while the registry lives.
    owned.reset();
    QCoreApplication::processEvents();
    BackgroundWork::instance().drain();
    QCoreApplication::processEvents();
    registry.clear();
}
BENCHMARK(BM_DialogPreviewRefreshAfterEdit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_PerformanceTileTenYears(benchmark::State &state)
{
    QTemporaryDir dir;
    ServiceRegistry registry;
    auto service = std::make_shared<DuckDBService>(dir.path());
    (void)service->initialize();
    service->setCheckpointAfterWrites(false);
    // 4,500 sessions over ten years, each with a 10-minute effort series.
    const DateTime first = DateTime::local(2015, 1, 3, 7);
    for (int i = 0; i < 4500; ++i) {
        const DateTime start = first.add(Duration::hours(19 * i + 5));
        LapSampleMaps lap;
        for (int s = 0; s < 600; ++s)
            lap.effortScoreSamples.emplace_hint(lap.effortScoreSamples.end(),
                start.add(Duration::seconds(s)), double(s) * (40 + i % 60) / 600.0);
        (void)saveTrainingSessionSamplesToDuckDB(*service,
            TrainingSessionSamples {QString::number(i), {TrainingSubSessionSamples {{lap}}}});
    }
    (void)service->checkpoint();
    registry.put<DuckDBService>(service);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        PmcWidgetContent tile(PerformanceTileServices::fromRegistry(registry), kNow);
        tile.resize(380, 320);
        tile.show();
        runUntil([&] { return !tile.isLoading(); }, nullptr);
        QCoreApplication::processEvents();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!tile.data())
            state.SkipWithError("no data");
    }
    BackgroundWork::instance().drain();
    registry.clear();
}
BENCHMARK(BM_PerformanceTileTenYears)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
