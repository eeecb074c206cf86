/*
 * Checks how a VelmoraTimeRange becomes concrete start and end dates, and how it is read from and
 * written to maps. A range may hold explicit dates, a quick selection, or both; toDateTimeRange
 * turns it into dates using the clock it is given. The tests pass a FixedClock where a result
 * depends on the present moment, so the expected dates can be written out. Reading replaces
 * unreadable dates with defaults, but an integer outside the representable span fails.
 */
#include "core/foundation/types/clock.h"
#include "core/foundation/types/json.h"
#include "models/widget_models/velmora_time_range.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace velmora;
using QS = VelmoraTimeRangeQuickSelection;

namespace {

DateTime at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return DateTime::local(y, mo, d, h, mi);
}
// The last millisecond of the day, which is how completed calendar periods end in the tables
// below.
DateTime endOf(int y, int mo, int d)
{
    return DateTime::local(y, mo, d, 23, 59, 59, 999);
}

struct SelectionCase
{
    QS selection;
    DateTime start;
    DateTime end;
};

// Freezes the clock at now and resolves the selections against it. The dates are compared as ISO
// text, so a mismatch prints readably beside the name of the selection.
void expectResolutions(const DateTime &now, const std::vector<SelectionCase> &cases)
{
    FixedClock clock(now);
    for (const SelectionCase &c : cases) {
        const DateTimeRange range
            = velmoraWidgetTimeRangeFromQuickSelection(c.selection).toDateTimeRange(false, clock);
        EXPECT_EQ(range.start.toIso8601String(), c.start.toIso8601String())
            << enumName(c.selection).toStdString();
        EXPECT_EQ(range.end.toIso8601String(), c.end.toIso8601String())
            << enumName(c.selection).toStdString();
    }
}

} // namespace

// Sunday 31 March 2024 is the spring-forward day in Helsinki: day steps keep the wall clock.
TEST(TimeRangeQuickSelections, all_seventeen_on_a_spring_forward_sunday)
{
    const DateTime now = at(2024, 3, 31, 18, 0);
    // The year-earlier week and month are found by going back 365 days: 31 March 2024 becomes 1
    // April 2023, as a leap day lies between. The week therefore starts on 27 March 2023, and the
    // month is April. Six months are 180 days, reaching back to 3 October, and allTime is 7300
    // days, reaching back to 5 April 2004. The current year runs to its last day, while the
    // to-date form stops at now.
    expectResolutions(now,
        {
            {QS::currentCalendarWeek, at(2024, 3, 25), now},
            {QS::previousCalendarWeek, at(2024, 3, 18), endOf(2024, 3, 24)},
            {QS::previousYearCurrentCalendarWeek, at(2023, 3, 27), at(2023, 4, 1, 18)},
            {QS::pastRolling7days, at(2024, 3, 24, 18), now},
            {QS::currentCalendarMonth, at(2024, 3, 1), now},
            {QS::previousCalendarMonth, at(2024, 2, 1), endOf(2024, 2, 29)},
            {QS::previousYearCurrentCalendarMonth, at(2023, 4, 1), endOf(2023, 4, 30)},
            {QS::pastRolling28Days, at(2024, 3, 3, 18), now},
            {QS::pastRolling6Months, at(2023, 10, 3, 18), now},
            {QS::previousYearPastRolling6Months, at(2022, 10, 2), at(2023, 3, 31)},
            {QS::currentCalendarYear, at(2024, 1, 1), endOf(2024, 12, 31)},
            {QS::currentCalendarYearToDate, at(2024, 1, 1), now},
            {QS::previousCalendarYear, at(2023, 1, 1), endOf(2023, 12, 31)},
            {QS::pastRolling365Days, at(2023, 4, 1, 18), now},
            {QS::allTime, at(2004, 4, 5, 18), now},
            {QS::customDynamicFromCurrentDate, at(2024, 3, 1, 18), now},
            {QS::custom, at(2024, 3, 1, 18), now},
        });
}

TEST(TimeRangeQuickSelections, calendar_bounds_across_a_year_end)
{
    const DateTime now = at(2025, 1, 10, 12, 0); // a Friday
    // Going back 365 days gives 11 January 2024, whose week began on Monday 8 January. The
    // previous week spans the year boundary, and the month before January must also step the year
    // back, to December 2024.
    expectResolutions(now,
        {
            {QS::currentCalendarWeek, at(2025, 1, 6), now},
            {QS::previousCalendarWeek, at(2024, 12, 30), endOf(2025, 1, 5)},
            {QS::previousYearCurrentCalendarWeek, at(2024, 1, 8), at(2024, 1, 11, 12)},
            {QS::previousCalendarMonth, at(2024, 12, 1), endOf(2024, 12, 31)},
            {QS::previousYearCurrentCalendarMonth, at(2024, 1, 1), endOf(2024, 1, 31)},
            {QS::previousCalendarYear, at(2024, 1, 1), endOf(2024, 12, 31)},
        });
}

TEST(TimeRangeQuickSelections, week_on_a_monday_and_a_fall_back_week)
{
    // Monday 28 October 2024, the day after the clocks went back: the previous week holds the
    // 25-hour Sunday whole.
    const DateTime now = at(2024, 10, 28, 0, 30);
    // On a Monday the current week begins the same day, here half an hour before now. Stepping
    // back 168 hours from midnight would start the previous week at 01:00, because its Sunday had
    // 25 hours; calendar steps keep 00:00.
    expectResolutions(now,
        {
            {QS::currentCalendarWeek, at(2024, 10, 28), now},
            {QS::previousCalendarWeek, at(2024, 10, 21), endOf(2024, 10, 27)},
            {QS::pastRolling7days, at(2024, 10, 21, 0, 30), now},
        });
    // On the fall-back Sunday itself the week still begins on the Monday six days earlier.
    expectResolutions(at(2024, 10, 27, 18, 0),
        {
            {QS::currentCalendarWeek, at(2024, 10, 21), at(2024, 10, 27, 18, 0)},
        });
}

TEST(TimeRangeQuickSelections, month_ends_and_leap_days)
{
    expectResolutions(at(2024, 3, 15, 9),
        {
            {QS::previousCalendarMonth, at(2024, 2, 1), endOf(2024, 2, 29)},
        });
    // One year before 29 February 2024 is a date that does not exist, so it rolls over to 1 March
    // 2023. The start is 180 days before that, 2 September 2022, and both bounds are at midnight.
    expectResolutions(at(2024, 2, 29, 9),
        {
            {QS::previousYearPastRolling6Months, at(2022, 9, 2), at(2023, 3, 1)},
        });
    // In the last minute of the year the month still ends at now, while the calendar year ends at
    // the last millisecond of the day, after now.
    expectResolutions(at(2024, 12, 31, 23, 59),
        {
            {QS::currentCalendarMonth, at(2024, 12, 1), at(2024, 12, 31, 23, 59)},
            {QS::currentCalendarYear, at(2024, 1, 1), endOf(2024, 12, 31)},
        });
}

TEST(TimeRangeResolution, custom_ranges_are_ordered_and_dynamic_ignores_the_type)
{
    FixedClock clock(at(2024, 3, 20, 12));
    // The dates are given in reverse; resolving puts the earlier one first, so callers get an
    // ordered range.
    const VelmoraTimeRange swapped(at(2024, 3, 10), at(2024, 3, 1), QS::custom);
    EXPECT_EQ(
        swapped.toDateTimeRange(false, clock), (DateTimeRange {at(2024, 3, 1), at(2024, 3, 10)}));

    // Passing true overrides the stored selection: the range covers the 30 days up to now instead
    // of 7.
    const VelmoraTimeRange week = velmoraWidgetTimeRangeFromQuickSelection(QS::pastRolling7days);
    EXPECT_EQ(week.toDateTimeRange(true, clock),
        (DateTimeRange {at(2024, 2, 19, 12), at(2024, 3, 20, 12)}));

    // Without a type the given start is kept, and the open end is filled with now.
    const VelmoraTimeRange untyped(at(2024, 3, 5), std::nullopt, std::nullopt);
    EXPECT_EQ(untyped.toDateTimeRange(false, clock),
        (DateTimeRange {at(2024, 3, 5), at(2024, 3, 20, 12)}));
}

TEST(TimeRangeMap, empty_map_reads_as_dynamic_thirty_days)
{
    FixedClock clock(at(2024, 3, 20, 12));
    // The default start is 30 days back, from 20 March to 19 February in a leap year. The end
    // stays unset and becomes now only when the range is resolved.
    const VelmoraTimeRange range = VelmoraTimeRange::fromMap({}, clock).value();
    EXPECT_EQ(range.type(), QS::customDynamicFromCurrentDate);
    EXPECT_EQ(range.start(), at(2024, 2, 19, 12));
    EXPECT_FALSE(range.end().has_value());
    EXPECT_EQ(range.toDateTimeRange(false, clock),
        (DateTimeRange {at(2024, 2, 19, 12), at(2024, 3, 20, 12)}));
}

TEST(TimeRangeMap, stored_dates_are_read_tolerantly)
{
    FixedClock clock(at(2024, 3, 20, 12));
    const DateTime monthAgo = at(2024, 2, 19, 12);
    const DateTime now = at(2024, 3, 20, 12);
    struct Case
    {
        Value start;
        Value end;
        DateTime wantStart;
        DateTime wantEnd;
    };
    // Dotted dates are read day first, and a Z marks UTC. Days past the month's end roll over: 30
    // February 2024 becomes 1 March, and 31 February becomes 2 March. A fractional number, the
    // text "1.2" and a boolean are not dates, so the start falls back to 30 days ago and the end
    // to now. Whole integers are milliseconds since the epoch.
    const Case cases[] = {
        {"2024-03-01", "05.03.2024", at(2024, 3, 1), at(2024, 3, 5)},
        {"20240301T101500", "2024-03-05 10:00:00Z", at(2024, 3, 1, 10, 15),
            DateTime::utc(2024, 3, 5, 10)},
        {"2024-02-30", "31.02.2024", at(2024, 3, 1), at(2024, 3, 2)},
        {1709251200123.5, "1.2", monthAgo, now},
        {"not a date", true, monthAgo, now},
        {Value(int64_t(1709251200000)), Value(),
            DateTime::fromMillisecondsSinceEpoch(1709251200000), now},
    };
    for (const Case &c : cases) {
        ValueMap map {{"start", c.start}, {"end", c.end}, {"type", "custom"}};
        const VelmoraTimeRange range = VelmoraTimeRange::fromMap(map, clock).value();
        // Instants are compared, not texts, because one expected end is given in UTC.
        EXPECT_TRUE(range.start()->isAtSameMomentAs(c.wantStart))
            << c.start.toDisplayString().toStdString();
        // A null end stays unset, whereas an end that is present but unreadable is replaced by
        // now.
        if (c.end.isNull()) {
            EXPECT_FALSE(range.end().has_value());
        } else {
            EXPECT_TRUE(range.end()->isAtSameMomentAs(c.wantEnd))
                << c.end.toDisplayString().toStdString();
        }
    }
}

TEST(TimeRangeMap, type_is_read_tolerantly_and_quick_selections_have_no_dates)
{
    FixedClock clock(at(2024, 3, 20, 12));
    EXPECT_EQ(VelmoraTimeRange::fromMap({{"type", "VelmoraTimeRangeQuickSelection.allTime"}}, clock)
                  .value()
                  .type(),
        QS::allTime);
    EXPECT_EQ(VelmoraTimeRange::fromMap({{"type", "allTime"}}, clock).value().type(), QS::allTime);

    // An unknown type is dropped without failing the read, and the start still gets the 30-day
    // default.
    const VelmoraTimeRange unknown
        = VelmoraTimeRange::fromMap({{"type", "lastFortnight"}}, clock).value();
    EXPECT_FALSE(unknown.type().has_value());
    EXPECT_EQ(unknown.start(), at(2024, 2, 19, 12));

    // A quick selection carries no dates of its own; they are worked out on resolving, so a saved
    // "past 7 days" moves along with the clock.
    const VelmoraTimeRange week
        = VelmoraTimeRange::fromMap({{"type", "pastRolling7days"}}, clock).value();
    EXPECT_FALSE(week.start().has_value());
    EXPECT_FALSE(week.end().has_value());
}

TEST(TimeRangeMap, writes_three_keys_and_round_trips)
{
    // Unset dates are written as null, so the three keys are present even for a quick selection.
    EXPECT_EQ(toJsonText(Value(velmoraWidgetTimeRangeFromQuickSelection(QS::allTime).toMap())),
        QStringLiteral(R"({"start":null,"end":null,"type":"allTime"})"));
    FixedClock clock(DateTime::fromMillisecondsSinceEpoch(1710936000000));
    // Start and end lie 2592000000 ms apart, which is 30 days. Unlike the range read from an empty
    // map, this default stores its end.
    EXPECT_EQ(VelmoraTimeRange::defaultTimeRange(clock).toJson(),
        QStringLiteral(
            R"({"start":1708344000000,"end":1710936000000,"type":"customDynamicFromCurrentDate"})"));

    // Zero is a valid moment, the epoch itself, and must not be taken for a missing date.
    const VelmoraTimeRange zero
        = VelmoraTimeRange::fromMap({{"start", 0}, {"type", "custom"}}, clock).value();
    EXPECT_EQ(zero.toMap().value(u"start"), Value(0));

    const VelmoraTimeRange original(at(2024, 3, 1), at(2024, 3, 5, 12, 30), QS::custom);
    EXPECT_EQ(VelmoraTimeRange::fromMap(original.toMap(), clock).value(), original);
}

TEST(TimeRangeMap, integer_beyond_the_representable_span_is_a_range_error)
{
    // One past the largest accepted 8640000000000000 ms. Unreadable text falls back to a default,
    // but this number makes the read fail.
    const auto result = VelmoraTimeRange::fromMap({{"start", Value(int64_t(8640000000000001))}});
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.error().is(FailureKind::range));
}

TEST(TimeRangeValue, equality_hash_and_text)
{
    const VelmoraTimeRange a(at(2024, 3, 1), std::nullopt, QS::custom);
    const VelmoraTimeRange b(at(2024, 3, 1).toUtc(), std::nullopt, QS::custom);
    EXPECT_EQ(a, b); // the same instant, shown in another zone
    EXPECT_EQ(a.hash(), b.hash());
    // The type takes part in equality, even where the dates are the same.
    EXPECT_NE(a, VelmoraTimeRange(at(2024, 3, 1), std::nullopt, QS::customDynamicFromCurrentDate));
    EXPECT_EQ(a.toString(),
        QStringLiteral("VelmoraWidgetTimeRange(start: 2024-03-01 00:00:00.000, "
                       "end: null, type: VelmoraTimeRangeQuickSelection.custom)"));
}
