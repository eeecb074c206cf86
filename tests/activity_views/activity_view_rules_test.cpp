// The pure rules of the activity and readiness views: factor bands, the minute series of the
// activity class strip, class names and colours, elapsed times and the texts of the details view.
#include "core/foundation/l10n/app_localizations.h"
#include "views/activity/activity/activity_class_graph_rules.h"
#include "views/activity/activity/activity_view_rules.h"
#include "views/activity/wellness/readiness_widget_rules.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Builds a local time on one fixed June day, so the cases below can name hours and minutes alone.
// The rules under test print and tick in local time, which is why the date is not made in UTC.
DateTime at(int h, int m, int s = 0)
{
    return DateTime::fromLocalDate(QDate(2024, 6, 15), QTime(h, m, s));
}

// The cases come in pairs on either side of a band edge: 80 is still green and 79 yellow, 60
// yellow and 59 orange, 40 orange and 39 red. The lower edge therefore belongs to the better band.
// The fill is the factor over 100, so 79 fills 0.79.
TEST(ReadinessWidgetRules, factor_bands_and_fill)
{
    struct Case
    {
        int factor;
        QRgb color;
        double fill;
    };
    for (const Case &c : {Case {100, 0xFF4CAF50, 1.0}, Case {80, 0xFF4CAF50, 0.8},
             Case {79, 0xFFFFEB3B, 0.79}, Case {60, 0xFFFFEB3B, 0.6}, Case {59, 0xFFFF9800, 0.59},
             Case {40, 0xFFFF9800, 0.4}, Case {39, 0xFFF44336, 0.39}, Case {0, 0xFFF44336, 0.0}}) {
        EXPECT_EQ(readinessFactorColor(c.factor).rgba(), c.color) << c.factor;
        EXPECT_DOUBLE_EQ(readinessFactorFill(c.factor), c.fill) << c.factor;
    }
    // A missing factor reads as a dash and not as 0, because 0 is itself a valid factor with a
    // band and an empty bar.
    EXPECT_EQ(readinessFactorText(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(readinessFactorText(72), QStringLiteral("72"));
}

TEST(ReadinessWidgetRules, the_note_shows_below_half_confidence_and_only_the_first_insight_shows)
{
    ReadinessScore s;
    // The limit is strict: exactly 0.5 shows no note. The values 0.25 and 0.5 are exact in binary,
    // so no rounding blurs the edge.
    for (const auto &[confidence, note] : std::vector<std::pair<double, bool>> {
             {0.0, true}, {0.25, true}, {0.5, false}, {1.0, false}}) {
        s.confidence = confidence;
        EXPECT_EQ(readinessShowsLimitedDataNote(s), note) << confidence;
    }
    // With no insights there is nothing to show, and the rule answers with no value instead of
    // reading the front of an empty list.
    EXPECT_EQ(readinessShownInsight(s), std::nullopt);
    s.insights = {QStringLiteral("HRV first"), QStringLiteral("sleep second")};
    EXPECT_EQ(readinessShownInsight(s), QStringLiteral("HRV first"));
}

// Turns points into local clock text and class code, so a series can be compared with a literal
// table as a whole: length, order, times and classes at once.
std::vector<std::pair<QString, int64_t>> described(const std::vector<ActivityClassPoint> &points)
{
    std::vector<std::pair<QString, int64_t>> out;
    for (const ActivityClassPoint &p : points)
        out.emplace_back(
            p.time.toLocal().time().toString(QStringLiteral("HH:mm:ss")), p.activityClass);
    return out;
}

TEST(ActivityClassSeries, minutes_carry_the_latest_entry_at_or_before_them)
{
    using Points = std::vector<std::pair<QString, int64_t>>;
    struct Case
    {
        const char *name;
        std::map<DateTime, int64_t> entries;
        Points expected;
    };
    // The series steps by one minute from the first entry and stops at the last step not after the
    // last entry. In the case starting at 08:00:20 the steps are 08:00:20 and 08:01:20; the next,
    // 08:02:20, would pass the entry at 08:01:50, so class 4 is not shown there. An entry at
    // 10:02:30 on a whole-minute grid first shows at 10:03:00.
    const std::vector<Case> cases {
        {"empty", {}, {}},
        {"one entry gives one point", {{at(10, 0), 4}}, {{"10:00:00", 4}}},
        {"entries carry forward", {{at(0, 0), 1}, {at(0, 5), 3}},
            {{"00:00:00", 1}, {"00:01:00", 1}, {"00:02:00", 1}, {"00:03:00", 1}, {"00:04:00", 1},
                {"00:05:00", 3}}},
        // Off the first entry's minute grid: the class shows from the next minute on.
        {"an entry between two minutes", {{at(10, 0), 2}, {at(10, 2, 30), 5}, {at(10, 4), 1}},
            {{"10:00:00", 2}, {"10:01:00", 2}, {"10:02:00", 2}, {"10:03:00", 5}, {"10:04:00", 1}}},
        // The first entry off the whole minute: the grid starts there.
        {"a grid off the whole minute", {{at(8, 0, 20), 3}, {at(8, 1, 50), 4}},
            {{"08:00:20", 3}, {"08:01:20", 3}}},
        {"codes outside the table are kept", {{at(1, 0), 7}, {at(1, 1), -1}},
            {{"01:00:00", 7}, {"01:01:00", -1}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(described(processActivityClassData(c.entries)), c.expected) << c.name;

    // Every five minutes over a day: 1,436 points, the minutes between carry the slot's class.
    std::map<DateTime, int64_t> day;
    // The last slot, 287, starts at minute 1,435, which is 23:55. Minutes 0 to 1,435 with both
    // ends counted make the 1,436 points, so the series does not run on to midnight.
    for (int slot = 0; slot < 288; ++slot)
        day[at(0, 0).add(Duration::minutes(5 * slot))] = slot % 6;
    const auto points = processActivityClassData(day);
    // A fatal check, since the lines below index into the series and read its last point.
    ASSERT_EQ(points.size(), 1436u);
    for (int m = 0; m < 5; ++m)
        EXPECT_EQ(points[size_t(m)].activityClass, 0) << m;
    // Minute 5 is the first point of slot 1, so the class changes exactly at the entry and not a
    // minute late.
    EXPECT_EQ(points[5].activityClass, 1);
    EXPECT_EQ(points.back().time, at(23, 55));
    EXPECT_EQ(points.back().activityClass, 287 % 6);
}

TEST(ActivityClassSeries, names_colours_and_runs)
{
    struct Case
    {
        int64_t code;
        const char *name;
        QRgb color;
    };
    // Codes outside 0 to 5, above or below, share the grey of code 0 but not its name, so the name
    // is what tells them apart.
    for (const Case &c : {Case {0, "Non-wear", 0xFF9E9E9E}, Case {1, "Resting", 0xFFE0E0E0},
             Case {2, "Sedentary", 0xFF90CAF9}, Case {3, "Low", 0xFFFBC02D},
             Case {4, "Medium", 0xFFF57C00}, Case {5, "High", 0xFFD32F2F},
             Case {7, "Unknown", 0xFF9E9E9E}, Case {-1, "Unknown", 0xFF9E9E9E}}) {
        EXPECT_EQ(activityClassName(c.code), QString::fromLatin1(c.name)) << c.code;
        EXPECT_EQ(activityClassColor(c.code).rgba(), c.color) << c.code;
    }
    // Runs join neighbouring minutes of one class and end a minute after their last minute.
    const auto runs = activityClassRuns(
        processActivityClassData({{at(9, 0), 2}, {at(9, 3), 4}, {at(9, 4), 4}}));
    // The points are 09:00, 09:01 and 09:02 with class 2, then 09:03 and 09:04 with class 4. The
    // second entry of class 4 opens no new run. The first run ends at 09:03, where the second
    // starts, so neighbouring runs meet without a gap or an overlap.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].startMs, at(9, 0).millisecondsSinceEpoch());
    EXPECT_EQ(runs[0].endMs, at(9, 3).millisecondsSinceEpoch());
    EXPECT_EQ(runs[1].activityClass, 4);
    EXPECT_EQ(runs[1].endMs, at(9, 5).millisecondsSinceEpoch());
}

TEST(ActivityClassSeries, elapsed_times_and_tooltip_lines)
{
    struct Case
    {
        DateTime time;
        const char *expected;
    };
    const DateTime start = at(0, 0);
    // Hours count on past a day instead of wrapping: 26 hours read 26:00:00, and 123 hours with 61
    // seconds more read 123:01:01.
    for (const Case &c : {Case {start, "00:00:00"}, Case {at(2, 5), "02:05:00"},
             Case {at(0, 0, 59), "00:00:59"}, Case {start.add(Duration::hours(26)), "26:00:00"},
             Case {start.add(Duration::seconds(123 * 3600 + 61)), "123:01:01"}})
        EXPECT_EQ(formatActivityDuration(start, c.time), QString::fromLatin1(c.expected));

    const auto points = processActivityClassData({{at(6, 0), 1}, {at(8, 5), 7}});
    // The lines are, in order, the time since the first point, the clock time and the class. From
    // 06:00 to 08:05 gives 02:05:00, and code 7 has no name of its own.
    EXPECT_EQ(activityClassTooltipLines(points, at(8, 5)),
        (QStringList {"02:05:00", "08:05:00", "Activity: Unknown"}));
    // A time that is no point's takes the first point's class.
    EXPECT_EQ(activityClassTooltipLines(points, at(8, 5, 30)).value(2),
        QStringLiteral("Activity: Resting"));
    // An empty series has no first point to measure from, so it gives no lines at all.
    EXPECT_TRUE(activityClassTooltipLines({}, at(8, 5)).isEmpty());
    // The trackball snaps to the nearest minute, inside the series.
    EXPECT_EQ(
        nearestActivityClassPoint(points, at(7, 0, 29).millisecondsSinceEpoch())->time, at(7, 0));
    EXPECT_EQ(
        nearestActivityClassPoint(points, at(7, 0, 31).millisecondsSinceEpoch())->time, at(7, 1));
    // Times outside the series are held to its ends: 03:00 gives the first point and 23:00 the
    // last.
    EXPECT_EQ(nearestActivityClassPoint(points, at(3, 0).millisecondsSinceEpoch())->time, at(6, 0));
    EXPECT_EQ(
        nearestActivityClassPoint(points, at(23, 0).millisecondsSinceEpoch())->time, at(8, 5));
}

TEST(ActivityClassSeries, hour_ticks_lie_on_whole_local_hours)
{
    const auto ticks = activityClassHourTicks(
        at(6, 20).millisecondsSinceEpoch(), at(9, 0).millisecondsSinceEpoch());
    // The ticks are 07:00, 08:00 and 09:00. The start is rounded up to the next whole hour, and an
    // end that falls on an hour gets its own tick.
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks.front(), at(7, 0).millisecondsSinceEpoch());
    EXPECT_EQ(ticks.back(), at(9, 0).millisecondsSinceEpoch());
    // The autumn change in Helsinki: 25 hours, each tick on a whole hour of the clock.
    const DateTime midnight = DateTime::fromLocalDate(QDate(2024, 10, 27));
    // Because the end is inclusive, the range stops one millisecond before the next midnight;
    // without that, midnight would add a 26th tick.
    const auto dst = activityClassHourTicks(midnight.millisecondsSinceEpoch(),
        midnight.add(Duration::hours(25)).millisecondsSinceEpoch() - 1);
    EXPECT_EQ(dst.size(), 25u);
    for (int64_t t : dst)
        EXPECT_EQ(DateTime::fromMillisecondsSinceEpoch(t).toLocal().minute(), 0);
}

TEST(ActivityClassSeries, hour_labels_thin_out_until_they_fit)
{
    struct Case
    {
        double pxPerHour;
        int step;
    };
    // A label of 32 px needs 40 px between label centres.
    for (const Case &c : {Case {40, 1}, Case {39.9, 2}, Case {20, 2}, Case {13.4, 3}, Case {10, 4},
             Case {7, 6}, Case {2, 12}})
        EXPECT_EQ(activityClassHourLabelStep(c.pxPerHour, 32), c.step) << c.pxPerHour;
}

TEST(ActivityDetailsTexts, minutes_round_halves_away_from_zero)
{
    struct Case
    {
        int64_t seconds;
        const char *expected;
    };
    // The halves matter here: 150 seconds are 2.5 minutes and give 3, where rounding to the even
    // number would give 2, and -90 seconds give -2 and not -1.
    for (const Case &c :
        {Case {0, "0 min"}, Case {29, "0 min"}, Case {30, "1 min"}, Case {89, "1 min"},
            Case {90, "2 min"}, Case {150, "3 min"}, Case {3600, "60 min"}, Case {-90, "-2 min"}})
        EXPECT_EQ(activityMinutesText(c.seconds), QString::fromLatin1(c.expected)) << c.seconds;
}

TEST(ActivityDetailsTexts, distances_sources_and_loader_lines)
{
    EXPECT_EQ(kilometresText(8456), QStringLiteral("8.46"));
    EXPECT_EQ(kilometresText(10000), QStringLiteral("10.00"));
    EXPECT_EQ(kilometresText(0), QStringLiteral("0.00"));
    // A Finnish window writes the decimal comma.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    EXPECT_EQ(kilometresText(8456), QStringLiteral("8,46"));
    EXPECT_EQ(kilometresText(10000), QStringLiteral("10,00"));
    // English comes back before the checks below, whose expected texts are English. The current
    // language is shared state, not an argument of these functions.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
    // The first letter is raised and the others lowered, while an underscore stays as it is. Empty
    // and blank keys come back unchanged.
    for (const auto &[key, label] : std::vector<std::pair<QString, QString>> {{"oura", "Oura"},
             {"apple_health", "Apple_health"}, {"GARMIN", "Garmin"}, {"", ""}, {"  ", "  "}})
        EXPECT_EQ(activitySourceLabel(key), label) << key.toStdString();

    // The time of day is set to show that it leaves no trace in the message, which names the date
    // alone.
    const DateTime day = DateTime::fromLocalDate(QDate(2024, 6, 15), QTime(13, 30));
    EXPECT_EQ(noActivityDataText(day, QStringLiteral("polar")),
        QStringLiteral("No activity data found for 2024-06-15 in polar"));
    EXPECT_EQ(noActivityDataText(day, std::nullopt),
        QStringLiteral("No activity data found for 2024-06-15"));

    DailyActivity a;
    a.date = DateTime::fromLocalDate(QDate(2024, 6, 15));
    a.integration = QStringLiteral("polar");
    a.score = 0;
    a.steps = 9340;
    a.caloriesTotal = 2480;
    // The tag joins the date in milliseconds and the source, so two sources of one day get
    // different tags.
    EXPECT_EQ(activityDetailsControllerTag(a),
        QString::number(a.date.millisecondsSinceEpoch()) + QStringLiteral("-polar"));
    EXPECT_EQ(activitySourceCardTitle(a), QStringLiteral("polar Activity Data"));
    EXPECT_EQ(
        activitySourceCardSubtitle(a), QStringLiteral("Score: 0 | Steps: 9340 | Calories: 2480"));
    EXPECT_EQ(activitySourcePageTitle(a), QStringLiteral("polar Activity Details"));

    EXPECT_EQ(
        activityPageTitle(QStringLiteral("2024-06-15")), QStringLiteral("Activity 2024-06-15"));
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    EXPECT_EQ(
        activityPageTitle(QStringLiteral("15.6.2024")), QStringLiteral("Aktiivisuus 15.6.2024"));
    // Leaves English behind for the tests that run later in the same process.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
}

} // namespace
} // namespace velmora
