#include "common/background_work.h"
#include "common_components/graph/controller/graph_with_data_query_controller.h"
#include "common_components/graph/view/graph_with_data_query_view.h"
#include "ui_library/common/models/widget_spec_v2/chart_presentation.h"
#include "ui_library/common/models/widget_spec_v2/widget_data.h"
#include "ui_library/widgets/graph/basic_graph_widget.h"
#include "ui_library/widgets/graph/data/graph_model_mapping.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {

using test::waitUntil;
namespace {

VelmoraWidgetSpecV2 chart(const QString &metric)
{
    VelmoraVariable v;
    v.key = "a";
    v.metric = metric;
    auto data = std::make_shared<AnalyticsQueryData>();
    data->metrics = queryMetricsFromVelmoraVariables({v});
    auto presentation = std::make_shared<ChartPresentation>();
    presentation->series = chartSeriesFromVelmoraVariables({v});
    return VelmoraWidgetSpecV2("w9", "Chart", WidgetKind::visualization, WidgetLayout {}, data,
        presentation,
        VelmoraTimeRange(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 10, 23),
            VelmoraTimeRangeQuickSelection::custom));
}

TEST(GraphWithDataQueryView, RendersTheControllersStates)
{
    ServiceRegistry registry;
    GraphWithDataQueryView missing("w9", registry);
    EXPECT_EQ(missing.shownState(), QStringLiteral("error"));
    EXPECT_EQ(missing.shownMessage(), GraphWithDataQueryView::kUnavailable);

    auto fail = std::make_shared<std::atomic<bool>>(false);
    MetricQueryReaders readers;
    readers.training = [fail](const MetricReadRequest &) -> Result<QueryRows> {
        if (*fail)
            return Result<QueryRows>::failure("closed");
        QueryRows rows;
        for (int d = 1; d <= 10; ++d)
            rows.push_back(ValueMap {{"training.start_time", DateTime::local(2024, 3, d, 7)},
                {"training.distance", d}});
        return rows;
    };
    BackgroundWork work;
    const FixedClock clock(DateTime::local(2024, 3, 11));
    auto controller = std::make_shared<GraphWithDataQueryController>(
        chart("training.distance"), readers, &work, clock);
    registry.put<AbstractVelmoraWidgetController>(controller, "w9");
    GraphWithDataQueryView view("w9", registry);
    view.resize(600, 360);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.shownState() == QStringLiteral("chart"); }));
    ASSERT_TRUE(view.graph());
    EXPECT_EQ(view.graph()->plotSeries().front().xs.size(), size_t(10));
    EXPECT_EQ(view.chartIdentity(), QStringLiteral("w9_true_true_false_false"));

    *fail = true;
    controller->fetchData();
    EXPECT_EQ(view.shownState(), QStringLiteral("progress"));
    ASSERT_TRUE(waitUntil([&] { return view.shownState() == QStringLiteral("error"); }));
    EXPECT_EQ(view.shownMessage(), GraphWithDataQueryController::kFailedMessage);

    *fail = false;
    controller->setGraphConfiguration(controller->graphConfiguration().copyWith(
        {.metrics = std::vector<VelmoraVariable> {}}));
    controller->fetchData();
    EXPECT_EQ(view.shownState(), QStringLiteral("empty"));
    EXPECT_EQ(view.shownMessage(), GraphWithDataQueryView::kEmpty);
    registry.clear();
}

} // namespace
} // namespace velmora
