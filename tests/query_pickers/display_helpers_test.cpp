// Value and date texts of the query views: the value table by metric name, where it differs
// from the widget models' formatter, and the theme's date format with and without a provider.

#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/query_pickers/datetime/variable_data_format.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "models/widget_models/value_formatting.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

// Pins, in tables, the text the query views give for a metric's value and for a date. Each row is
// one test parameter: the metric name selects the rule and the type held in the Value decides
// whether it applies. A second table sends the same input through the query views' formatter and
// the widget models' one to fix where they differ. The date tests put a view under a theme
// provider or on its own through ThemedView, and the last ones check that listening calls leave
// exactly one watch on the view.
struct ValueCase
{
    const char *name;
    const char *metric;
    Value value;
    const char *expected;
};

// Each row becomes a test named after its first field, so the names must be unique and made of
// letters, digits and underscores.
class VariableDataText : public ::testing::TestWithParam<ValueCase>
{
};

// The stored type matters as much as the number. An averaged distance of 12.3456 gives 12.35 while
// the whole number 12 stays 12, and a start time is read as epoch milliseconds from an integer but
// not from a real. A text under a number's metric comes back as it is.
TEST_P(VariableDataText, GivesTheRowsText)
{
    const ValueCase &c = GetParam();
    EXPECT_EQ(display::attemptToFormatVariableData(QString::fromUtf8(c.metric), c.value),
        QString::fromUtf8(c.expected))
        << c.metric;
}

// NaN and infinity have no whole number of seconds, so the duration rows that use them expect a
// fixed word or digit instead of a clock text.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(EdgeCases, VariableDataText,
    ::testing::Values(
        ValueCase {"averaged_distance_real", "polar.training.distance.average", 12.3456, "12.35"},
        ValueCase {"averaged_distance_int", "polar.training.distance.average", 12, "12"},
        ValueCase {"distance_text", "polar.training.distance", "far", "far"},
        ValueCase {"distance_null", "garmin.training.distance", Value(), "null"},
        ValueCase {"total_distance_int", "training.total_distance", 5, "5.00"},
        ValueCase {"total_distance_text", "training.total_distance", "5 km", "5 km"},
        ValueCase {"training_duration", "training.duration", 3725, "01:02:05"},
        ValueCase {"training_duration_real", "training.duration", 3725.9, "01:02:05"},
        ValueCase {"summed_duration", "garmin.training.duration.sum", 59, "00:00:59"},
        ValueCase {"counted_duration_is_no_key", "garmin.training.duration.count", 59.0, "59.00"},
        ValueCase {"duration_null", "duration", Value(), "null"},
        ValueCase {"duration_text", "duration", "long", "long"},
        ValueCase {"duration_nan", "duration", kNaN, "NaN"},
        ValueCase {"hr_zone", "polar.training.hr_zone_8", 61, "00:01:01"},
        ValueCase {"sleep_duration", "sleep.duration", 27000, "07:30:00"},
        ValueCase {"sleep_duration_nan", "sleep.duration", kNaN, "0"},
        ValueCase {"sleep_duration_infinite", "sleep.duration", kInf, "Infinity"},
        ValueCase {"sleep_start_epoch_ms", "sleep.start_time", int64_t(1781373900000), "21:05"},
        ValueCase {
            "sleep_start_real_is_unusable", "sleep.start_time", 1781373900000.0, "1781373900000.0"},
        ValueCase {"sleep_start_text", "sleep.start_time", "late", "late"},
        ValueCase {
            "from_midnight_hours", "garmin.sleep.start_time_from_midnight_hours", 22.25, "22:15"},
        ValueCase {"from_midnight_hours_wraps", "garmin.sleep.end_time_from_midnight_hours", 25.5,
            "01:30"},
        ValueCase {"from_midnight_hours_rounds", "garmin.sleep.end_time_from_midnight_hours", 7.999,
            "08:00"},
        ValueCase {"two_part_from_midnight_is_no_key", "sleep.start_time_from_midnight_hours",
            22.25, "22.25"},
        ValueCase {
            "from_midnight_minutes", "oura.sleep.start_time_from_midnight_minutes", 90.7, "01:30"},
        ValueCase {
            "from_midnight_seconds", "oura.sleep.end_time_from_midnight_seconds", 3661, "01:01"},
        ValueCase {"from_midnight_text", "oura.sleep.end_time_from_midnight_seconds", "x", "x"},
        ValueCase {"small_real", "hrv", 0.05, "0.0500"},
        ValueCase {"negative_small_real", "hrv", -0.05, "-0.0500"},
        ValueCase {"zero_real", "hrv", 0.0, "0.00"}, ValueCase {"zero_int", "hrv", 0, "0"},
        ValueCase {"plain_real", "hrv", 42.126, "42.13"},
        ValueCase {"speed_int_is_unusable", "speed_max", 3, "3"},
        // Speeds are stored in km/h.
        ValueCase {"speed_real", "speed_max", 10.8, "10.80 km/h"},
        ValueCase {"speed_average", "polar.training.speed_average", 9.0, "9.00 km/h"},
        ValueCase {"stress_high", "stress_high", 90, "1h 30m"},
        ValueCase {"latency", "latency", 90, "0h 1m"},
        ValueCase {"recovery_high", "oura.stress.recovery_high", 5400, "1h 30m"},
        ValueCase {"stress_high_text", "stress_high", "busy", "busy"},
        ValueCase {"unknown_text", "no.such.metric.at.all", "x", "x"},
        ValueCase {"bool", "hrv", true, "true"}),
    [](const auto &info) { return std::string(info.param.name); });

// Inputs on which the query views' table and the widget models' one part ways: neither is the
// other's bug, so both stay as they are.
struct DifferenceCase
{
    const char *name;
    const char *metric;
    Value value;
    // Expected from the function in the display namespace.
    const char *queryViews;
    // Expected from the function of the same name in velmora.
    const char *widgetModels;
};

class FormattersDiffer : public ::testing::TestWithParam<DifferenceCase>
{
};

TEST_P(FormattersDiffer, EachKeepsItsOwnRule)
{
    const DifferenceCase &c = GetParam();
    const QString metric = QString::fromUtf8(c.metric);
    EXPECT_EQ(
        display::attemptToFormatVariableData(metric, c.value), QString::fromUtf8(c.queryViews));
    // Without display:: the name resolves to the function in velmora, the namespace around this
    // test.
    EXPECT_EQ(attemptToFormatVariableData(metric, c.value), QString::fromUtf8(c.widgetModels));
}

// The widget models read a distance as metres and scale it, so 12345.0 becomes 12.3 km and a whole
// 5 stays 5 m; the query views only set the decimals. The query views also give a unit to
// speed_max but none to training.speed_max.
INSTANTIATE_TEST_SUITE_P(Table, FormattersDiffer,
    ::testing::Values(DifferenceCase {"distance_in_metres", "polar.training.distance", 12345.0,
                          "12345.00", "12.3 km"},
        DifferenceCase {"two_part_distance", "training.distance", 5000.0, "5000.00", "5.0 km"},
        DifferenceCase {"two_part_speed", "training.speed_max", 10.8, "10.80", "10.8 km/h"},
        DifferenceCase {"speed_decimals", "speed_max", 10.8, "10.80 km/h", "10.8 km/h"},
        DifferenceCase {"small_real", "hrv", 0.05, "0.0500", "0.05"},
        DifferenceCase {"sleep_duration_nan", "sleep.duration", kNaN, "0", "NaN"},
        DifferenceCase {"total_distance", "training.total_distance", 5, "5.00", "5 m"}),
    [](const auto &info) { return std::string(info.param.name); });

// A view under a theme provider, or on its own.
struct ThemedView
{
    // std::nullopt means no provider at all. An empty string still makes one, with an empty
    // format, which is a case of its own.
    explicit ThemedView(std::optional<QString> dateFormat)
    {
        if (dateFormat) {
            provider = std::make_unique<VelmoraThemeProvider>();
            VelmoraTheme theme;
            theme.dateFormat = *dateFormat;
            provider->setActiveTheme(theme);
            // The view is a child of the provider, which places it under the theme and hands its
            // ownership over; view itself owns nothing.
            view = new QWidget(provider.get());
        } else {
            own = std::make_unique<QWidget>();
            view = own.get();
        }
    }
    // Just one of provider and own is set, and that one deletes the view.
    std::unique_ptr<VelmoraThemeProvider> provider;
    std::unique_ptr<QWidget> own;
    QWidget *view = nullptr;
};

struct DateCase
{
    const char *name;
    std::optional<QString> themeFormat; // none: no provider above the view
    const char *date;
    const char *dateTime;
    const char *withSeconds;
    // The same as date in every row, but made by another function, so it is checked separately.
    const char *simple;
};

class ThemeDates : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(ThemeDates, FollowTheThemeFormat)
{
    const DateCase &c = GetParam();
    ThemedView v(c.themeFormat);
    // Day 13 cannot pass for a month, and 5 and 9 need a leading zero, so swapped fields or lost
    // padding would show.
    const DateTime when = DateTime::local(2026, 12, 13, 21, 5, 9);
    EXPECT_EQ(DateFormatHelper::formatDate(v.view, when), QString::fromUtf8(c.date));
    EXPECT_EQ(DateFormatHelper::formatDateTime(v.view, when), QString::fromUtf8(c.dateTime));
    EXPECT_EQ(DateFormatHelper::formatDateTimeWithSecondsWithoutListening(v.view, when),
        QString::fromUtf8(c.withSeconds));
    EXPECT_EQ(DateFormatHelper::getSimpleDateFormatWithoutListening(v.view).format(when),
        QString::fromUtf8(c.simple));
    EXPECT_EQ(DateFormatHelper::getDateTimeFormatterWithoutListening(v.view).format(when),
        QString::fromUtf8(c.dateTime));
    EXPECT_EQ(DateFormatHelper::getDateFormatterWithoutListening(v.view).format(when),
        QString::fromUtf8(c.date));
    // Without a view the simple format ignores any theme; the default one always is dd.MM.yyyy.
    EXPECT_EQ(DateFormatHelper::getSimpleDateFormatWithoutListening().format(when),
        QStringLiteral("2026-12-13"));
    EXPECT_EQ(DateFormatHelper::getDefaultDateFormatter().pattern, QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(DateFormatHelper::formatTime(when), QStringLiteral("21:05"));
}

// The theme gives the date part and the time is added to it: 13.12.2026, then 21:05, then the
// seconds :09. An empty format gives the same texts as having no provider.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutProvider, ThemeDates,
    ::testing::Values(DateCase {"no_provider", std::nullopt, "2026-12-13", "2026-12-13 21:05",
                          "2026-12-13 21:05:09", "2026-12-13"},
        DateCase {"finnish_dots", QStringLiteral("dd.MM.yyyy"), "13.12.2026", "13.12.2026 21:05",
            "13.12.2026 21:05:09", "13.12.2026"},
        DateCase {"empty_format_falls_back", QString(), "2026-12-13", "2026-12-13 21:05",
            "2026-12-13 21:05:09", "2026-12-13"},
        DateCase {"slashes", QStringLiteral("MM/dd/yyyy"), "12/13/2026", "12/13/2026 21:05",
            "12/13/2026 21:05:09", "12/13/2026"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ThemeDateListening, ListeningCallsRegisterTheViewOnceAndOthersDoNot)
{
    ThemedView v(QStringLiteral("dd.MM.yyyy"));
    const DateTime when = DateTime::local(2026, 12, 13, 21, 5);
    // The results are dropped on purpose; what counts is whether these calls leave a watch on the
    // view. They come before the listening ones, whose watch would spoil the count of zero.
    DateFormatHelper::getDateFormatterWithoutListening(v.view);
    DateFormatHelper::formatDateTimeWithSecondsWithoutListening(v.view, when);
    EXPECT_EQ(v.view->findChildren<ThemeDateFormatWatch *>().size(), 0);

    DateFormatHelper::formatDate(v.view, when);
    DateFormatHelper::formatDateTime(v.view, when);
    // The second listening call uses the watch of the first, so a view that formats many dates
    // does not gather children.
    ASSERT_EQ(v.view->findChildren<ThemeDateFormatWatch *>().size(), 1);

    // Fetched after the count above, so this call has no part in it.
    QSignalSpy spy(DateFormatHelper::watch(v.view), &ThemeDateFormatWatch::themeChanged);
    VelmoraTheme theme;
    theme.dateFormat = QStringLiteral("yyyy/MM/dd");
    v.provider->setActiveTheme(theme);
    EXPECT_EQ(spy.count(), 1);
    // The new format is read at once, with no event handling in between.
    EXPECT_EQ(DateFormatHelper::formatDate(v.view, when), QStringLiteral("2026/12/13"));
}

TEST(ThemeDateListening, AViewWithoutProviderHasNothingToHear)
{
    ThemedView v(std::nullopt);
    EXPECT_EQ(DateFormatHelper::formatDate(v.view, DateTime::local(2026, 1, 2)),
        QStringLiteral("2026-01-02"));
    // A null view is accepted: there is nothing to watch, and the date takes the same fallback as
    // a view without a provider.
    EXPECT_EQ(DateFormatHelper::watch(nullptr), nullptr);
    EXPECT_EQ(DateFormatHelper::formatDate(nullptr, DateTime::local(2026, 1, 2)),
        QStringLiteral("2026-01-02"));
}

} // namespace
} // namespace velmora
