/*
 * Checks the texts shown for metric values, durations, distances, percentages, dates and column
 * titles. The field name taken from a metric key picks the format, and the value's type, the unit
 * system and the interface language then shape the result. Most tests walk a table of inputs and
 * expected texts. Those that depend on the language run the table inside inEachLanguage, so the
 * formatting has to happen within the callback and not beforehand.
 */
#include "models/widget_models/value_formatting.h"

#include "core/foundation/l10n/app_localizations.h"

#include "qt_printers.h"
#include "support/in_each_language.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace velmora;

// The field name decides the unit. For distances, 12345 m reads as 12.3 km, but
// "training.distance.sum" has the field name "sum" and so gets no unit. Durations are in seconds,
// so a latency of 540 reads as 0h 9m, yet "stress_high" is in minutes: 95 reads as 1h 35m.
TEST(VariableFormatting, texts_by_field_name)
{
    // Built from local time, so that the expected 22:45 holds in whatever zone the tests run.
    const qint64 evening = DateTime::local(2024, 3, 5, 22, 45).millisecondsSinceEpoch();
    struct Case
    {
        const char *metric;
        // The type matters as well as the number: for a field without a unit, 12345.0 gives
        // "12345.00" and 12345 gives "12345". Text that cannot be read as a number is shown as it
        // is, and a null as "null".
        Value value;
        // Imperial units change the threshold too. 1610 m is just over a mile and reads as 1.0 mi;
        // 1609 m falls just short and reads as 5279 ft.
        bool imperial;
        const char *text;
    };
    // The unit is chosen before rounding, so 999.6 stays in metres and reads as "1000 m". A pace
    // of 3.999 minutes is 3:59.94 and must carry over to 4:00, not show 3:60. Hours from midnight
    // round to the nearest minute, 22.999 giving 23:00, and wrap after a day, 25.25 giving 01:15.
    // Seconds from midnight drop their remainder: 3661.9 gives 01:01. A pace of zero is shown as a
    // plain number, without a unit.
    const Case cases[] = {
        {"activity.distance", 12345, false, "12.3 km"},
        {"activity.distance", 12345, true, "7.7 mi"},
        {"distance", 12345, false, "12.3 km"},
        {"polar.training.distance.max", 999.6, false, "1000 m"},
        {"training.total_distance", 1000, false, "1.0 km"},
        {"training.distance", 1610, true, "1.0 mi"},
        {"training.distance", 1609, true, "5279 ft"},
        {"sleep.duration", 27000, false, "07:30:00"},
        {"sleep.duration", 27000.9, false, "07:30:00"},
        {"training.hr_zone_3", 3909, false, "01:05:09"},
        {"training.distance.sum", 12345.0, false, "12345.00"},
        {"training.distance.sum", 12345, false, "12345"},
        {"sleep.latency", 540, false, "0h 9m"},
        {"activity.recovery_high", 5400, false, "1h 30m"},
        {"stress.stress_high", 95, false, "1h 35m"},
        // Speeds are stored in km/h.
        {"training.speed_avg", 10.8, false, "10.8 km/h"},
        {"training.speed_avg", 10.8, true, "6.7 mph"},
        {"training.speed_max", 28, false, "28.0 km/h"},
        // Paces are stored in decimal minutes per kilometre and read as minutes and seconds.
        {"training.pace_average", 5.1833333, false, "5:11 /km"},
        {"polar.training.pace_average.average", 4.8333333, false, "4:50 /km"},
        {"training.pace_max", 3.999, false, "4:00 /km"},
        {"training.pace_average", 5.0, true, "8:03 /mi"},
        {"training.pace_average", 0.0, false, "0.0"},
        {"sleep.start_time", "abc", false, "abc"},
        {"sleep.start_time", Value(evening), false, "22:45"},
        {"sleep.end_time", QString::number(evening), false, "22:45"},
        {"sleep.end_time", std::numeric_limits<double>::quiet_NaN(), false, "NaN"},
        {"sleep.start_time_from_midnight_hours", 23.99, false, "23:59"},
        {"sleep.start_time_from_midnight_hours", 22.999, false, "23:00"},
        {"sleep.start_time_from_midnight_hours", 7.5, false, "07:30"},
        {"sleep.end_time_from_midnight_hours", 25.25, false, "01:15"},
        {"sleep.start_time_from_midnight_minutes", 1410, false, "23:30"},
        {"sleep.start_time_from_midnight_seconds", 3661.9, false, "01:01"},
        {"training.avg_hr", 142, false, "142"},
        {"training.avg_hr", 142.456, false, "142.46"},
        {"training.avg_hr", 0.125, false, "0.13"},
        {"training.avg_hr", "n/a", false, "n/a"},
        {"sleep.duration", Value(), false, "null"},
        {"sleep.duration", "long", false, "long"},
        {"training.distance", std::numeric_limits<double>::quiet_NaN(), false, "NaN"},
        {"training.distance", std::numeric_limits<double>::infinity(), false, "Infinity km"},
        {"sleep.start_time_from_midnight_hours", std::numeric_limits<double>::infinity(), false,
            "Infinity"},
        {"training.speed_avg", "fast", false, "fast"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(attemptToFormatVariableData(QString::fromLatin1(c.metric), c.value, c.imperial),
            QString::fromLatin1(c.text))
            << c.metric << " " << c.value.toDisplayString().toStdString();
}

TEST(VariableFormatting, field_names_of_metric_keys)
{
    struct Case
    {
        const char *metric;
        const char *field;
    };
    // In a key of four or more parts ending in "max" or "average" the third part is the field, so
    // "a.b.duration.x.average" gives "duration". A key of three parts gives its last, even when
    // that is "sum". The ending "count" is not treated this way, and such a key comes back whole.
    const Case cases[] = {
        {"training.distance", "distance"},
        {"polar.training.distance", "distance"},
        {"polar.training.distance.max", "distance"},
        {"training.distance.sum", "sum"},
        {"garmin.training.duration.count", "garmin.training.duration.count"},
        {"a.b.duration.x.average", "duration"},
        {"distance", "distance"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatterFieldName(QString::fromLatin1(c.metric)), QString::fromLatin1(c.field))
            << c.metric;
}

TEST(DurationFormatting, clock_and_short_forms)
{
    // One duration goes through three formatters, so each row shows how their texts differ.
    struct Case
    {
        Duration d;
        const char *print;
        const char *pretty;
        const char *brief;
    };
    // Hours do not roll over into days: 123 hours stay 123. Parts of a second are cut, not
    // rounded, so 5900 ms reads as 5 seconds. The brief form drops the seconds once there are
    // minutes, giving "1h 5m" for 3909 s. For negative durations prettyFormat does not pad the
    // hours, whereas printDuration does.
    const Case cases[] = {
        {Duration::seconds(3909), "01:05:09", "01:05:09", "1h 5m"},
        {Duration::hours(123), "123:00:00", "123:00:00", "123h 0m"},
        {Duration::seconds(-30), "-00:00:30", "-0:00:30", "-30s"},
        {Duration::seconds(-3661), "-01:01:01", "-1:01:01", "-1s"},
        {Duration::seconds(3723), "01:02:03", "01:02:03", "1h 2m"},
        {Duration::seconds(5), "00:00:05", "00:00:05", "5s"},
        {Duration::milliseconds(5900), "00:00:05", "00:00:05", "5s"},
        {Duration::minutes(2), "00:02:00", "00:02:00", "2m"},
        {Duration(), "00:00:00", "00:00:00", "0s"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(printDuration(c.d), QString::fromLatin1(c.print));
        EXPECT_EQ(prettyFormat(c.d), QString::fromLatin1(c.pretty));
        EXPECT_EQ(formatDuration(c.d), QString::fromLatin1(c.brief));
    }
}

TEST(SmallFormatters, percentages_progress_distances_names_and_dates)
{
    EXPECT_EQ(formatPercentage(0.456), QStringLiteral("46%"));
    // The input is a fraction. 0.125 is an exact tie at 12.5 percent and rounds up to 13.
    EXPECT_EQ(formatPercentage(0.125), QStringLiteral("13%"));
    // From the thousands on the value is divided by 1000 and marked with "k". Below that, whole
    // numbers show no decimals and others show one.
    EXPECT_EQ(formatProgressValue(12500), QStringLiteral("12.5k"));
    EXPECT_EQ(formatProgressValue(42.0), QStringLiteral("42"));
    EXPECT_EQ(formatProgressValue(42.46), QStringLiteral("42.5"));
    EXPECT_EQ(formatProgressValue(std::nan("")), QStringLiteral("NaN"));
    EXPECT_EQ(formatDistance(999.6), QStringLiteral("1000 m"));
    EXPECT_EQ(formatDistance(12345), QStringLiteral("12.3 km"));
    // The rest of the word is lowered as well as the first letter raised, and the underscore is
    // left alone.
    EXPECT_EQ(cap(QStringLiteral("deep_SLEEP")), QStringLiteral("Deep_sleep"));
    EXPECT_EQ(cap(QString()), QString());
    EXPECT_EQ(formatting::getVariableFieldName(QStringLiteral("training.avg_HR")),
        QStringLiteral("Avg_hr"));
    EXPECT_EQ(formatting::getVariableFieldName(QStringLiteral("polar.training.distance")),
        QStringLiteral("Distance"));
    EXPECT_EQ(formatting::getVariableFieldName(QStringLiteral("score")), QStringLiteral("Score"));
    EXPECT_EQ(formatDate(DateTime::local(2026, 12, 13, 21, 5), QStringLiteral("dd.MM.yyyy HH:mm")),
        QStringLiteral("13.12.2026 21:05"));
}

TEST(SmallFormatters, a_date_reads_in_one_form_a_language_day_before_month_in_finnish)
{
    // Every choice the settings offer, and none made.
    struct Case
    {
        const char *pattern;
        const char *english;
        const char *finnish;
    };
    // Finnish replaces the empty pattern, the plain ISO date and the two patterns with a month
    // name; the other numeric patterns are an explicit choice and stay as they are. "MMM dd, yyyy"
    // also has its order changed, so that the day comes before the month.
    const Case cases[] = {
        {"", "2024-03-21", "21.3.2024"},
        {"yyyy-MM-dd", "2024-03-21", "21.3.2024"},
        {"yyyy-MM-dd HH:mm", "2024-03-21 14:30", "2024-03-21 14:30"},
        {"dd/MM/yyyy HH:mm", "21/03/2024 14:30", "21/03/2024 14:30"},
        {"MM/dd/yyyy HH:mm", "03/21/2024 14:30", "03/21/2024 14:30"},
        {"dd.MM.yyyy HH:mm", "21.03.2024 14:30", "21.03.2024 14:30"},
        {"yyyy.MM.dd HH:mm", "2024.03.21 14:30", "2024.03.21 14:30"},
        {"dd MMM yyyy HH:mm", "21 Mar 2024 14:30", "21. maalisk. 2024 14:30"},
        {"MMM dd, yyyy HH:mm", "Mar 21, 2024 14:30", "21. maaliskuuta 2024 14:30"},
        {"dd.MM.yyyy", "21.03.2024", "21.03.2024"},
    };
    const DateTime when = DateTime::local(2024, 3, 21, 14, 30);
    test::inEachLanguage([&](bool fi) {
        for (const Case &c : cases) {
            // The pattern depends on the current language, so it has to be worked out inside the
            // callback.
            const QString shown = shownDatePattern(QString::fromLatin1(c.pattern));
            EXPECT_EQ(formatDate(when, shown), QString::fromUtf8(fi ? c.finnish : c.english))
                << c.pattern << (fi ? " fi" : " en");
            // Read twice, a pattern stays as it was shown.
            EXPECT_EQ(shownDatePattern(shown), shown) << c.pattern;
        }
    });
}

TEST(SmallFormatters, fixed_decimals_round_exact_ties_away_from_zero)
{
    struct Case
    {
        double value;
        int decimals;
        const char *text;
    };
    // Only values that are exact in binary are true ties: 0.125 rounds to 0.13, while 1.005 is
    // stored slightly below its decimal form and gives 1.00, as 9.995 gives 9.99. A negative value
    // that rounds to zero loses its minus sign, and 1e21 is written out in full, without an
    // exponent.
    const Case cases[] = {
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {1.005, 2, "1.00"},
        {9.995, 2, "9.99"},
        {9.9951, 2, "10.00"},
        {-0.001, 2, "0.00"},
        {12345.0, 2, "12345.00"},
        {1e21, 1, "1000000000000000000000.0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toFixed(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
}

// What the charts, goal bars and value tiles paint: a decimal comma in Finnish, thousands as "k"
// in both languages, the percent sign set apart in Finnish.
TEST(SmallFormatters, shown_numbers_follow_the_interfaces_language)
{
    struct Case
    {
        // A callable and not a finished text: the formatter must run after the language is set, or
        // both passes would see the same string.
        std::function<QString()> make;
        const char *en;
        const char *fi;
    };
    const Case cases[] = {
        {[] { return formatProgressValue(804200); }, "804.2k", "804,2k"},
        {[] { return formatProgressValue(100000); }, "100.0k", "100,0k"},
        {[] { return formatProgressValue(42.46); }, "42.5", "42,5"},
        {[] { return formatProgressValue(42); }, "42", "42"},
        {[] { return formatPercentage(0.456); }, "46%", "46\u00A0%"},
        {[] { return formatDistance(400000); }, "400.0 km", "400,0 km"},
        {[] { return formatDistance(640); }, "640 m", "640 m"},
        {[] { return attemptToFormatVariableData("training.distance", Value(5400.0)); }, "5.4 km",
            "5,4 km"},
        {[] { return attemptToFormatVariableData("training.speed_avg", Value(10.8)); }, "10.8 km/h",
            "10,8 km/h"},
        {[] { return attemptToFormatVariableData("training.score", Value(7.25)); }, "7.25", "7,25"},
        // Times of day and durations keep their colons.
        {[] { return attemptToFormatVariableData("training.duration", Value(3661.0)); }, "01:01:01",
            "01:01:01"},
    };
    test::inEachLanguage([&](bool finnish) {
        for (const Case &c : cases)
            EXPECT_EQ(c.make(), QString::fromUtf8(finnish ? c.fi : c.en)) << c.en;
    });
}

TEST(ColumnTitles, a_column_reads_as_its_name_in_the_interfaces_language)
{
    struct Case
    {
        const char *metric;
        const char *en;
        const char *fi;
    };
    // A prefix is optional: "hr_max" is named just as a prefixed field is. The ending ".average"
    // adds the translated word in brackets to the field's name. In a field with no name of its own
    // the underscore becomes a space and the first letter is raised, but a hyphen is kept, so
    // "my-load" reads "My-load".
    const Case cases[] = {{"training.hr_average", "Average Heart Rate", "Keskisyke"},
        {"hr_max", "Max Heart Rate", "Maksimisyke"}, {"training.distance", "Distance", "Matka"},
        {"type", "Type", "Tyyppi"}, {"training.integration", "Integration", "Integraatio"},
        {"training.start_time", "Start Time", "Alkuaika"},
        {"training.pace_average", "Average Pace", "Keskivauhti"},
        // The explorer's own fields and rollups read as the chips name the metric.
        {"acwr", "Acute:chronic load ratio", "Akuutin ja kroonisen kuormituksen suhde"},
        {"aerobic_training_effect", "Aerobic training effect", "Aerobinen harjoitusvaikutus"},
        {"tss", "Training stress score", "Harjoituksen rasituspisteet (TSS)"},
        {"training.hr_zone_1", "HR zone 1", "Sykealue 1"},
        {"training.distance.average", "Distance (average)", "Matka (keskiarvo)"},
        // A field without a name of its own: its words, the same in both languages.
        {"my_load", "My load", "My load"}, {"my-load", "My-load", "My-load"}};
    test::inEachLanguage([&](bool finnish) {
        for (const Case &c : cases)
            EXPECT_EQ(formatting::columnTitle(QString::fromUtf8(c.metric)),
                QString::fromUtf8(finnish ? c.fi : c.en))
                << c.metric;
    });
}
