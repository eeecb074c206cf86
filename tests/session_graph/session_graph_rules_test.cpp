/*
 * Checks the free functions behind the session graph: turning a session into chart rows, choosing
 * variables, formatting texts, computing statistics and building the bands, badges, tooltips and
 * zoom ranges. No widget is created; inputs are small sessions or hand-made rows, and results are
 * compared as plain values. Times count from t0(), so a row's second is also its elapsed time.
 * Many tests walk a table of cases, where a new rule is best added as another entry.
 */
#include "session_graph_fixture.h"
#include "views/session_graph/graph/session_graph_rules.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace session_graph;

DateTime t0()
{
    return DateTime::local(2024, 5, 1, 14, 0, 0);
}

// Values go by position: heart rate, speed, pace, power, cadence, distance, altitude. A shorter
// list leaves the rest empty, so {142.0} sets heart rate alone.
ChartRow row(int second, std::array<std::optional<double>, 7> values, int lap = 0)
{
    return ChartRow {t0().add(Duration::seconds(second)), values, lap};
}

TEST(SessionGraphRows, OneRowPerLapTimeSortedAndTakenUnchanged)
{
    TrainingSession session
        = test::smallSession({.laps = 2, .secondsPerLap = 3, .pace = true}, t0());
    // A time present in both laps gives two rows.
    Lap &second = session.sessions[0].laps[1];
    // The reference reaches into the session, so this adds a sample to lap 1 at the very first
    // second of lap 0. Two laps of three samples plus this one make the seven rows expected below.
    second.hrSamples[t0()] = int64_t(99);
    const ChartRows rows = prepareChartData(session);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].timestamp, t0());
    EXPECT_EQ(rows[0].lapIndex, 0);
    // Equal times keep lap order, so lap 0 comes first. The extra row holds only what its own lap
    // recorded at that time: a heart rate and no speed.
    EXPECT_EQ(rows[1].timestamp, t0());
    EXPECT_EQ(rows[1].lapIndex, 1);
    EXPECT_EQ(rows[1].value("hr"), 99.0);
    EXPECT_FALSE(rows[1].value("speed").has_value());
    // Pace is the stored sample, never derived from speed.
    EXPECT_DOUBLE_EQ(*rows[0].value("pace"), 60.0 / *rows[0].value("speed"));
    // The comparison is strict, so the two rows with the same time still count as sorted.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
        [](const ChartRow &a, const ChartRow &b) { return a.timestamp.isBefore(b.timestamp); }));
}

TEST(SessionGraphRows, AvailableVariablesAndDefaultSelection)
{
    struct Case
    {
        test::SmallSessionShape shape;
        QStringList available;
        QStringList unselected;
        bool speedRight;
    };
    // Heart rate and speed are on by default in the shape, so a case without them has to switch
    // them off. The second case shows that the default selection may be empty: power and cadence
    // are both available and both start unselected.
    const Case cases[] = {
        {{.hr = true, .speed = false}, {"hr"}, {}, false},
        {{.hr = false, .speed = false, .power = true, .cadence = true}, {"power", "cadence"},
            {"power", "cadence"}, false},
        {{.hr = true, .speed = true, .altitude = true}, {"hr", "speed", "altitude"}, {"altitude"},
            true},
    };
    for (const Case &c : cases) {
        const QStringList available = availableVariables(test::smallSession(c.shape, t0()));
        EXPECT_EQ(available, c.available);
        const DefaultSelection d = defaultSelection(available);
        EXPECT_EQ(d.unselected, c.unselected);
        EXPECT_EQ(d.speedOnRight, c.speedRight);
    }
}

TEST(SessionGraphRules, HeightsIntervalsAndTexts)
{
    // 200 is the floor, so a count of zero gets the same height as one. With the flag off the
    // count does not matter here: seven still gives 400.
    EXPECT_EQ(mainGraphHeight(true, 5), 800);
    EXPECT_EQ(mainGraphHeight(true, 1), 200);
    EXPECT_EQ(mainGraphHeight(true, 0), 200);
    EXPECT_EQ(mainGraphHeight(false, 7), 400);
    // The upper limits are inclusive, so each pair of neighbours sits on either side of a step: 30
    // minutes still gets 1, and 31 gets 5.
    const std::pair<int, int> intervals[]
        = {{30, 1}, {31, 5}, {120, 5}, {121, 10}, {240, 10}, {241, 15}};
    for (auto [minutes, interval] : intervals)
        EXPECT_EQ(xAxisIntervalMinutes(t0(), t0().add(Duration::minutes(minutes))), interval)
            << minutes;
    // Without rows there is no time span to measure, and the smallest interval is used.
    EXPECT_EQ(xAxisIntervalMinutes(ChartRows {}), 1);

    const DateTime start = DateTime::local(2024, 5, 1, 12, 57, 3);
    const DateTime t = DateTime::local(2024, 5, 1, 14, 32, 10);
    // From 12:57:03 to 14:32:10 is 1 h 35 min 7 s. Minutes are not carried into hours here, hence
    // 95:07, unlike elapsedText().
    EXPECT_EQ(timeAxisLabel(t, start, false), "95:07 (14:32:10)");
    EXPECT_EQ(timeAxisLabel(t, start, true), "95:07");
    EXPECT_EQ(elapsedText(Duration::seconds(3725)), "01:02:05");
    // Hours grow past two digits instead of wrapping into days.
    EXPECT_EQ(elapsedText(Duration::hours(100)), "100:00:00");
    EXPECT_EQ(paceText(5.1), "5:06");
    // 0.999 of a minute is 59.94 s, which rounds to 60 and has to carry into the minutes; without
    // the carry the text would read 5:60.
    EXPECT_EQ(paceText(5.999), "6:00");
    EXPECT_EQ(formatSamplesTooltipValue("pace", 4.999), "5:00/km");
    EXPECT_EQ(formatSamplesTooltipValue("pace", 6.25), "6:15/km");
    EXPECT_EQ(formatSamplesTooltipValue("distance", 12345.6), "12.35 km");
    EXPECT_EQ(formatSamplesTooltipValue("hr", 142.5), "143 bpm");
    EXPECT_EQ(menuVariableLabel("hr"), "Hr");
    EXPECT_EQ(variableDisplayName("temperature"), "Temperature");
    // An unknown key comes back unchanged, not capitalised.
    EXPECT_EQ(variableDisplayName("vo2"), "vo2");
    EXPECT_EQ(axisTitle("speed"), "Speed (km/h)");
    EXPECT_EQ(zoomEntryText(1.0), "Zoom: 100%");
    EXPECT_EQ(zoomEntryText(1.5), "Zoom: 150%");
}

TEST(SessionGraphRules, SelectedRowsAreStrictlyInside)
{
    ChartRows rows;
    for (int s = 0; s < 10; ++s)
        rows.push_back(row(s, {double(s)}));
    // Both border rows are left out. The result is a half-open index range, so {3, 5} means rows 3
    // and 4.
    const auto [first, last] = rowsStrictlyInside(rows, rows[2].timestamp, rows[5].timestamp);
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(last, 5u);
    const auto [f2, l2] = rowsStrictlyInside(rows, rows[4].timestamp, rows[4].timestamp);
    EXPECT_EQ(f2, l2); // a click: nothing inside
    EXPECT_EQ(nearestRowIndex(rows, rows[3].timestamp.add(Duration::milliseconds(400))), 3u);
    EXPECT_EQ(nearestRowIndex(rows, rows[3].timestamp.add(Duration::milliseconds(600))), 4u);
    // A time before the first row is held at index 0.
    EXPECT_EQ(nearestRowIndex(rows, t0().subtract(Duration::hours(1))), 0u);
}

TEST(SessionGraphRules, StatisticsFollowTheTable)
{
    using V = std::array<std::optional<double>, 7>;
    struct Case
    {
        const char *name;
        std::vector<V> values;
        QStringList variables;
        Statistics expected;
    };
    // Empty filler that moves a value to its variable's position; {n, n, 5.0} is a pace of 5.0
    // with neither heart rate nor speed.
    const std::optional<double> n;
    // Rounding is part of what is checked. The heart rates average 150.5 and show 151, and the
    // paces average 5.25 minutes and show 5:15. The best pace is the smallest number. Distance is
    // last minus first value, 3500 - 1000 = 2500 m, and the row between them without a value is
    // passed over.
    const Case cases[] = {
        {"hr halves round up", {V {150.0}, V {151.0}}, {"hr"},
            {{"Avg HR", "151", "bpm"}, {"Max HR", "151", "bpm"}, {"Min HR", "150", "bpm"}}},
        {"pace as minutes", {V {n, n, 5.0}, V {n, n, 5.5}}, {"pace"},
            {{"Avg Pace", "5:15", "min/km"}, {"Best Pace", "5:00", "min/km"}}},
        {"distance first to last", {V {n, n, n, n, n, 1000.0}, V {}, V {n, n, n, n, n, 3500.0}},
            {"distance"}, {{"Distance", "2.50", "km"}}},
        {"speed one decimal", {V {n, 12.0}, V {n, 14.0}}, {"speed"},
            {{"Avg Speed", "13.0", "km/h"}, {"Max Speed", "14.0", "km/h"}}},
        {"unselected hr adds nothing", {V {150.0, 12.0}}, {"speed"},
            {{"Avg Speed", "12.0", "km/h"}, {"Max Speed", "12.0", "km/h"}}},
        {"no variable", {V {150.0}}, {}, {}},
        {"power, cadence, altitude",
            {V {n, n, n, 200.4, 80.5, n, 10.0}, V {n, n, n, 301.0, 90.0, n, 20.5}},
            {"power", "cadence", "altitude"},
            {{"Avg Power", "251", "W"}, {"Max Power", "301", "W"}, {"Avg Cadence", "85", "rpm"},
                {"Max Cadence", "90", "rpm"}, {"Avg Altitude", "15", "m"},
                {"Max Altitude", "21", "m"}, {"Min Altitude", "10", "m"}}},
    };
    for (const Case &c : cases) {
        ChartRows rows;
        for (size_t i = 0; i < c.values.size(); ++i)
            rows.push_back(row(int(i), c.values[i]));
        Statistics expected = c.expected;
        // The duration comes last in every case, even with no variable selected. It follows the
        // argument, 3909 s, and not the times of the rows.
        expected.push_back({"Duration", "01:05:09", ""});
        EXPECT_EQ(sampleStatistics(rows, c.variables, Duration::seconds(3909)), expected) << c.name;
    }
    // No rows means no entries at all, so the duration is dropped as well.
    EXPECT_TRUE(sampleStatistics({}, {"hr"}, Duration::seconds(5)).empty());
}

TEST(SessionGraphBands, LapsTrimAndSelection)
{
    TrainingSession session = test::smallSession({.laps = 10, .secondsPerLap = 60}, t0());
    // Eight colours for ten laps, so that the palette has to wrap: lap index 8 takes colour 0
    // again and index 9 takes colour 1.
    const std::vector<QColor> palette {
        Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::gray, Qt::black};
    const auto laps = lapBands(session, palette);
    ASSERT_EQ(laps.size(), 10u);
    // A band whose start equals its end marks a single moment, the start of the lap.
    EXPECT_EQ(laps[0].start, laps[0].end);
    EXPECT_EQ(laps[8].fill.rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(laps[9].fill.rgb(), QColor(Qt::green).rgb());
    // rgb() ignores transparency, so the alpha of the fill needs its own check.
    EXPECT_NEAR(laps[9].fill.alphaF(), 0.5, 0.01);
    const auto labels = lapLabels(session, palette);
    EXPECT_EQ(labels[2].text, "Lap 3");

    const QColor primary(0xFF1976D2);
    // One bound alone is not a trim; with the end absent, neither bands nor lines are made.
    EXPECT_TRUE(trimBands(session, t0(), std::nullopt, primary).empty());
    EXPECT_TRUE(trimLines(t0(), std::nullopt).empty());
    // Trimming to the exact bounds of the session cuts nothing off, yet both bands are returned,
    // each with zero width.
    const auto whole = trimBands(
        session, session.getLaps().front()->startTime, session.getLaps().back()->endTime, primary);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].start, whole[0].end);
    EXPECT_EQ(whole[1].start, whole[1].end);
    // A selection without length still gives a band, and its border of 1 is what keeps it visible.
    const auto selection = selectionBands(t0(), t0(), primary);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_DOUBLE_EQ(selection[0].borderWidth, 1);
}

TEST(SessionGraphBands, BadgesThatWouldOverlapAKeptOneAreSkipped)
{
    using Spans = std::vector<std::pair<double, double>>;
    struct Case
    {
        const char *name;
        Spans spans;
        double gap;
        std::vector<std::size_t> kept;
    };
    // Spans are taken from left to right, and one is kept if it starts at least the gap after the
    // end of the last kept one. In the dense strip, 44 is 4 past the end at 40 and is kept; 60 and
    // 80 lie before the new end at 84; 100 is kept again.
    const Case cases[] {
        {"none", {}, 2, {}},
        {"apart", {{0, 40}, {50, 90}, {100, 140}}, 2, {0, 1, 2}},
        {"touching within the gap", {{0, 40}, {41, 81}, {90, 130}}, 2, {0, 2}},
        {"exactly the gap", {{0, 40}, {42, 82}}, 2, {0, 1}},
        // Dense laps: every other one, then every third as they crowd in.
        {"dense strip", {{0, 40}, {20, 60}, {44, 84}, {60, 100}, {80, 120}, {100, 140}}, 2,
            {0, 2, 5}},
        // A skipped badge does not block the next: only kept ones count.
        {"skip does not block", {{0, 40}, {30, 70}, {45, 85}}, 2, {0, 2}},
        {"same place", {{10, 50}, {10, 50}, {10, 50}}, 0, {0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(spacedBadges(c.spans, c.gap), c.kept) << c.name;
}

TEST(SessionGraphBands, ZonesAndThresholds)
{
    AthleteSettings settings = AthleteSettings::defaultSettings();
    // The defaults bring five heart-rate zones, so this sixth one checks that a further zone still
    // gets a colour of its own.
    settings.heartRateZones.push_back(makeZone<HeartRateZone>("Zone 6", 181, 200));
    const auto hr = heartRateZoneBands(&settings);
    ASSERT_EQ(hr.size(), 6u);
    EXPECT_EQ(hr[0].fill.rgb(), QColor::fromRgba(0xFFF8B195).rgb());
    EXPECT_EQ(hr[5].fill.rgb(), QColor::fromRgba(0xFF9E9E9E).rgb());
    EXPECT_NEAR(hr[5].fill.alphaF(), 0.2, 0.01);
    EXPECT_EQ(paceAxisMaximum(&settings), 21); // metric zones end at 0.1
    settings.paceZones = AthleteSettings::getDefaultPaceZones(SpeedUnit::miles);
    EXPECT_EQ(paceAxisMaximum(&settings), 28);
    EXPECT_EQ(paceAxisMaximum(nullptr), 20);

    {
        const std::vector<ThresholdLine> lines {
            {"a", "LT", 170, 0xFFEF4444, "hr", false, LineStyle::dashed},
            {"b", "Dot", 160, 0xFF3B82F6, "hr", false, LineStyle::dotted}};
        const auto bands = thresholdBands(lines);
        ASSERT_EQ(bands.size(), 2u);
        EXPECT_EQ(bands[0].dash, (QVector<qreal> {5, 5}));
        EXPECT_EQ(bands[1].dash, (QVector<qreal> {2, 2}));
        EXPECT_DOUBLE_EQ(bands[0].start, bands[0].end);
        // The lambda returns a reference, so the empty list has to be static; a plain local would
        // be gone before the caller could read it.
        auto threshold = [&](const QString &key) -> const std::vector<ThresholdLine> & {
            static const std::vector<ThresholdLine> none;
            return key == u"hr" ? lines : none;
        };
        // The inputs point at the settings and the optimal zone instead of owning them, so both
        // must stay alive while the bands are built.
        ZoneInputs inputs;
        inputs.settings = &settings;
        OptimalZoneResult optimal {140, 150};
        inputs.optimalZone = &optimal;
        inputs.showOptimalHRZone = true;
        inputs.showThresholdLines = true;
        // Stacked heart-rate chart: heart-rate zones off, optimal on: the band and the lines.
        EXPECT_EQ(multiChartZoneBands(inputs, "hr", threshold).size(), 3u);
        // Pace zones off: the pace chart shows neither zones nor its lines.
        EXPECT_TRUE(multiChartZoneBands(inputs, "pace", threshold).empty());
        inputs.showHRZones = true;
        // Six heart-rate zones, the optimal zone and two threshold lines make nine; speed adds
        // nothing because the lookup finds no lines for it.
        EXPECT_EQ(singleChartZoneBands(inputs, {"hr", "speed"}, threshold).size(), 6u + 1u + 2u);
    }
}

TEST(SessionGraphRules, TooltipsAndZoomRanges)
{
    // 95 * 60 + 7 = 5707 s, shown as 01:35:07. Lap index 2 is shown as "Lap 3" and takes the third
    // colour.
    const ChartRow r = row(95 * 60 + 7, {142.0, std::nullopt, 5.27}, 2);
    const std::vector<QColor> laps {Qt::red, Qt::green, Qt::blue};
    const Tooltip single = singleChartTooltip(r, {"hr", "power", "pace"}, t0(), laps);
    ASSERT_EQ(single.size(), 5u);
    EXPECT_EQ(single[0].label, "Lap 3");
    EXPECT_EQ(single[0].color->rgb(), QColor(Qt::blue).rgb());
    EXPECT_EQ(single[1].label, "01:35:07");
    EXPECT_EQ(single[3].value, "142.0");
    EXPECT_EQ(single[4].value, "5.3"); // power is null: no line
    // The small chart treats a missing value differently: it keeps the line and writes N/A with
    // the unit.
    const Tooltip mini = miniChartTooltip(r, {"hr", "speed"});
    EXPECT_EQ(mini[1].value, "142.0 bpm");
    EXPECT_EQ(mini[2].value, "N/A km/h");

    // Zooming keeps the middle of the current range: 100 / 1.5 is about 66.7, spread evenly around
    // 50.
    const auto [lo, hi] = zoomedRange(0, 100, 0, 100, 1.5);
    EXPECT_NEAR(hi - lo, 100 / 1.5, 1e-9);
    EXPECT_NEAR((lo + hi) / 2, 50, 1e-9);
    // The middle is 95 and the new width 50, so the range would reach 120 without the limit.
    const auto edge = zoomedRange(0, 100, 90, 100, 2);
    EXPECT_DOUBLE_EQ(edge.second, 100); // held inside the session
    // At level 1.0 the full range returns, wherever the current one was.
    EXPECT_EQ(zoomedRange(0, 100, 20, 30, 1.0), std::make_pair(0.0, 100.0));
    EXPECT_DOUBLE_EQ(clampZoomLevel(20), 10);
}

} // namespace
} // namespace velmora
