/*
 * Checks the two notifiers behind the graph, one for the dragged time selection and one for the
 * chosen metrics, zones and threshold lines, along with the validation and naming helpers for
 * thresholds. Signal counts matter as much as the state: a spy on changed() shows which calls
 * announce something and which are ignored. The counts add up through a test unless the spy is
 * cleared, so moving or adding a call shifts the numbers that follow.
 */
#include "views/session_graph/controller/session_selection_notifier.h"
#include "views/session_graph/graph/graph_settings_notifier.h"
#include "views/session_graph/graph/graph_utils.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora {
namespace {

DateTime at(int h, int m, int s = 0)
{
    return DateTime::local(2024, 5, 1, h, m, s);
}

TEST(SessionSelectionNotifier, DragBackwardsEndsInOrderAndUpdateNeedsAStart)
{
    SessionSelectionNotifier selection;
    QSignalSpy spy(&selection, &SessionSelectionNotifier::changed);
    // Without a start there is nothing to extend, so the call is ignored and stays silent.
    selection.updateSelection(at(10, 0));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(selection.hasSelection());

    selection.startSelection(at(10, 5));
    EXPECT_TRUE(selection.isSelecting());
    // The end is set together with the start, so a press without a drag is already a complete
    // selection of zero length.
    EXPECT_EQ(*selection.selectionEnd(), at(10, 5));
    selection.updateSelection(at(10, 2));
    EXPECT_EQ(*selection.selectionStart(), at(10, 5)); // reversed while dragging
    selection.endSelection();
    EXPECT_FALSE(selection.isSelecting());
    // Ending the drag swaps the two times. Until then, the start stays at the pressed point and
    // may be later than the end.
    EXPECT_EQ(*selection.selectionStart(), at(10, 2));
    EXPECT_EQ(*selection.selectionEnd(), at(10, 5));
    // Start, update and end each announce once; the early update added nothing.
    EXPECT_EQ(spy.count(), 3);

    selection.clearSelection();
    EXPECT_FALSE(selection.selectionStart().has_value());
    selection.endSelection(); // nothing selected: still announced
    EXPECT_EQ(spy.count(), 5);
    EXPECT_FALSE(selection.hasSelection());
}

TEST(SessionSelectionNotifier, ZeroLengthSelectionStaysEqual)
{
    SessionSelectionNotifier selection;
    selection.startSelection(at(9, 0));
    selection.endSelection();
    EXPECT_EQ(*selection.selectionStart(), *selection.selectionEnd());
}

class GraphSettingsNotifierTest : public ::testing::Test
{
protected:
    // Has to be declared before the spy, because members are built in this order and the spy
    // connects to the notifier.
    GraphSettingsNotifier notifier {{"hr", "speed", "pace", "power"}};
    QSignalSpy spy {&notifier, &GraphSettingsNotifier::changed};
};

TEST_F(GraphSettingsNotifierTest, LastSelectedMetricStaysOutsideMultipleMode)
{
    notifier.setUnselectedMetrics({"speed", "pace", "power"});
    spy.clear();
    // Heart rate is the last metric selected, so switching it off is refused without a signal. In
    // multiple mode the same call goes through and leaves nothing selected.
    notifier.toggleVariable("hr");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(notifier.selectedMetrics(), QStringList {"hr"});
    notifier.toggleMultiGraphMode(true);
    notifier.toggleVariable("hr");
    EXPECT_TRUE(notifier.selectedMetrics().isEmpty());
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(GraphSettingsNotifierTest, ZoneOverlaysFollowTheirMetric)
{
    notifier.setUnselectedMetrics({"pace", "power"});
    notifier.toggleHRZones(true);
    notifier.toggleOptimalHRZone(true);
    notifier.toggleVariable("hr"); // speed still selected
    // The heart-rate zones go off with their metric, but the optimal zone is independent and
    // stays. Selecting heart rate again does not bring the zones back.
    EXPECT_FALSE(notifier.showHRZones());
    EXPECT_TRUE(notifier.showOptimalHRZone());
    notifier.toggleVariable("hr");
    EXPECT_FALSE(notifier.showHRZones());

    notifier.togglePowerZones(true); // selects power
    EXPECT_TRUE(notifier.isSelected("power"));
    // Switching zones on selects the metric, but the reverse does not hold: switching them off
    // leaves it selected.
    notifier.togglePowerZones(false);
    EXPECT_TRUE(notifier.isSelected("power"));
    notifier.togglePaceZones(true);
    notifier.toggleVariable("pace");
    EXPECT_FALSE(notifier.showPaceZones());
}

TEST_F(GraphSettingsNotifierTest, AvailableMetricsKeepTheSwitchedOffSet)
{
    notifier.setUnselectedMetrics({"power"});
    // Power leaves the available metrics and returns. Its switched-off state must survive the gap,
    // or it would come back selected.
    notifier.setAvailableMetrics({"hr"});
    notifier.setAvailableMetrics({"hr", "power"});
    EXPECT_FALSE(notifier.isSelected("power"));
    EXPECT_EQ(notifier.unselectedMetrics(), QStringList {"power"});
}

TEST_F(GraphSettingsNotifierTest, ThresholdCacheIsEmptiedByEveryChange)
{
    // Asking before any line exists makes sure that an empty answer remembered from here would be
    // noticed after the add.
    EXPECT_TRUE(notifier.getThresholdsForVariable("power").empty());
    notifier.addThresholdLine({"a", "FTP", 250, 0xFFEF4444, "power"});
    // Ids are not forced to be unique. An update changes the first match only, whereas a removal
    // takes every line with that id.
    notifier.addThresholdLine({"a", "dup", 260, 0xFFEF4444, "power"});
    ASSERT_EQ(notifier.getThresholdsForVariable("power").size(), 2u);
    spy.clear();
    notifier.updateThresholdLine({"missing", "x", 1, 0, "power"});
    EXPECT_EQ(spy.count(), 0);
    notifier.updateThresholdLine({"a", "FTP2", 255, 0, "power"});
    EXPECT_EQ(notifier.getThresholdsForVariable("power")[0].label, "FTP2");
    EXPECT_EQ(notifier.getThresholdsForVariable("power")[1].label, "dup");
    notifier.removeThresholdLine("missing");
    // A removal announces even when no line matches, unlike an update: one signal from the real
    // update and one from this call.
    EXPECT_EQ(spy.count(), 2);
    notifier.removeThresholdLine("a");
    EXPECT_TRUE(notifier.getThresholdsForVariable("power").empty());
}

TEST(ThresholdValueValidation, Rules)
{
    struct Case
    {
        const char *text;
        const char *metric;
        std::optional<QString> error;
    };
    // Limits are inclusive, so 0 and 300 pass for heart rate and 300.5 does not. Altitude may go
    // below zero, down to -500. A metric without a range of its own, such as vo2, only refuses
    // negative numbers.
    const Case cases[] = {
        {"", "hr", QStringLiteral("Please enter a value")},
        {".", "hr", QStringLiteral("Please enter a valid number")},
        {"300", "hr", std::nullopt},
        {"0", "hr", std::nullopt},
        {"300.5", "hr", QStringLiteral("Value must be between 0.0 and 300.0")},
        {"5001", "power", QStringLiteral("Value must be between 0.0 and 5000.0")},
        {"20", "pace", std::nullopt},
        {"-501", "altitude", QStringLiteral("Value must be between -500.0 and 10000.0")},
        {"-1", "vo2", QStringLiteral("Value cannot be negative")},
        {"12345", "vo2", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GraphUtils::validateThresholdValue(c.text, c.metric), c.error)
            << c.text << " " << c.metric;
}

TEST(ThresholdValueValidation, NamesAndPresets)
{
    EXPECT_EQ(GraphUtils::formatVariableName("hr"), "Heart Rate");
    // An unknown name gets a capital first letter here.
    EXPECT_EQ(GraphUtils::formatVariableName("vo2"), "Vo2");
    EXPECT_EQ(GraphUtils::formatVariableName(""), "");
    EXPECT_EQ(thresholdLinePresets("hr").size(), 4u);
    EXPECT_TRUE(thresholdLinePresets("cadence").empty());
    // Whole numbers keep one decimal, and further decimals are not cut off.
    EXPECT_EQ(realText(250), "250.0");
    EXPECT_EQ(realText(5.25), "5.25");
}

} // namespace
} // namespace velmora
