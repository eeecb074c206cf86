/*
 * Gives home tile tests and the picture program a registry filled with what the tiles ask for,
 * with made-up training data in place of a sample store. SetUp puts the services in, the static
 * helpers build widget documents to show, and TearDown lets background work finish before the
 * registry is emptied. The failReads flag links a test to the training reader: the reader looks at
 * it on every call, so a test can switch failures on and off between loads.
 */
#pragma once

#include "core/foundation/common/background_work.h"
#include "core/foundation/registry/service_registry.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboards/home/home_page_controller.h"
#include "models/graph_data/graph_model_mapping.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "query/engine/metric_query_services.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "views/home_tiles/widget_add/add_edit_widget_rules.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>

namespace velmora::test {

/// A registry with a started home page controller over a dashboards folder of its own and
/// the query engine's training reader over a year of daily rides (distance in km), which a
/// test can make fail.
class TileTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        registry.clear();
        auto repository = std::make_shared<NativeDashboardRepository>(path(), log);
        HomePageServices services {repository,
            std::make_shared<SyncDashboardsUseCase>(repository, log),
            std::make_shared<SaveDashboardUseCase>(repository, log),
            std::make_shared<UpdateDashboardUseCase>(repository, log),
            std::make_shared<DeleteDashboardUseCase>(repository, log), nullptr};
        home = registry.put<HomePageController>(
            std::make_shared<HomePageController>(services, registry, &work, log));
        // The controller loads its dashboards in the background. If that never ends, SetUp stops
        // here and no reader is registered.
        ASSERT_TRUE(waitUntil([&] { return !home->isLoading(); }));
        MetricQueryReaders readers;
        // The reader captures its own shared pointer and not the fixture, so the flag stays valid
        // for as long as the reader exists.
        auto fail = failReads;
        readers.training = [fail](const MetricReadRequest &request) -> Result<QueryRows> {
            if (*fail)
                return Result<QueryRows>::failure(QStringLiteral("store closed"));
            QueryRows rows;
            // One ride per 24 hours, with the start included and the end left out. 1 June 2023 to
            // 1 June 2024 gives 366 rows because of the leap day. Distances follow the day of the
            // month: the 8th has 20 + 8 = 28 km, the 9th drops back to 20.
            for (DateTime day = request.start; day < request.end;
                 day = day.add(Duration::hours(24)))
                rows.push_back(
                    ValueMap {{QStringLiteral("training.start_time"), day.add(Duration::hours(7))},
                        {QStringLiteral("training.id"),
                            QStringLiteral("s-") + day.toIso8601String().left(10)},
                        {QStringLiteral("training.distance"),
                            20.0 + (day.toQDateTime().date().day() % 9)}});
            return rows;
        };
        registerMetricQueryReaders(registry, readers);
    }
    // The order matters. Draining both the shared and the fixture's own work can post results, so
    // events run once more afterwards, and the registry is cleared last, when no job is left that
    // could use its services.
    void TearDown() override
    {
        QCoreApplication::processEvents();
        BackgroundWork::instance().drain();
        work.drain();
        QCoreApplication::processEvents();
        registry.clear();
    }

    // The same variable is mapped twice, to the query's metrics and to the chart's series, so the
    // two match. The range is fixed, so the chart doesn't depend on today's date.
    static VelmoraWidgetSpecV2 chartWidget(const QString &id = QStringLiteral("chart-1"),
        const QString &title = QStringLiteral("Daily distance"))
    {
        VelmoraVariable v;
        v.key = QStringLiteral("d");
        v.metric = QStringLiteral("training.distance");
        v.name = QStringLiteral("Distance");
        v.colorArgb = 0xFF2196F3u;
        v.type = GraphType::bar;
        auto data = std::make_shared<AnalyticsQueryData>();
        data->metrics = queryMetricsFromVelmoraVariables({v});
        auto chart = std::make_shared<ChartPresentation>();
        chart->series = chartSeriesFromVelmoraVariables({v});
        WidgetLayout layout;
        layout.width = 6;
        layout.height = 3;
        return VelmoraWidgetSpecV2(id, title, WidgetKind::visualization, layout, data, chart,
            VelmoraTimeRange(DateTime::local(2023, 6, 1), DateTime::local(2024, 6, 1),
                VelmoraTimeRangeQuickSelection::custom));
    }
    // Data and presentation both come from the defaults of the same view, so they fit together.
    static VelmoraWidgetSpecV2 widgetOf(WidgetView view, const QString &id = QStringLiteral("w-1"))
    {
        return VelmoraWidgetSpecV2(id, QStringLiteral("A widget"), WidgetKind::visualization,
            WidgetLayout {}, defaultData(view), defaultPresentation(view),
            VelmoraTimeRange::defaultTimeRange());
    }

    // Declared first and so destroyed last, after the work and the controller that were given
    // references to it.
    ServiceRegistry registry;
    BackgroundWork work;
    RecordingLogger log;
    std::shared_ptr<HomePageController> home;
    std::shared_ptr<std::atomic<bool>> failReads = std::make_shared<std::atomic<bool>>(false);
};

} // namespace velmora::test
