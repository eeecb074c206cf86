// The pure rules of the sleep views: hypnogram minutes, statistics rows, texts, the clock-graph
// items of a night, and the sample chart's rows and means.
#include "sleep_views_fixture.h"
#include "support/in_each_language.h"

#include "views/sleep/widgets/clock_graph_sleep_adapter.h"
#include "views/sleep/widgets/sleep_view_rules.h"

namespace velmora::test {
namespace {

// Times are read as day and clock time in March 2024, so hm(4, 23, 0) is 4 March at 23:00:00; a
// night's evening is day 4 and its morning day 5.
DateTime hm(int day, int hour, int minute, int second = 0)
{
    return at(day, hour, minute, second);
}

// The points form a grid that starts at the first entry's own second and steps 60 seconds while it
// stays at or before the last entry. Each point takes the phase of the latest entry not later than
// itself.
TEST(SleepViewRules, hypnogram_minutes_take_the_latest_entry_at_or_before_them)
{
    struct Case
    {
        const char *name;
        PhaseSamples hypnogram;
        std::vector<SleepStageData> expected;
    };
    const auto L = SleepPhase::light, D = SleepPhase::deep, A = SleepPhase::awake,
               R = SleepPhase::rem;
    // Two rows carry the edge cases. With entries at 23:00, 23:05 and 23:07:30 the grid ends at
    // 23:07, so the awake entry gets no point. With a start at 23:00:17, the deep entry of
    // 23:02:40 first shows at 23:03:17, while the awake entry at 23:05:17 falls exactly on the
    // grid and counts.
    const Case cases[] = {
        {"empty", {}, {}},
        {"single entry", {{hm(4, 23, 0), L}}, {{hm(4, 23, 0), L}}},
        {"entries on minutes, the last off a minute step",
            {{hm(4, 23, 0), L}, {hm(4, 23, 5), D}, {hm(4, 23, 7, 30), A}},
            {{hm(4, 23, 0), L}, {hm(4, 23, 1), L}, {hm(4, 23, 2), L}, {hm(4, 23, 3), L},
                {hm(4, 23, 4), L}, {hm(4, 23, 5), D}, {hm(4, 23, 6), D}, {hm(4, 23, 7), D}}},
        // Garmin and Apple Health phases start at arbitrary seconds: each still shows from the
        // next minute step on.
        {"phases starting between minute steps",
            {{hm(4, 23, 0, 17), L}, {hm(4, 23, 2, 40), D}, {hm(4, 23, 4, 5), R},
                {hm(4, 23, 5, 17), A}},
            {{hm(4, 23, 0, 17), L}, {hm(4, 23, 1, 17), L}, {hm(4, 23, 2, 17), L},
                {hm(4, 23, 3, 17), D}, {hm(4, 23, 4, 17), R}, {hm(4, 23, 5, 17), A}}},
        {"across midnight", {{hm(4, 23, 59), D}, {hm(5, 0, 1), R}},
            {{hm(4, 23, 59), D}, {hm(5, 0, 0), D}, {hm(5, 0, 1), R}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(processHypnogramData(c.hypnogram), c.expected) << c.name;
}

// The bars are built from the minute points, not from the raw entries. Six points from 23:00 to
// 23:05 give light for three minutes and deep for three; the second deep entry at 23:05 adds no
// bar of its own.
TEST(SleepViewRules, hypnogram_bars_join_equal_minutes_and_the_axis_names_the_levels)
{
    const auto points = processHypnogramData({{hm(4, 23, 0), SleepPhase::light},
        {hm(4, 23, 3), SleepPhase::deep}, {hm(4, 23, 5), SleepPhase::deep}});
    // A bar ends one minute after its last point, which is why the deep bar reaches 23:06 although
    // the last entry is at 23:05.
    EXPECT_EQ(hypnogramBars(points),
        (std::vector<HypnogramBar> {{hm(4, 23, 0), hm(4, 23, 3), SleepPhase::light},
            {hm(4, 23, 3), hm(4, 23, 6), SleepPhase::deep}}));
    EXPECT_EQ(hypnogramAxisLabel(0), "Awake");
    EXPECT_EQ(hypnogramAxisLabel(1), "REM");
    EXPECT_EQ(hypnogramAxisLabel(2), "Light");
    EXPECT_EQ(hypnogramAxisLabel(3), "Deep");
    // Only whole levels carry a name; a tick between two levels must stay blank.
    EXPECT_EQ(hypnogramAxisLabel(1.5), "");
    EXPECT_EQ(hypnogramTrackballLabel({hm(5, 2, 15), SleepPhase::deep}), "Deep (02:15)");
    EXPECT_EQ(hypnogramStageColor(SleepPhase::awake), 0xFF9E9E9Eu);
    EXPECT_EQ(qAlpha(hypnogramStageColor(SleepPhase::deep)), 179);
}

// Cells run name, minimum, maximum, average, unit, and a missing value prints as a dash. Heart
// rate and HRV get a row as soon as one of their values is present, whereas breathing needs an
// average.
TEST(SleepViewRules, statistics_rows_with_and_without_breathing)
{
    struct Case
    {
        const char *name;
        // Changes a fresh Sleep, so whatever a case leaves alone keeps its default and counts as
        // not measured.
        std::function<void(Sleep &)> set;
        std::vector<StatisticRow> expected;
    };
    const Case cases[] = {
        {"nothing measured", [](Sleep &) {}, {}},
        {"heart-rate samples override the summary, zeros ignored",
            [](Sleep &s) {
                // These summary values must not reach the row, because usable samples take
                // precedence over them.
                s.hrAvg = 50;
                s.hrMax = 80;
                // The zero is skipped for the minimum as well as for the mean. The rest gives (48
                // + 52 + 61) / 3 = 53.67, shown as 53: this average is cut to a whole number, not
                // rounded.
                s.hrSamples
                    = {{hm(5, 1, 0), 0}, {hm(5, 1, 1), 48}, {hm(5, 1, 2), 52}, {hm(5, 1, 3), 61}};
            },
            {{"Heart Rate", "48", "61", "53", "bpm"}}},
        {"maximum only: average is a dash", [](Sleep &s) { s.hrMax = 70; },
            {{"Heart Rate", "-", "70", "-", "bpm"}}},
        {"HRV from its minimum alone", [](Sleep &s) { s.hrvMin = 20; },
            {{"HRV", "20", "-", "-", "ms"}}},
        {"breathing without average is left out",
            [](Sleep &s) {
                // A minimum and a maximum are not enough here, unlike the heart-rate case above
                // that gets its row from a maximum alone.
                s.breathingMin = 12.0;
                s.breathingMax = 16.0;
            },
            {}},
        {"breathing average, no minimum",
            [](Sleep &s) {
                s.breathingAvg = 14.62;
                s.breathingMax = 17.0;
            },
            {{"Breathing Rate", "-", "17.0", "14.6", "bpm"}}},
        {"all three in order",
            [](Sleep &s) {
                s.hrAvg = 55;
                s.hrvAvg = 40;
                s.breathingAvg = 15.0;
                // The samples replace the summary average of 15.0: without the zero, 14.0 and 15.0
                // average to 14.5.
                s.breathingSamples = {{hm(5, 1, 0), 14.0}, {hm(5, 1, 1), 0.0}, {hm(5, 1, 2), 15.0}};
            },
            {{"Heart Rate", "-", "-", "55", "bpm"}, {"HRV", "-", "-", "40", "ms"},
                {"Breathing Rate", "14.0", "15.0", "14.5", "bpm"}}},
    };
    for (const Case &c : cases) {
        Sleep s;
        c.set(s);
        EXPECT_EQ(statisticRowsFor(s), c.expected) << c.name;
        // The yes-or-no answer has to agree with the rows in each case, otherwise a view could
        // announce statistics and then have no row to show.
        EXPECT_EQ(hasStatistics(s), !c.expected.empty()) << c.name;
    }
}

// Sleep types turn underscores into spaces and keep only the first letter capital, whatever the
// case of the input. Durations drop leftover seconds: 3599 s is 59 min 59 s and reads "0h 59m".
TEST(SleepViewRules, texts_of_types_durations_and_card_numbers)
{
    EXPECT_EQ(mapSleepType("long_sleep"), "Long sleep");
    EXPECT_EQ(mapSleepType("rest"), "Rest");
    EXPECT_EQ(mapSleepType("LATE_NAP"), "Late nap");
    EXPECT_EQ(mapSleepType(""), "");
    EXPECT_EQ(sleepCardDuration(27000), "7h 30m");
    EXPECT_EQ(sleepCardDuration(3599), "0h 59m");
    EXPECT_EQ(sleepCardDuration(59), "0h 0m");
    // Card numbers round to the nearest whole number and print a zero as it is, while a statistic
    // cell treats zero and negative values as missing.
    EXPECT_EQ(sleepCardNumber(52.6), "53");
    EXPECT_EQ(sleepCardNumber(0), "0");
    EXPECT_EQ(statisticCell(int64_t(0)), "-");
    EXPECT_EQ(statisticCell(-1.0), "-");
}

// Heart-rate rows drop values of zero or below, so five samples leave 58, 61 and 63. Breathing
// rows keep a zero, and it pulls their mean down.
TEST(SleepViewRules, sample_chart_rows_means_and_labels)
{
    Sleep s;
    s.hrSamples = {{hm(5, 1, 0), 58}, {hm(5, 1, 1), 0}, {hm(5, 1, 2), -5}, {hm(5, 1, 3), 61},
        {hm(5, 1, 4), 63}};
    s.hrvSamples = {{hm(5, 1, 0), 40}, {hm(5, 1, 1), 45}};
    s.breathingSamples = {{hm(5, 1, 0), 14.2}, {hm(5, 1, 1), 15.0}, {hm(5, 1, 2), 0.0}};
    EXPECT_EQ(sleepChartRowsFor(s, "hr").size(), 3u);
    EXPECT_EQ(sleepChartRowsFor(s, "breathing").size(), 3u) << "a breathing rate of 0 is kept";
    EXPECT_TRUE(sleepChartRowsFor(s, "spo2").empty());
    // The mean is an optional that is empty when there are no rows, so it may be dereferenced here
    // only because the rows were shown to exist. 182 / 3 = 60.67 is rounded to 61; the HRV mean of
    // 42.5 goes up to 43.
    EXPECT_EQ(formatSleepChartMean("hr", *sleepChartMean(sleepChartRowsFor(s, "hr"))), "61 bpm");
    EXPECT_EQ(formatSleepChartMean("hrv", *sleepChartMean(sleepChartRowsFor(s, "hrv"))), "43 ms");
    // The decimal separator follows the interface language, so texts with a fraction are checked
    // under both. A variable such as "spo2" prints without a unit.
    test::inEachLanguage([](bool finnish) {
        EXPECT_EQ(formatSleepChartMean("breathing", 14.6), finnish ? "14,6 bpm" : "14.6 bpm");
        EXPECT_EQ(formatSleepChartMean("spo2", 96.24), finnish ? "96,2" : "96.2");
        EXPECT_EQ(statisticCell(14.26), finnish ? "14,3" : "14.3");
    });
    // The kept zero counts as a third row: (14.2 + 15.0 + 0.0) / 3, about 9.73.
    EXPECT_NEAR(*sleepChartMean(sleepChartRowsFor(s, "breathing")), 29.2 / 3, 1e-9);
    EXPECT_FALSE(sleepChartMean({}).has_value());
    // The result does not follow the order of the request, and breathing is absent because it was
    // not asked for, although it has samples.
    EXPECT_EQ(availableSleepChartVariables(s, {"hrv", "hr"}), (QStringList {"hr", "hrv"}));
    // Ten samples across three series fall on five distinct times; a time shared by several series
    // appears once.
    EXPECT_EQ(mergedSleepSampleTimes(s).size(), 5u);

    // The date is added only when the day differs from that of the second argument.
    EXPECT_EQ(sleepChartTimeLabel(hm(4, 23, 0), hm(4, 22, 59), "dd.MM.yyyy"), "23:00");
    EXPECT_EQ(sleepChartTimeLabel(hm(5, 1, 0), hm(4, 22, 59), "dd.MM.yyyy"), "05.03.2024 01:00");
    // A start between hours moves up to the next full hour, and an end that is itself a full hour
    // is included.
    EXPECT_EQ(wholeHoursBetween(hm(4, 22, 30), hm(5, 1, 0)),
        (std::vector<DateTime> {hm(4, 23, 0), hm(5, 0, 0), hm(5, 1, 0)}));
}

// Thinning must shrink a long series without losing a lone peak, the time order or the last row.
TEST(SleepViewRules, thinned_lines_keep_each_slice_extremes_in_time_order)
{
    std::vector<SleepChartRow> rows;
    // Values repeat from 0 to 9 with one spike of 500 at second 4321, which plain sampling at a
    // fixed stride could easily miss.
    for (int i = 0; i < 10000; ++i)
        rows.push_back({DateTime::fromSecondsSinceEpoch(i), i == 4321 ? 500.0 : double(i % 10)});
    const auto thin = thinSleepChartRows(rows, 100);
    // The bound allows three rows for each of the 100 slices and one more.
    EXPECT_LE(thin.size(), 301u);
    EXPECT_TRUE(std::is_sorted(
        thin.begin(), thin.end(), [](auto &a, auto &b) { return a.timestamp < b.timestamp; }));
    EXPECT_TRUE(std::any_of(thin.begin(), thin.end(), [](auto &r) { return r.value == 500.0; }));
    EXPECT_EQ(thin.back().timestamp, rows.back().timestamp);
    // A series of 50 rows is already short enough for 100 slices and keeps its full length.
    EXPECT_EQ(thinSleepChartRows({rows.begin(), rows.begin() + 50}, 100).size(), 50u);
}

// ---- Clock graph ----

struct RangeCase
{
    DateTime start;
    DateTime end;
    QString label;
    bool wraps;
};

// Compares ranges in order, field by field. A failed ASSERT leaves only this helper, so the
// calling test goes on with its next mode; the name tells which call failed.
void expectRanges(const std::vector<ClockGraphItem> &items, const std::vector<RangeCase> &expected,
    const char *name)
{
    // The sizes must match before the loop, because it indexes both vectors with the same i.
    ASSERT_EQ(items.size(), expected.size()) << name;
    for (size_t i = 0; i < items.size(); ++i) {
        // Yields null when the item holds another alternative, such as a point, so the next line
        // stops before the pointer is used.
        const auto *r = std::get_if<ClockGraphRange>(&items[i]);
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r->time, expected[i].start) << name << " " << i;
        EXPECT_EQ(r->endTime, expected[i].end) << name << " " << i;
        EXPECT_EQ(r->label, expected[i].label) << name << " " << i;
        EXPECT_EQ(r->wrapsAround, expected[i].wraps) << name << " " << i;
        EXPECT_FALSE(r->intensity.has_value());
    }
}

// Each range runs from its entry to the next one. The deep range from 23:30 to 00:10 crosses
// midnight and is the only one that wraps.
TEST(ClockGraphSleepAdapter, ranges_of_a_night_that_crosses_midnight)
{
    Sleep s;
    s.startTime = hm(4, 23, 0);
    // Closes the last phase: no entry follows the awake one of 00:40, so its range ends here at
    // 00:45.
    s.endTime = hm(5, 0, 45);
    s.hypnogram = {{hm(4, 23, 0), SleepPhase::light}, {hm(4, 23, 30), SleepPhase::deep},
        {hm(5, 0, 10), SleepPhase::light}, {hm(5, 0, 40), SleepPhase::awake}};
    const QString light = "Light Sleep", deep = "Deep Sleep", awake = "Awake";
    expectRanges(ClockGraphSleepAdapter::fromSleep(s, ClockGraphViewMode::sleepPhases),
        {{hm(4, 23, 0), hm(4, 23, 30), light, false}, {hm(4, 23, 30), hm(5, 0, 10), deep, true},
            {hm(5, 0, 10), hm(5, 0, 40), light, false}, {hm(5, 0, 40), hm(5, 0, 45), awake, false}},
        "phases");
    expectRanges(ClockGraphSleepAdapter::fromSleep(s, ClockGraphViewMode::deepSleep),
        {{hm(4, 23, 30), hm(5, 0, 10), deep, true}}, "deep");
    expectRanges(ClockGraphSleepAdapter::fromSleep(s, ClockGraphViewMode::sleepDisruptions),
        {{hm(5, 0, 40), hm(5, 0, 45), awake, false}}, "awake");
    // A single-phase mode filters the ranges without joining them, so the two light stretches stay
    // separate.
    expectRanges(ClockGraphSleepAdapter::fromSleep(s, ClockGraphViewMode::lightSleep),
        {{hm(4, 23, 0), hm(4, 23, 30), light, false}, {hm(5, 0, 10), hm(5, 0, 40), light, false}},
        "light");
    EXPECT_TRUE(ClockGraphSleepAdapter::fromSleep(s, ClockGraphViewMode::remSleep).empty());
    // auto makes a copy of the range, which is needed because the returned vector is gone once
    // this statement ends.
    const auto deepRange = std::get<ClockGraphRange>(
        ClockGraphSleepAdapter::fromSleep(s, ClockGraphViewMode::deepSleep)[0]);
    EXPECT_EQ(deepRange.color, 0xFF1E40AFu);
}

// A range wraps when it passes midnight and lasts fewer than 12 whole hours. 20:30 to 08:00 is
// 11.5 h, counted as 11, and wraps; 20:00 to 08:00 is 12 and does not. The month-end row guards
// against comparing bare day numbers, where 31 to 1 would look like going back.
TEST(ClockGraphSleepAdapter, wrap_rule_at_twelve_hours_and_month_ends)
{
    struct Case
    {
        DateTime start, end;
        bool wraps;
    };
    const Case cases[] = {
        {DateTime::local(2024, 3, 4, 20, 0), DateTime::local(2024, 3, 5, 8, 0), false}, // 12 h
        {DateTime::local(2024, 3, 4, 20, 30), DateTime::local(2024, 3, 5, 8, 0),
            true}, // 11 whole hours
        {DateTime::local(2024, 3, 31, 23, 0), DateTime::local(2024, 4, 1, 1, 0), true},
        {DateTime::local(2024, 3, 5, 1, 0), DateTime::local(2024, 3, 5, 3, 0), false},
    };
    for (const Case &c : cases) {
        Sleep s;
        // The awake entry serves only to end the deep range at c.end; start and end times of the
        // night are not needed for it.
        s.hypnogram = {{c.start, SleepPhase::deep}, {c.end, SleepPhase::awake}};
        const auto items = ClockGraphSleepAdapter::fromSleep(s, ClockGraphViewMode::deepSleep);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(std::get<ClockGraphRange>(items[0]).wrapsAround, c.wraps)
            << c.start.toString().toStdString();
    }
}

// The points come from the night's start and end times, so they exist without any phases, while
// the phase mode has nothing to draw.
TEST(ClockGraphSleepAdapter, start_and_end_points_without_a_hypnogram)
{
    Sleep s;
    s.startTime = hm(4, 23, 10);
    s.endTime = hm(5, 6, 50);
    const auto both = ClockGraphSleepAdapter::fromSleep(s, ClockGraphViewMode::sleepStartAndEnd);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(
        std::get<ClockGraphPoint>(both[0]), (ClockGraphPoint {hm(4, 23, 10), 0xFF2196F3, "Start"}));
    EXPECT_EQ(
        std::get<ClockGraphPoint>(both[1]), (ClockGraphPoint {hm(5, 6, 50), 0xFFFF9800, "End"}));
    EXPECT_EQ(ClockGraphSleepAdapter::fromSleep(s, ClockGraphViewMode::sleepStartTime).size(), 1u);
    EXPECT_EQ(ClockGraphSleepAdapter::fromSleep(s, ClockGraphViewMode::sleepEndTime).size(), 1u);
    EXPECT_TRUE(ClockGraphSleepAdapter::fromSleep(s, ClockGraphViewMode::sleepPhases).empty());
    // The clock's legend names the points in the interface's language.
    test::inEachLanguage([&](bool fi) {
        // The items are built again inside the callback because the label text is fixed when the
        // adapter runs; those made earlier would keep their old language.
        const auto named
            = ClockGraphSleepAdapter::fromSleep(s, ClockGraphViewMode::sleepStartAndEnd);
        ASSERT_EQ(named.size(), 2u);
        EXPECT_EQ(std::get<ClockGraphPoint>(named[0]).label, fi ? "Alku" : "Start");
        EXPECT_EQ(std::get<ClockGraphPoint>(named[1]).label, fi ? "Loppu" : "End");
    });
}

} // namespace
} // namespace velmora::test

#include "core/foundation/l10n/app_localizations.h"
#include "views/sleep/screens/details/open_sleep_details.h"

namespace velmora::test {
namespace {

// The date form puts a translated prefix before the text it is given, while the row form prints
// the night's date with time and milliseconds.
TEST(SleepDetailsTitles, english_and_finnish_prefixes_and_the_row_form)
{
    EXPECT_EQ(sleepDetailsTitleForDate("05.03.2024"), "Sleep 05.03.2024");
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    EXPECT_EQ(sleepDetailsTitleForDate("05.03.2024"), "Uni 05.03.2024");
    // The current language is shared state, so it goes back to English for the expectation below
    // and for tests that run later in the same process.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
    Sleep s;
    s.date = DateTime::local(2024, 3, 5);
    EXPECT_EQ(sleepDetailsTitleForRow(s), "Sleep 2024-03-05 00:00:00.000");
}

} // namespace
} // namespace velmora::test
