/*
 * Works out what the planning calendar shows, without widgets or stored state: date ranges,
 * titles, colours, slot arithmetic, short texts and the parsing of a query row. Ranges, grids and
 * week titles rest on one Monday calculation, so they agree on where a week begins. The slot
 * functions take a TimeSlotInfo, and a caller has to pass the same one when it turns a time into a
 * slot and a slot back into a time. Translated texts are put together in the language current at
 * the call, so a caller that keeps one must ask again after a language change.
 */
#include "views/planning/planning_calendar_rules.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/dates_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/planning_texts.h"
#include "features/planning/planned_training_session.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The clamp keeps the table index within 0 to 11: an invalid QDate has month 0 and gives the first
// name instead of a read before the array.
QString monthName(int month)
{
    return tx(*l10n::monthNames[std::clamp(month, 1, 12) - 1]);
}

// Weekdays count from 1 for Monday, as QDate::dayOfWeek() does; the 0 of an invalid date is
// clamped to 1.
QString shortWeekday(int weekday)
{
    return tx(*l10n::shortDayNames[std::clamp(weekday, 1, 7) - 1]);
}

// The row's first value under a key ending in "." + key that passes accept.
template<typename Accept> const Value *rowValue(const ValueMap &row, const QString &key, Accept ok)
{
    // The dot makes the whole column name match: "session.id" ends in ".id", while
    // "session.template_id" does not. A key without a prefix is not found.
    const QString suffix = QLatin1Char('.') + key;
    // A value of the wrong kind is passed over and the search goes on, so a null under one prefix
    // does not hide a good value under another.
    for (const auto &entry : row) {
        if (entry.first.endsWith(suffix) && ok(entry.second))
            return &entry.second;
    }
    return nullptr;
}

} // namespace

// dayOfWeek() is 1 on Monday and 7 on Sunday, so 0 to 6 days are taken off: Sunday 9 March 2025
// gives 3 March, and a Monday gives itself.
QDate calendarMondayOnOrBefore(QDate day)
{
    return day.addDays(-(day.dayOfWeek() - 1));
}

CalendarDayRange calendarVisibleRange(CalendarViewMode mode, QDate current)
{
    if (mode == CalendarViewMode::week) {
        const QDate start = calendarMondayOnOrBefore(current);
        return {start, start.addDays(7)};
    }
    // March 2025 begins on a Saturday, so its range runs from 24 February up to, not including, 7
    // April. The range keeps 42 days even when monthGridRows() asks for fewer rows.
    const QDate start = calendarMondayOnOrBefore(QDate(current.year(), current.month(), 1));
    return {start, start.addDays(42)};
}

DateTime calendarNavigatedDate(CalendarViewMode mode, const DateTime &current, int direction)
{
    // The calendar day is taken in local time; a moment near midnight can fall on another day, or
    // in another month, in UTC.
    const DateTime local = current.toLocal();
    if (mode == CalendarViewMode::week)
        return local.addDays(7 * direction);
    // Counting from day 1 avoids the shortening of long months: 31 January with direction 1 gives
    // 1 February, and -1 gives 1 December of the year before.
    const QDate first = QDate(local.year(), local.month(), 1).addMonths(direction);
    return DateTime::fromLocalDate(first);
}

// Asks for the language at each call, so titles made after a switch follow the new one.
bool finnishDates()
{
    return AppLocalizations::current().language() == AppLocalizations::Language::fi;
}

QString calendarDisplayTitle(CalendarViewMode mode, QDate current)
{
    if (mode == CalendarViewMode::month)
        return QStringLiteral("%1 %2").arg(monthName(current.month())).arg(current.year());
    // The week is named by its Monday and Sunday, whichever of its days is passed in.
    const QDate m = calendarMondayOnOrBefore(current);
    const QDate s = m.addDays(6);
    // Finnish writes a week's days as numbers, day first: "21.–27.12.2026".
    if (finnishDates()) {
        // The year is tested before the month because a week across New Year differs in both:
        // "29.12.2025–4.1.2026".
        if (m.year() != s.year())
            return QStringLiteral("%1.%2.%3\u2013%4.%5.%6")
                .arg(m.day())
                .arg(m.month())
                .arg(m.year())
                .arg(s.day())
                .arg(s.month())
                .arg(s.year());
        // Two months of one year name the year once, at the end: "31.3.–6.4.2025".
        if (m.month() != s.month())
            return QStringLiteral("%1.%2.\u2013%3.%4.%5")
                .arg(m.day())
                .arg(m.month())
                .arg(s.day())
                .arg(s.month())
                .arg(s.year());
        return QStringLiteral("%1.\u2013%2.%3.%4")
            .arg(m.day())
            .arg(s.day())
            .arg(s.month())
            .arg(s.year());
    }
    // Seven days in a row that share a month number also share the year, so this test may stand
    // before the one on the years.
    if (m.month() == s.month())
        return QStringLiteral("%1 %2-%3, %4")
            .arg(monthName(m.month()))
            .arg(m.day())
            .arg(s.day())
            .arg(m.year());
    // A week across New Year names both years.
    if (m.year() != s.year())
        return QStringLiteral("%1 %2, %3 - %4 %5, %6")
            .arg(monthName(m.month()))
            .arg(m.day())
            .arg(m.year())
            .arg(monthName(s.month()))
            .arg(s.day())
            .arg(s.year());
    // What is left is two months of one year, so the Monday's year serves for both ends.
    return QStringLiteral("%1 %2 - %3 %4, %5")
        .arg(monthName(m.month()))
        .arg(m.day())
        .arg(monthName(s.month()))
        .arg(s.day())
        .arg(m.year());
}

QString calendarDayDetailTitle(QDate day)
{
    if (finnishDates())
        return QStringLiteral("%1 %2.%3.%4")
            .arg(shortWeekday(day.dayOfWeek()))
            .arg(day.day())
            .arg(day.month())
            .arg(day.year());
    // The two texts go in with one arg() call, which fills %1 and %2 in a single pass; the day and
    // the year then take %3 and %4.
    return QStringLiteral("%1, %2 %3, %4")
        .arg(shortWeekday(day.dayOfWeek()), monthName(day.month()))
        .arg(day.day())
        .arg(day.year());
}

// The days ascend without a gap, so index r * 7 is the Monday of row r and index r * 7 + c is
// column c of it.
std::array<QDate, 42> monthGridDays(QDate anyDayOfMonth)
{
    std::array<QDate, 42> days;
    const QDate start
        = calendarMondayOnOrBefore(QDate(anyDayOfMonth.year(), anyDayOfMonth.month(), 1));
    for (int i = 0; i < 42; ++i)
        days[size_t(i)] = start.addDays(i);
    return days;
}

// Days before the 1st plus the days of the month, rounded up to whole weeks. March 2025: (5 + 31 +
// 6) / 7 = 6 rows. February 2027 begins on a Monday: (0 + 28 + 6) / 7 = 4 rows.
int monthGridRows(QDate anyDayOfMonth)
{
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    const int before = int(calendarMondayOnOrBefore(first).daysTo(first));
    return (before + first.daysInMonth() + 6) / 7;
}

// weekNumber() counts ISO weeks, which run from Monday to Sunday, so the Monday's number holds for
// its whole row.
QString monthWeekButtonText(QDate monday)
{
    return tx(l10n::planWeekNumber).arg(monday.weekNumber());
}

std::optional<LinkBadge> monthLinkBadge(QDate day, QDate today, int linked, int total)
{
    // Today and later days get no badge, as their sessions may still come. A day without plans
    // gets none either; otherwise 0 of 0 would count as all linked.
    if (!(day < today) || total <= 0)
        return std::nullopt;
    LinkBadge badge;
    badge.text = QStringLiteral("%1/%2").arg(linked).arg(total);
    // With a total above 0 the first two cases exclude each other: 3/3 is allLinked, 0/3
    // noneLinked and 1/3 someLinked.
    badge.tone = linked == total ? LinkBadge::Tone::allLinked
        : linked == 0            ? LinkBadge::Tone::noneLinked
                                 : LinkBadge::Tone::someLinked;
    return badge;
}

uint32_t monthWorkoutTypeColor(WorkoutType type)
{
    using namespace sessionColor;
    // The switch has no default label, so a compiler that warns about unhandled enumerators points
    // here when a sport is added. The return after it serves values outside the enumeration.
    switch (type) {
    case WorkoutType::swim:
        return cyan;
    case WorkoutType::bike:
        return blue;
    case WorkoutType::run:
        return red;
    case WorkoutType::xTrain:
        return purple;
    case WorkoutType::mtb:
        return brown;
    case WorkoutType::strength:
        return orange;
    case WorkoutType::xcSki:
        return lightBlue;
    case WorkoutType::rowing:
        return teal;
    case WorkoutType::walk:
        return green;
    case WorkoutType::other:
        return grey;
    }
    return grey;
}

// Looks for parts of words, so "Trail Running" is red. The order decides when several parts occur:
// "Run/Walk" is red because run is tested before walk.
uint32_t monthTypeColorFromText(const QString &type)
{
    using namespace sessionColor;
    const QString t = type.toLower();
    auto has = [&t](const char *part) { return t.contains(QLatin1String(part)); };
    if (has("run"))
        return red;
    if (has("bike") || has("cycl") || has("ride"))
        return blue;
    if (has("swim"))
        return cyan;
    if (has("strength") || has("gym") || has("weight"))
        return orange;
    if (has("walk") || has("hike"))
        return green;
    if (has("ski"))
        return lightBlue;
    if (has("row"))
        return teal;
    return grey;
}

QString monthStripDurationText(const Duration &duration)
{
    const int64_t h = duration.inHours();
    // The rest after whole hours: 125 minutes give 2 hours and 125 % 60 = 5 minutes.
    const int64_t m = duration.inMinutes() % 60;
    if (h < 1)
        return QStringLiteral("%1m").arg(m);
    if (m == 0)
        return QStringLiteral("%1h").arg(h);
    return QStringLiteral("%1h %2m").arg(h).arg(m);
}

// The week uses fewer colours than the month: cross training, mountain bike, cross-country ski and
// rowing fall to grey here.
uint32_t weekWorkoutTypeColor(WorkoutType type)
{
    using namespace sessionColor;
    switch (type) {
    case WorkoutType::swim:
        return cyan;
    case WorkoutType::bike:
        return blue;
    case WorkoutType::run:
        return red;
    case WorkoutType::strength:
        return orange;
    case WorkoutType::walk:
        return green;
    default:
        return grey;
    }
}

// Compares the whole lower-cased text with fixed names, unlike monthTypeColorFromText(). Purple
// for yoga occurs in this mapping and not in the month's.
uint32_t weekTrainingSessionTypeColor(const QString &type)
{
    using namespace sessionColor;
    const QString t = type.toLower();
    auto is = [&t](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (t == QLatin1String(n))
                return true;
        return false;
    };
    if (is({"run", "running"}))
        return red;
    if (is({"bike", "cycling", "ride"}))
        return blue;
    if (is({"swim", "swimming"}))
        return cyan;
    if (is({"strength", "weight training", "gym"}))
        return orange;
    if (is({"walk", "walking"}))
        return green;
    if (is({"yoga"}))
        return purple;
    return grey;
}

TimeSlotInfo weekSlotLayout(double availableHeight)
{
    // 48 slots of 80 px are exactly 3840 px, so from this height on the half hours fit without
    // scrolling. Below it the 24 slots take 1440 px.
    if (availableHeight >= 3840)
        return {48, 30, 80};
    return {24, 60, 60};
}

TimeSlotInfo dayDetailSlotLayout()
{
    return {24, 60, 40};
}

int slotIndexOf(const TimeSlotInfo &slots, QTime time)
{
    const int minutes = time.hour() * 60 + time.minute();
    // 07:45 is minute 465; in half hours 465 / 30 = slot 15. An invalid QTime has negative parts
    // and is clamped to slot 0. slotCount must be at least 1, since std::clamp needs an upper
    // bound not below the lower.
    return std::clamp(minutes / std::max(1, slots.minutesPerSlot), 0, slots.slotCount - 1);
}

QTime slotStartTime(const TimeSlotInfo &slots, int index)
{
    const int m = index * slots.minutesPerSlot;
    // Slot 15 of 30 minutes begins at minute 450, which is 07:30. The % 24 turns an index one past
    // the day's end into 00:00 instead of an invalid time.
    return QTime(m / 60 % 24, m % 60);
}

QString slotTimeText(QTime time)
{
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QRect sideBySideRect(const QRect &slot, int index, int count)
{
    if (count <= 1)
        return slot;
    // Both edges come from the same formula, so neighbours meet without gaps and the remainder is
    // spread: 100 px for three give widths 33, 33 and 34.
    const int left = slot.left() + slot.width() * index / count;
    const int right = slot.left() + slot.width() * (index + 1) / count;
    // A slot with fewer pixels than sessions still yields a rectangle at least 1 px wide.
    return QRect(left, slot.top(), std::max(1, right - left), slot.height());
}

BlockTextStyle plannedBlockTextStyle(double slotHeight)
{
    if (slotHeight >= 40)
        return {12, 4, 2};
    return {10, 2, 1};
}

// Both week layouts reach 60 px and can show tags; the day detail's 40 px slots never do.
bool plannedBlockShowsTags(double slotHeight, bool templateHasTags)
{
    return slotHeight >= 60 && templateHasTags;
}

QString movedSessionMessage(const QString &title, QTime slotTime)
{
    // Both texts go in with one arg() call, so a title that contains "%2" is kept as written.
    return tx(l10n::planMovedTo).arg(title, slotTimeText(slotTime));
}

QPoint plannedHoverCardPosition(const QRect &anchor, QSize window)
{
    // QRect::right() is the last pixel inside, hence the + 1: an anchor at x 100 and 80 wide ends
    // at 179, and the card starts at 188.
    int left = anchor.right() + 1 + 8;
    int top = anchor.top();
    if (left + kHoverCardWidth > window.width() - 16)
        left = anchor.left() - (kHoverCardWidth + 8);
    // Reckons with the greatest height, so a shorter card near the bottom edge may sit higher than
    // it needs to.
    if (top + kHoverCardMaxHeight > window.height() - 16)
        top = window.height() - kHoverCardMaxHeight - 16;
    // Comes last so that the top edge wins in a window lower than 350 + 16 + 16 = 382 px, where
    // both margins cannot be kept.
    if (top < 16)
        top = 16;
    return {left, top};
}

QString plannedDurationText(double hours)
{
    const int h = int(std::floor(hours));
    // The fraction of an hour becomes minutes: 1.5 hours give 1 and lround(0.5 * 60) = 30.
    const int m = int(std::lround((hours - h) * 60));
    if (h < 1)
        return QStringLiteral("%1m").arg(m);
    QString text = QStringLiteral("%1h ").arg(h);
    if (m >= 1)
        text += QStringLiteral("%1m").arg(m);
    return text;
}

QString plannedDistanceText(double metres)
{
    return decimalText(metres / 1000.0, 1) + QStringLiteral(" km");
}

QString workoutTypeLabel(WorkoutType type)
{
    switch (type) {
    case WorkoutType::swim:
        return tx(l10n::planSwim);
    case WorkoutType::bike:
        return tx(l10n::planBike);
    case WorkoutType::run:
        return tx(l10n::planRun);
    case WorkoutType::xTrain:
        return tx(l10n::planCrossTraining);
    case WorkoutType::mtb:
        return tx(l10n::planMountainBike);
    case WorkoutType::strength:
        return tx(l10n::planStrength);
    case WorkoutType::xcSki:
        return tx(l10n::planCrossCountrySki);
    case WorkoutType::rowing:
        return tx(l10n::planRowing);
    case WorkoutType::walk:
        return tx(l10n::planWalk);
    case WorkoutType::other:
        return tx(l10n::planOther);
    }
    return tx(l10n::planOther);
}

QString workoutTypeUpperName(WorkoutType type)
{
    switch (type) {
    case WorkoutType::swim:
        return tx(l10n::planSwimCaps);
    case WorkoutType::bike:
        return tx(l10n::planBikeCaps);
    case WorkoutType::run:
        return tx(l10n::planRunCaps);
    case WorkoutType::xTrain:
        return tx(l10n::planXtrainCaps);
    case WorkoutType::mtb:
        // This one is a fixed text, the same in each language.
        return QStringLiteral("MTB");
    case WorkoutType::strength:
        return tx(l10n::planStrengthCaps);
    case WorkoutType::xcSki:
        return tx(l10n::planXcskiCaps);
    case WorkoutType::rowing:
        return tx(l10n::planRowingCaps);
    case WorkoutType::walk:
        return tx(l10n::planWalkCaps);
    case WorkoutType::other:
        return tx(l10n::planOtherCaps);
    }
    return tx(l10n::planOtherCaps);
}

// Shares the week view's mapping, so a sport has the same colour in the dialog and in the week,
// grey for the unlisted ones included.
uint32_t assignmentWorkoutTypeColor(WorkoutType type)
{
    return weekWorkoutTypeColor(type);
}

QString plannedStatusLabel(PlannedSessionStatus status)
{
    switch (status) {
    case PlannedSessionStatus::scheduled:
        return tx(l10n::planScheduled);
    case PlannedSessionStatus::completed:
        return tx(l10n::planCompleted);
    case PlannedSessionStatus::skipped:
        return tx(l10n::planSkipped);
    case PlannedSessionStatus::rescheduled:
        return tx(l10n::planRescheduled);
    }
    // A value outside the enumeration reads as scheduled, and plannedStatusColor() falls back to
    // the matching blue.
    return tx(l10n::planScheduled);
}

uint32_t plannedStatusColor(PlannedSessionStatus status)
{
    switch (status) {
    case PlannedSessionStatus::scheduled:
        return sessionColor::blue;
    case PlannedSessionStatus::completed:
        return sessionColor::green;
    case PlannedSessionStatus::skipped:
        return sessionColor::grey;
    case PlannedSessionStatus::rescheduled:
        return sessionColor::orange;
    }
    return sessionColor::blue;
}

// Only the two times are required. A missing or wrongly typed field among the others leaves the
// item's default, so the type stays "Unknown" and heart rate and distance stay empty.
Result<CalendarTrainingSessionItem> CalendarTrainingSessionItem::fromMap(const ValueMap &row)
{
    auto isText = [](const Value &v) { return v.isString(); };
    auto isDate = [](const Value &v) { return v.isDateTime(); };
    auto isInt = [](const Value &v) { return v.isInt(); };
    auto isNumber = [](const Value &v) { return v.isNumber(); };
    const Value *start = rowValue(row, QStringLiteral("start_time"), isDate);
    const Value *end = rowValue(row, QStringLiteral("end_time"), isDate);
    if (!start)
        return Failure(QStringLiteral("Missing start time"));
    if (!end)
        return Failure(QStringLiteral("Missing end time"));
    CalendarTrainingSessionItem item;
    item.startTime = start->toDateTime();
    item.endTime = end->toDateTime();
    if (const Value *v = rowValue(row, QStringLiteral("id"), isText))
        item.id = v->toString();
    else
        item.id = QString();
    if (const Value *v = rowValue(row, QStringLiteral("type"), isText))
        item.type = v->toString();
    // The column counts whole seconds.
    if (const Value *v = rowValue(row, QStringLiteral("duration"), isInt))
        item.duration = Duration::seconds(v->toInt());
    if (const Value *v = rowValue(row, QStringLiteral("hr_average"), isInt))
        item.hrAverage = int(v->toInt());
    if (const Value *v = rowValue(row, QStringLiteral("distance"), isNumber))
        item.distance = v->toDouble();
    return item;
}

double completedTileDistance(double metres, bool miles)
{
    // 0.621371 miles to the kilometre: 10000 m give 10 km or 6.21371 miles. Pass the same flag to
    // completedTileUnit(), or number and unit disagree.
    return miles ? metres / 1000.0 * 0.621371 : metres / 1000.0;
}

QString completedTileUnit(bool miles)
{
    return miles ? QStringLiteral("mi") : QStringLiteral("km");
}

// Seconds beyond the last whole minute are dropped: 3599 gives "59m" and 3660 gives "1h 1m".
QString linkDialogDurationText(int64_t seconds)
{
    const int64_t h = seconds / 3600;
    const int64_t m = (seconds % 3600) / 60;
    if (h >= 1)
        return QStringLiteral("%1h %2m").arg(h).arg(m);
    return QStringLiteral("%1m").arg(m);
}

QString linkDialogDistanceText(double metres)
{
    return decimalText(metres / 1000.0, 2) + QStringLiteral(" km");
}

// Has its own list of names: "biking" counts as cycling here, while "ride" and "gym", known to the
// week's mapping, give the neutral grey.
uint32_t linkDialogActivityColor(const QString &type, bool dark)
{
    const QString t = type.toLower();
    auto is = [&t](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (t == QLatin1String(n))
                return true;
        return false;
    };
    if (is({"running", "run"}))
        return dark ? 0xFFEF5350 : 0xFFE53935;
    if (is({"cycling", "bike", "biking"}))
        return dark ? 0xFF42A5F5 : 0xFF1E88E5;
    if (is({"swimming", "swim"}))
        return dark ? 0xFF26C6DA : 0xFF00ACC1;
    if (is({"strength", "strength training", "weight training"}))
        return dark ? 0xFFFFA726 : 0xFFFB8C00;
    if (is({"walking", "walk"}))
        return dark ? 0xFF66BB6A : 0xFF43A047;
    return dark ? 0xFFBDBDBD : 0xFF757575;
}

} // namespace velmora
