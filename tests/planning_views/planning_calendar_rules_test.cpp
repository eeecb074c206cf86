// The planning calendar's rules without a window: ranges, navigation and titles, the month grid,
// week buttons, badges, colours and strip texts, the week's slots, the hover card's place and
// texts, the completed tile's texts, and reading a training range row.
#include "core/foundation/l10n/app_localizations.h"
#include "features/planning/planned_training_session.h"
#include "views/calendar_widgets/week_calendar_parts.h"
#include "views/planning/planning_calendar_rules.h"
#include "views/planning/planning_dialogs.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// QDate turns an impossible date such as 30 February into an invalid one without an error, so a
// mistyped table row shows up only as a failed comparison.
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

TEST(PlanningCalendarRules, visible_ranges_start_on_a_monday_and_cover_whole_weeks)
{
    struct Case
    {
        CalendarViewMode mode;
        QDate current, start, end;
    };
    // The end is exclusive. The week of 5 March 2025 runs from Monday the 3rd to Monday the 10th,
    // and its first and last days, the 3rd and the 9th, must give that same range.
    const Case cases[] = {
        // March 2027's 1st is a Monday: the month starts on it.
        {CalendarViewMode::month, d(2027, 3, 17), d(2027, 3, 1), d(2027, 4, 12)},
        // February 2026's 1st is a Sunday: six days before it.
        {CalendarViewMode::month, d(2026, 2, 10), d(2026, 1, 26), d(2026, 3, 9)},
        {CalendarViewMode::week, d(2025, 3, 5), d(2025, 3, 3), d(2025, 3, 10)},
        {CalendarViewMode::week, d(2025, 3, 3), d(2025, 3, 3), d(2025, 3, 10)},
        {CalendarViewMode::week, d(2025, 3, 9), d(2025, 3, 3), d(2025, 3, 10)},
    };
    for (const Case &c : cases) {
        const CalendarDayRange r = calendarVisibleRange(c.mode, c.current);
        EXPECT_EQ(r.start, c.start) << c.current.toString().toStdString();
        EXPECT_EQ(r.end, c.end) << c.current.toString().toStdString();
        EXPECT_EQ(r.start.dayOfWeek(), 1);
        EXPECT_EQ(r.end.dayOfWeek(), 1);
        // A month view spans six weeks whatever the month's length: 26 January 2026 plus 42 days
        // is 9 March, although February's own days end on 28 February.
        if (c.mode == CalendarViewMode::month) {
            EXPECT_EQ(r.start.daysTo(r.end), 42);
        }
    }
}

TEST(PlanningCalendarRules, navigation_steps_by_months_and_calendar_weeks)
{
    // A day in mid-month with a time of day shows that a month step lands on the first of the
    // target month at midnight, here also crossing into the next year.
    const DateTime dec = DateTime::local(2025, 12, 17, 15, 20);
    const DateTime next = calendarNavigatedDate(CalendarViewMode::month, dec, 1);
    EXPECT_EQ(next.date(), d(2026, 1, 1));
    EXPECT_EQ(next.time(), QTime(0, 0));
    EXPECT_EQ(calendarDisplayTitle(CalendarViewMode::month, next.date()), "January 2026");
    // Landing on the 1st also means that the 31st never has to be fitted into a shorter month.
    EXPECT_EQ(
        calendarNavigatedDate(CalendarViewMode::month, DateTime::local(2026, 1, 31), -1).date(),
        d(2025, 12, 1));
    // Across the end of daylight saving time (Helsinki, 26 October 2025) a week stays 7 days and
    // the time of day is kept.
    const DateTime before = DateTime::local(2025, 10, 20, 0, 0);
    // In Helsinki 26 October has 25 hours, so adding 168 hours to midnight on the 20th would give
    // 23:00 on the 26th. The step therefore has to count calendar days, and this check only tells
    // the two apart when the local zone has such a change in that week.
    const DateTime after = calendarNavigatedDate(CalendarViewMode::week, before, 1);
    EXPECT_EQ(after.date(), d(2025, 10, 27));
    EXPECT_EQ(after.time(), QTime(0, 0));
    // Unlike a month step, which resets the time to midnight, a week step keeps it in both
    // directions.
    EXPECT_EQ(calendarNavigatedDate(CalendarViewMode::week, DateTime::local(2025, 3, 26, 7, 5), -1)
                  .time(),
        QTime(7, 5));
}

TEST(PlanningCalendarRules, titles_name_months_weeks_and_days)
{
    struct Case
    {
        CalendarViewMode mode;
        QDate current;
        const char *title;
    };
    // A week's title names only what differs between its ends: one month and one year for 3-9
    // March, two months and one year when it crosses into April. 2 April 2025 is a Wednesday, so
    // its week starts on 31 March.
    const Case cases[] = {
        {CalendarViewMode::month, d(2025, 3, 9), "March 2025"},
        {CalendarViewMode::week, d(2025, 3, 5), "March 3-9, 2025"},
        {CalendarViewMode::week, d(2025, 4, 2), "March 31 - April 6, 2025"},
        // Across New Year both years are named.
        {CalendarViewMode::week, d(2026, 1, 2), "December 29, 2025 - January 4, 2026"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(calendarDisplayTitle(c.mode, c.current), QString::fromUtf8(c.title));
    EXPECT_EQ(calendarDayDetailTitle(d(2025, 3, 3)), "Mon, March 3, 2025");
    EXPECT_EQ(calendarDayDetailTitle(d(2026, 5, 14)), "Thu, May 14, 2026");
}

TEST(PlanningCalendarRules, the_month_grid_and_its_week_buttons)
{
    // Any day of the month gives the same grid, so the 14th must produce the one that starts on
    // the Monday on or before 1 February.
    const auto feb = monthGridDays(d(2026, 2, 14));
    EXPECT_EQ(feb.front(), d(2026, 1, 26));
    // Counts the cells of the month before, here 26 to 31 January. The scan ends at the first
    // February cell, so it relies on the grid containing the month asked for.
    int blanksBefore = 0;
    while (feb[size_t(blanksBefore)].month() != 2)
        ++blanksBefore;
    EXPECT_EQ(blanksBefore, 6);
    // A month that begins on a Monday gets no leading row of the previous month, even when the
    // grid is asked for by its last day.
    EXPECT_EQ(monthGridDays(d(2027, 3, 31)).front(), d(2027, 3, 1));
    // Across the end of daylight saving time every cell is a day of its own.
    const auto oct = monthGridDays(d(2025, 10, 1));
    // Stepping by 24 hours from midnight would give 26 October twice where that day has 25 hours,
    // and the difference between those two cells would be 0 instead of 1.
    for (size_t i = 1; i < oct.size(); ++i)
        EXPECT_EQ(oct[i - 1].daysTo(oct[i]), 1);

    QStringList january;
    const auto jan = monthGridDays(d(2026, 1, 1));
    // Cell r * 7 is the Monday that opens row r, and the button's week number is taken from that
    // day. 29 December 2025 reads W1 because an ISO week belongs to the year of its Thursday, here
    // 1 January 2026.
    for (int r = 0; r < 6; ++r)
        january.push_back(monthWeekButtonText(jan[size_t(r * 7)]));
    EXPECT_EQ(january, (QStringList {"W1", "W2", "W3", "W4", "W5", "W6"}));
    EXPECT_EQ(jan.front(), d(2025, 12, 29));
    const auto dec = monthGridDays(d(2024, 12, 1));
    // The grid for December 2024 starts on 25 November, so cell 35, the first of the sixth row, is
    // 30 December. Its Thursday is 2 January 2025, which makes it week 1 and not week 53.
    EXPECT_EQ(dec[35], d(2024, 12, 30));
    EXPECT_EQ(monthWeekButtonText(dec[35]), "W1");
    // Only rows that hold a day of the month: February 2027 fills four, December 2026 five
    // (its sixth row would be 4-10 January alone), March 2026 six.
    EXPECT_EQ(monthGridRows(d(2027, 2, 10)), 4);
    // The counts equal the leading blanks plus the days of the month, divided by seven and rounded
    // up. December 2026 starts on a Tuesday: 1 + 31 = 32 cells, five rows. March 2026 starts on a
    // Sunday: 6 + 31 = 37 cells, six rows.
    EXPECT_EQ(monthGridRows(d(2026, 12, 31)), 5);
    EXPECT_EQ(monthGridRows(d(2026, 3, 1)), 6);
    EXPECT_EQ(monthGridRows(d(2024, 12, 1)), 6);

    // Finnish writes the week with its own abbreviation.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    EXPECT_EQ(monthWeekButtonText(dec[35]), "vk 1");
    EXPECT_EQ(monthWeekButtonText(d(2026, 11, 30)), "vk 49");
    // The current localisation is shared by the whole process, so English has to be put back for
    // tests that compare English texts. The checks above are EXPECT and not ASSERT, so this line
    // is reached even when one of them fails.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
}

TEST(PlanningCalendarRules, link_badges_show_on_past_days_with_plans_only)
{
    // Today is passed in rather than read from the clock, so the cases for yesterday, today and
    // tomorrow hold on whatever day the test runs.
    const QDate today = d(2026, 5, 14);
    struct Case
    {
        QDate day;
        int linked, total;
        // An empty optional means that no badge is drawn, which differs from a badge reading 0/2.
        std::optional<LinkBadge> badge;
    };
    const Case cases[] = {
        {d(2026, 5, 13), 0, 2, LinkBadge {"0/2", LinkBadge::Tone::noneLinked}},
        {d(2026, 5, 13), 1, 2, LinkBadge {"1/2", LinkBadge::Tone::someLinked}},
        {d(2026, 5, 13), 2, 2, LinkBadge {"2/2", LinkBadge::Tone::allLinked}},
        {d(2026, 5, 13), 0, 0, std::nullopt}, // completed sessions only
        {today, 1, 2, std::nullopt},
        {d(2026, 5, 15), 0, 1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(monthLinkBadge(c.day, today, c.linked, c.total), c.badge)
            << c.day.toString().toStdString() << " " << c.linked << "/" << c.total;
}

TEST(PlanningCalendarRules, month_and_week_colours_differ_as_their_tables_do)
{
    using namespace sessionColor;
    struct TextCase
    {
        const char *type;
        uint32_t month, week;
    };
    // The month table finds a sport inside a longer text, while the week table wants the plain
    // name: Trail Running is red in one and grey in the other. Hike is green but Hiking is grey,
    // since it does not contain the word hike. Yoga has a colour in the week only, so neither
    // table can replace the other.
    const TextCase texts[] = {
        {"Trail Running", red, grey},
        {"Running", red, red},
        {"Indoor Cycling", blue, grey},
        {"cycling", blue, blue},
        {"Open Water Swimming", cyan, grey},
        {"Hike", green, grey},
        {"Hiking", grey, grey},
        {"Cross Country Skiing", lightBlue, grey},
        {"Rowing", teal, grey},
        {"Yoga", grey, purple},
        {"Weight Training", orange, orange},
    };
    for (const TextCase &c : texts) {
        EXPECT_EQ(monthTypeColorFromText(c.type), c.month) << c.type;
        EXPECT_EQ(weekTrainingSessionTypeColor(c.type), c.week) << c.type;
    }
    struct TypeCase
    {
        WorkoutType type;
        uint32_t month, week;
    };
    // Cross training, mountain biking, cross country skiing and rowing have colours of their own
    // in the month and fall back to grey in the week. The result for a type need not match that
    // for a text: swim is cyan in the week, Open Water Swimming is grey there.
    const TypeCase types[] = {
        {WorkoutType::swim, cyan, cyan},
        {WorkoutType::bike, blue, blue},
        {WorkoutType::run, red, red},
        {WorkoutType::xTrain, purple, grey},
        {WorkoutType::mtb, brown, grey},
        {WorkoutType::strength, orange, orange},
        {WorkoutType::xcSki, lightBlue, grey},
        {WorkoutType::rowing, teal, grey},
        {WorkoutType::walk, green, green},
        {WorkoutType::other, grey, grey},
    };
    for (const TypeCase &c : types) {
        EXPECT_EQ(monthWorkoutTypeColor(c.type), c.month) << int(c.type);
        EXPECT_EQ(weekWorkoutTypeColor(c.type), c.week) << int(c.type);
    }
}

TEST(PlanningCalendarRules, strip_and_hover_card_durations)
{
    // Zero minutes are left out after full hours, but a duration below one minute still gives 0m,
    // so the strip never has an empty duration.
    EXPECT_EQ(monthStripDurationText(Duration::minutes(65)), "1h 5m");
    EXPECT_EQ(monthStripDurationText(Duration::minutes(60)), "1h");
    EXPECT_EQ(monthStripDurationText(Duration::minutes(45)), "45m");
    EXPECT_EQ(monthStripDurationText(Duration::seconds(40)), "0m");
    // This argument is in hours, not a Duration: 0.75 * 60 gives 45 minutes.
    EXPECT_EQ(plannedDurationText(0.75), "45m");
    EXPECT_EQ(plannedDurationText(1.5), "1h 30m");
    EXPECT_EQ(plannedDurationText(2.0), "2h ");
    EXPECT_EQ(plannedDistanceText(12345), "12.3 km");
    // The link dialog takes seconds and, unlike the month strip, keeps zero minutes after full
    // hours. It also shows distances with two decimals where the hover card has one.
    EXPECT_EQ(linkDialogDurationText(59 * 60), "59m");
    EXPECT_EQ(linkDialogDurationText(3660), "1h 1m");
    EXPECT_EQ(linkDialogDurationText(7200), "2h 0m");
    EXPECT_EQ(linkDialogDistanceText(12345), "12.35 km");
    EXPECT_EQ(movedSessionMessage("Tempo", QTime(18, 0)), "Moved \"Tempo\" to 18:00");
}

TEST(PlanningCalendarRules, slot_layouts_and_the_slot_of_a_time)
{
    // The first two numbers multiply to the 1440 minutes of a day in each layout. Half-hour slots
    // begin at 3840, which is 48 slots of 80, and one less falls back to hours.
    EXPECT_EQ(weekSlotLayout(3840), (TimeSlotInfo {48, 30, 80}));
    EXPECT_EQ(weekSlotLayout(3839), (TimeSlotInfo {24, 60, 60}));
    EXPECT_EQ(dayDetailSlotLayout(), (TimeSlotInfo {24, 60, 40}));
    const TimeSlotInfo hours = weekSlotLayout(800), halves = weekSlotLayout(4000);
    struct Case
    {
        QTime time;
        int hourSlot, halfSlot;
    };
    // A time belongs to the slot it falls in, rounded down: 7:45 is minute 465, and 465 / 30 gives
    // slot 15. One second before 7:30 is still slot 14, and 23:59 stays in the last slot, 47,
    // rather than running past it.
    const Case cases[] = {
        {QTime(7, 45), 7, 15},
        {QTime(7, 30), 7, 15},
        {QTime(7, 29, 59), 7, 14},
        {QTime(0, 0), 0, 0},
        {QTime(23, 59), 23, 47},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(slotIndexOf(hours, c.time), c.hourSlot) << c.time.toString().toStdString();
        EXPECT_EQ(slotIndexOf(halves, c.time), c.halfSlot) << c.time.toString().toStdString();
    }
    // The inverse of slotIndexOf for a time on a slot's edge: 15 * 30 = 450 minutes, which is
    // 7:30.
    EXPECT_EQ(slotStartTime(halves, 15), QTime(7, 30));
    EXPECT_EQ(slotTimeText(slotStartTime(hours, 18)), "18:00");
    // Sessions starting in one slot share its width and cover it together.
    const QRect slot(0, 60, 100, 60);
    EXPECT_EQ(sideBySideRect(slot, 0, 1), slot);
    EXPECT_EQ(sideBySideRect(slot, 0, 3), QRect(0, 60, 33, 60));
    EXPECT_EQ(sideBySideRect(slot, 1, 3), QRect(33, 60, 33, 60));
    // 100 / 3 rounds down to 33, and the last block takes the remaining 34, so no gap is left at
    // the slot's right edge.
    EXPECT_EQ(sideBySideRect(slot, 2, 3), QRect(66, 60, 34, 60));
    EXPECT_EQ(plannedBlockTextStyle(40).fontSize, 12);
    EXPECT_EQ(plannedBlockTextStyle(39).fontSize, 10);
    // Both conditions count: a block of 40 is too small for tags even when they are wanted, and
    // one of 80 shows none when the second argument is false.
    EXPECT_TRUE(plannedBlockShowsTags(60, true));
    EXPECT_FALSE(plannedBlockShowsTags(40, true));
    EXPECT_FALSE(plannedBlockShowsTags(80, false));
}

TEST(PlanningCalendarRules, the_hover_card_sits_beside_its_block_inside_the_window)
{
    struct Case
    {
        QRect anchor;
        QSize window;
        QPoint card;
    };
    // The card keeps a gap of 8 from its block: 100 + 80 + 8 = 188. On the left it is 1000 - 8 -
    // 260 = 732, which makes the card 260 wide, and 800 - 16 - 350 = 434 makes it 350 high. With
    // 16 above and below, that height needs a window of 382.
    const Case cases[] = {
        {QRect(100, 100, 80, 60), QSize(1200, 800), QPoint(188, 100)},
        // Near the right edge: on the left side.
        {QRect(1000, 100, 80, 60), QSize(1200, 800), QPoint(732, 100)},
        // Near the bottom: lifted so its bottom stays 16 above the window's.
        {QRect(100, 600, 80, 60), QSize(1200, 800), QPoint(188, 434)},
        // A window lower than 382: the top stays at 16.
        {QRect(100, 100, 80, 60), QSize(1200, 300), QPoint(188, 16)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plannedHoverCardPosition(c.anchor, c.window), c.card);
    EXPECT_EQ(plannedStatusLabel(PlannedSessionStatus::rescheduled), "Rescheduled");
    EXPECT_EQ(plannedStatusColor(PlannedSessionStatus::completed), sessionColor::green);
    EXPECT_EQ(workoutTypeLabel(WorkoutType::xcSki), "Cross Country Ski");
    EXPECT_EQ(workoutTypeUpperName(WorkoutType::xTrain), "XTRAIN");
}

TEST(PlanningCalendarRules, a_training_row_is_read_by_key_suffix_and_kind)
{
    const DateTime start = DateTime::local(2026, 5, 14, 7, 0);
    const DateTime end = DateTime::local(2026, 5, 14, 7, 30);
    // The row holds both a bare id and training.id. Only the key with the dotted suffix may supply
    // the id, so x must not turn up in the item.
    ValueMap row {{"id", Value(QStringLiteral("x"))}, {"training.id", Value(QStringLiteral("s1"))},
        {"training.start_time", Value(start)}, {"training.end_time", Value(end)},
        {"training.type", Value(QStringLiteral("Running"))},
        {"training.duration", Value(int64_t(1800))}, {"training.hr_average", Value(int64_t(151))},
        {"training.distance", Value(int64_t(5000))}};
    auto item = CalendarTrainingSessionItem::fromMap(row);
    // ASSERT ends the test here when reading failed, because the lines below use the value.
    ASSERT_TRUE(item);
    EXPECT_EQ(item.value().id, "s1");
    EXPECT_EQ(item.value().startTime, start);
    EXPECT_EQ(item.value().type, "Running");
    EXPECT_EQ(item.value().duration.inSeconds(), 1800);
    EXPECT_EQ(item.value().hrAverage, 151);
    ASSERT_TRUE(item.value().distance);
    EXPECT_DOUBLE_EQ(*item.value().distance, 5000.0);

    // A real duration is not an integer: zero; a key of the wrong kind is passed over.
    ValueMap odd {{"training.start_time", Value(start)}, {"training.end_time", Value(end)},
        {"training.duration", Value(1800.5)}, {"a.type", Value(int64_t(3))},
        {"b.type", Value(QStringLiteral("Ride"))}};
    auto oddItem = CalendarTrainingSessionItem::fromMap(odd);
    ASSERT_TRUE(oddItem);
    // Start and end lie 30 minutes apart, yet the duration is zero: it is not worked out from the
    // two times when its own column can't be used.
    EXPECT_EQ(oddItem.value().duration.inSeconds(), 0);
    // The integer under a.type does not end the search, which goes on to the text under b.type.
    EXPECT_EQ(oddItem.value().type, "Ride");
    // A missing id gives an empty text and a missing heart rate an empty optional. Neither makes
    // the row unreadable.
    EXPECT_EQ(oddItem.value().id, "");
    EXPECT_FALSE(oddItem.value().hrAverage);

    ValueMap noStart {{"training.end_time", Value(end)}};
    EXPECT_FALSE(CalendarTrainingSessionItem::fromMap(noStart));
    // A date written as text is not parsed: the start must already be a date-time value, or the
    // whole row is refused.
    ValueMap textStart {{"training.start_time", Value(QStringLiteral("2026-05-14"))},
        {"training.end_time", Value(end)}};
    EXPECT_FALSE(CalendarTrainingSessionItem::fromMap(textStart));
    EXPECT_EQ(CalendarTrainingSessionItem::fromMap({{"training.start_time", Value(start)}})
                  .error()
                  .message,
        "Missing end time");
}

TEST(PlanningCalendarRules, completed_tiles_read_in_the_athletes_unit)
{
    EXPECT_NEAR(completedTileDistance(10000, false), 10.0, 1e-9);
    // The input is in metres: 10000 / 1609.344 gives 6.21371 miles.
    EXPECT_NEAR(completedTileDistance(10000, true), 6.21371, 1e-6);
    EXPECT_EQ(completedTileUnit(true), "mi");
    // The text opens with its separator because it is appended to other text. An absent distance
    // and a heart rate of 0 each drop out together with their separator, which leaves an empty
    // text.
    EXPECT_EQ(trainingTileMetricsText(12.34, "km", 151), " • 12.3km • 151bpm");
    EXPECT_EQ(trainingTileMetricsText(std::nullopt, "km", 0), "");
    // A heart rate decides the colour before the type does, and 175 is the first value of its
    // band, as 174 shows. With no heart rate, or one of 0, the colour comes from the type's text.
    EXPECT_EQ(trainingTileAccentColor(151, "Running"), 0xFF6B4FA8u);
    EXPECT_EQ(trainingTileAccentColor(175, ""), 0xFFB84B4Bu);
    EXPECT_EQ(trainingTileAccentColor(174, ""), 0xFFC28A2Cu);
    EXPECT_EQ(trainingTileAccentColor(std::nullopt, "Trail Running"), 0xFF2C6FB3u);
    EXPECT_EQ(trainingTileAccentColor(0, "Hiking"), 0xFF6C6C76u);
    // Below one minute the tile shows seconds, where the month strip would show 0m.
    EXPECT_EQ(trainingTileDurationText(Duration::seconds(45)), "45s");
    EXPECT_EQ(trainingTileDurationText(Duration::seconds(0)), "0s");
    EXPECT_EQ(trainingTileDurationText(Duration::hours(2)), "2h");
    EXPECT_EQ(trainingTileDurationText(Duration::minutes(65)), "1h 5m");
    EXPECT_EQ(weekCalendarTimeLabels(60).size(), 24);
    EXPECT_EQ(weekCalendarTimeLabels(60).back(), "23:00");
    EXPECT_EQ(weekCalendarTimeLabels(15).size(), 96);
    // Only labels inside the day are made: 1440 / 50 rounds down to 28, and the last is 27 * 50 =
    // 1350 minutes, or 22:30.
    EXPECT_EQ(weekCalendarTimeLabels(50).size(), 28);
    EXPECT_EQ(weekCalendarTimeLabels(50).back(), "22:30");
    // With only a start and a duration set, the line falls back to the name Session and leaves out
    // the metrics.
    TrainingSessionTileData blank;
    blank.startTime = DateTime::local(2026, 5, 14, 7, 5);
    blank.duration = Duration::minutes(30);
    EXPECT_EQ(trainingTileCompactLine(blank), "Session · 07:05 · 30m");
}

TEST(PlanningCalendarRules, a_garmin_workout_offers_delete_only_when_made_here_with_an_id)
{
    struct Case
    {
        std::optional<QString> provider;
        std::optional<int64_t> id;
        QStringList entries;
    };
    // Delete needs both the Velmora provider and an id; each of the last three rows breaks one of
    // these conditions.
    const Case cases[] = {
        {QStringLiteral("Velmora"), 42, {"View Details", "Delete"}},
        {QStringLiteral("Velmora"), std::nullopt, {"View Details"}},
        {QStringLiteral("Garmin Coach"), 42, {"View Details"}},
        {std::nullopt, 42, {"View Details"}},
    };
    for (const Case &c : cases) {
        GarminWorkout w;
        w.workoutName = QStringLiteral("Intervals");
        w.workoutProvider = c.provider;
        w.workoutId = c.id;
        QStringList labels;
        // Only the labels are read and no entry is triggered, so the other arguments can be null.
        // The comparison below also fixes the order of the entries.
        for (const VelmoraMenuItem &item : garminWorkoutMenuItems(nullptr, w, nullptr))
            labels.push_back(item.label);
        EXPECT_EQ(labels, c.entries) << c.provider.value_or("none").toStdString();
    }
}

} // namespace
} // namespace velmora::test
