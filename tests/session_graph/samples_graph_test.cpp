/*
 * Drives the samples graph widget through its controller and reads the outcome back from the
 * chips, the chart axes, the titles and the statistics. The tests run once in the light and once
 * in the dark theme, chosen by the bool parameter. A graph enters its controller in the fixture's
 * registry under its own tag and takes it out on destruction, so the registry has to outlive the
 * graph. Chart contents are checked after processEvents(), while titles and statistics can be read
 * straight after a toggle.
 */
#include "core/foundation/registry/service_registry.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "support/grab_folder.h"
#include "views/session_graph/graph/session_sample_chart.h"
#include "views/session_graph/graph/training_session_samples_graph.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace session_graph;

// Ten minutes at 1 Hz, with heart rate cycling through 120 to 139 and speed through 10 to 16. The
// other five values of a row stay empty, which is why just two chips appear.
std::shared_ptr<const ChartRows> hrAndSpeedRows()
{
    auto rows = std::make_shared<ChartRows>();
    const DateTime start = DateTime::local(2024, 5, 1, 14, 0);
    for (int s = 0; s < 600; ++s)
        rows->push_back({start.add(Duration::seconds(s)), {120.0 + s % 20, 10.0 + (s % 7)}, 0});
    return rows;
}

class SamplesGraphTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        loadUiFonts();
        applyApplicationTheme(GetParam());
    }
    void TearDown() override
    {
        registry.clear();
        // Puts the dark theme back whatever the parameter was, so a light run does not carry over
        // into the next test.
        applyApplicationTheme(true);
    }
    ServiceRegistry registry;
};

TEST_P(SamplesGraphTest, ChipsMoveAndHideSeriesAndTheAxisTitlesFollow)
{
    auto rows = hrAndSpeedRows();
    // 3909 s is 1 h 5 min 9 s, far past the last row at 599 s. A duration taken from the rows
    // instead of from this range would fail the "01:05:09" check below.
    const DateTime start = rows->front().timestamp, end = start.add(Duration::seconds(3909));
    auto graph
        = std::make_unique<TrainingSessionSamplesGraph>(rows, AthleteSettings::defaultSettings(),
            QStringLiteral("Snapshot - 14:00:00 to 14:10:00"), start, end, &registry);
    graph->resize(900, 700);
    graph->show();
    QApplication::processEvents();
    const QString tag = graph->registrationTag();
    EXPECT_TRUE(tag.startsWith("samples_graph_"));
    EXPECT_TRUE(registry.isRegistered<TrainingSessionSamplesGraphController>(tag));
    auto controller = graph->controller();
    EXPECT_EQ(graph->chipLabels(), (QStringList {"hr", "speed"}));
    EXPECT_EQ(samplesGraphPrimaryTitle(*controller), "Heart Rate (bpm)");
    EXPECT_EQ(graph->chart()->secondaryAxis(), nullptr);

    controller->setVariableAxisSide("speed", YAxisSide::right);
    QApplication::processEvents();
    ASSERT_NE(graph->chart()->secondaryAxis(), nullptr);
    EXPECT_EQ(graph->chart()->secondaryAxis()->title, "Speed (km/h)");
    EXPECT_EQ(graph->chart()->seriesOnRightAxis("speed"), true);
    graph->grab().save(velmora::test::grabFolder(QStringLiteral("session-graph"))
        + QStringLiteral("/samples_graph_%1_900.png").arg(GetParam() ? "dark" : "light"));

    // Hiding speed while it is on the right keeps the right axis, titled "Right Axis".
    controller->toggleVariable("speed");
    QApplication::processEvents();
    EXPECT_FALSE(graph->chart()->hasSeries("speed"));
    ASSERT_NE(graph->chart()->secondaryAxis(), nullptr);
    EXPECT_EQ(graph->chart()->secondaryAxis()->title, "Right Axis");
    const Statistics stats = graph->statistics();
    ASSERT_EQ(stats.size(), 4u); // three heart-rate entries and the duration
    EXPECT_EQ(stats.back(), (Statistic {"Duration", "01:05:09", ""}));
    controller->toggleVariable("hr");
    EXPECT_EQ(samplesGraphPrimaryTitle(*controller), "Left Axis");
    // With both series hidden, the duration is the one entry left.
    EXPECT_EQ(graph->statistics().size(), 1u);
    controller->toggleVariable("hr");
    EXPECT_EQ(graph->statistics().front().label, "Avg HR"); // back in its place

    // The tag was copied earlier because the lookup after destruction can no longer ask the graph
    // for it.
    graph.reset();
    EXPECT_FALSE(registry.isRegistered<TrainingSessionSamplesGraphController>(tag));
}

TEST_P(SamplesGraphTest, NoRowsShowTheEmptyText)
{
    TrainingSessionSamplesGraph graph(
        std::make_shared<const ChartRows>(), std::nullopt, "x", DateTime(), DateTime(), &registry);
    EXPECT_NE(graph.findChild<QWidget *>("samples_graph_empty"), nullptr);
    EXPECT_TRUE(graph.statistics().empty());
}

INSTANTIATE_TEST_SUITE_P(Themes, SamplesGraphTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) {
        return info.param ? std::string("dark") : std::string("light");
    });

} // namespace
} // namespace velmora
