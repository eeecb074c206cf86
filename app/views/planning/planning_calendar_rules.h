// The planning calendar's pure rules: visible ranges, navigation and titles, the month grid and
// its week buttons, strips, badges and colours, the week's slot layouts, the hover card's place
// and texts, and the reading of a training range row.
#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "core/foundation/types/workout_type.h"

#include <QDate>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

enum class PlannedSessionStatus;

enum class CalendarViewMode { month, week };

/// Days from start up to, not including, end.
struct CalendarDayRange
{
    QDate start;
    QDate end;
    bool operator==(const CalendarDayRange &) const = default;
};

QDate calendarMondayOnOrBefore(QDate day);
/// Week: its Monday to the next Monday; month: the 42 days from the Monday on or before the 1st.
CalendarDayRange calendarVisibleRange(CalendarViewMode mode, QDate current);
/// Month: day 1 of the next (previous) month at 00:00; week: 7 calendar days on, time kept.
DateTime calendarNavigatedDate(CalendarViewMode mode, const DateTime &current, int direction);
/// "March 2025"; a week "March 3-9, 2025", "March 31 - April 6, 2025", and across New Year
/// "December 29, 2025 - January 4, 2026".
QString calendarDisplayTitle(CalendarViewMode mode, QDate current);
/// "Mon, March 3, 2025".
QString calendarDayDetailTitle(QDate day);

/// The 42 days of the month grid, from the Monday on or before the 1st.
std::array<QDate, 42> monthGridDays(QDate anyDayOfMonth);
/// The grid's rows that hold a day of the month (4 to 6): a row wholly of the next month is
/// not shown.
int monthGridRows(QDate anyDayOfMonth);
/// "W<ISO week number>" of a row's Monday.
QString monthWeekButtonText(QDate monday);

/// "<linked>/<total>" on past days with plans; its colour tells all, none or some linked.
struct LinkBadge
{
    enum class Tone { allLinked, noneLinked, someLinked };
    QString text;
    Tone tone = Tone::noneLinked;
    bool operator==(const LinkBadge &) const = default;
};
std::optional<LinkBadge> monthLinkBadge(QDate day, QDate today, int linked, int total);

/// Shade 600 of the session palettes.
namespace sessionColor {
inline constexpr uint32_t red = 0xFFE53935, blue = 0xFF1E88E5, cyan = 0xFF00ACC1,
                          orange = 0xFFFB8C00, green = 0xFF43A047, purple = 0xFF8E24AA,
                          brown = 0xFF6D4C41, lightBlue = 0xFF039BE5, teal = 0xFF00897B,
                          grey = 0xFF757575;
}
uint32_t monthWorkoutTypeColor(WorkoutType type);
/// First rule on the lower-cased text: run, bike/cycl/ride, swim, strength/gym/weight,
/// walk/hike, ski, row, else grey.
uint32_t monthTypeColorFromText(const QString &type);
/// "45m", "1h", "1h 5m"; under a minute "0m".
QString monthStripDurationText(const Duration &duration);

uint32_t weekWorkoutTypeColor(WorkoutType type);
/// Whole-text matches only: "Trail Running" is grey here.
uint32_t weekTrainingSessionTypeColor(const QString &type);

/// The slots of a day column.
struct TimeSlotInfo
{
    int slotCount = 24;
    int minutesPerSlot = 60;
    double slotHeight = 60;
    bool operator==(const TimeSlotInfo &) const = default;
};
/// From the week view's height less the header (60) and gap (8): 48 half hours of 80 px from
/// 3840 px on, else 24 hours of 60 px.
TimeSlotInfo weekSlotLayout(double availableHeight);
/// The day detail dialog's: 24 hours of 40 px.
TimeSlotInfo dayDetailSlotLayout();
/// The slot a time of day starts in.
int slotIndexOf(const TimeSlotInfo &slots, QTime time);
QTime slotStartTime(const TimeSlotInfo &slots, int index);
/// "07:30".
QString slotTimeText(QTime time);
/// The i-th of n sessions starting in one slot gets an equal share of its width.
QRect sideBySideRect(const QRect &slot, int index, int count);
/// Text size and padding of a planned block by slot height.
struct BlockTextStyle
{
    int fontSize = 12;
    int paddingX = 4, paddingY = 2;
};
BlockTextStyle plannedBlockTextStyle(double slotHeight);
/// Tags are drawn in blocks of slots 60 px high and more.
bool plannedBlockShowsTags(double slotHeight, bool templateHasTags);
/// "Moved "<title>" to 18:00".
QString movedSessionMessage(const QString &title, QTime slotTime);

/// The hover card's top-left in window coordinates beside an anchor (260 × 350, 8 away, 16 from
/// the window's edges).
inline constexpr int kHoverCardWidth = 260;
inline constexpr int kHoverCardMaxHeight = 350;
QPoint plannedHoverCardPosition(const QRect &anchor, QSize window);
/// A template's planned hours: "45m", "1h 30m", "2h ".
QString plannedDurationText(double hours);
/// "12.3 km".
QString plannedDistanceText(double metres);
QString workoutTypeLabel(WorkoutType type);
/// "SWIM", "XCSKI".
QString workoutTypeUpperName(WorkoutType type);
/// The scheduling dialog's sport colours.
uint32_t assignmentWorkoutTypeColor(WorkoutType type);
QString plannedStatusLabel(PlannedSessionStatus status);
uint32_t plannedStatusColor(PlannedSessionStatus status);

/// One completed session of a day as the range query gives it.
struct CalendarTrainingSessionItem
{
    QString id;
    DateTime startTime;
    DateTime endTime;
    QString type = QStringLiteral("Unknown");
    Duration duration;
    std::optional<int> hrAverage;
    std::optional<double> distance;

    /// Each field from the first key ending in "." + its key with a value of its kind; fails
    /// without a start or an end time.
    static Result<CalendarTrainingSessionItem> fromMap(const ValueMap &row);
};

/// One planned session placed on its day.
struct CalendarPlannedSessionItem
{
    QString id;
    QString templateId;
    DateTime scheduledDate;
    bool isLinked = false;
};

/// A completed tile's distance in the athlete's unit: kilometres or miles from metres.
double completedTileDistance(double metres, bool miles);
QString completedTileUnit(bool miles);

/// The linking dialog's texts: "1h 1m", "59m", "2h 0m"; "12.35 km".
QString linkDialogDurationText(int64_t seconds);
QString linkDialogDistanceText(double metres);
uint32_t linkDialogActivityColor(const QString &type, bool dark);

} // namespace velmora
