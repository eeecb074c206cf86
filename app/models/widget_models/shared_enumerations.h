#pragma once

#include "core/foundation/utils/enum_parsing.h"

namespace velmora {

// The closed sets of choices that widget documents, variables, filters and time ranges store.
// Values are stored by their bare names, so the order here is the offering order, not a format.

enum class WidgetView {
    chart,
    statCard,
    progressBar,
    progressCalendar,
    table,
    basicCalendar,
    clockGraph,
    sessionMap,
    trainingSessionSamples,
    trainingSessionTemplate,
    recentTraining,
    recentSleep,
    note,
    markdown,
    performanceManagement,
    readiness
};
VELMORA_ENUM_NAMES(WidgetView, "chart", "statCard", "progressBar", "progressCalendar", "table",
    "basicCalendar", "clockGraph", "sessionMap", "trainingSessionSamples",
    "trainingSessionTemplate", "recentTraining", "recentSleep", "note", "markdown",
    "performanceManagement", "readiness")

enum class WidgetKind { visualization, content };
VELMORA_ENUM_NAMES(WidgetKind, "visualization", "content")

enum class GraphType {
    line,
    smoothLine,
    bar,
    area,
    point,
    range,
    stackedBar,
    stackedBar100,
    stackedArea,
    stackedArea100
};
VELMORA_ENUM_NAMES(GraphType, "line", "smoothLine", "bar", "area", "point", "range", "stackedBar",
    "stackedBar100", "stackedArea", "stackedArea100")

/// A composite graph type draws from a metric's children (a range band or a stack).
bool isComposite(GraphType type);
/// Limits and overlays of a metric itself are offered only for non-composite graph types.
inline bool supportsParentOnlyOverlays(GraphType type)
{
    return !isComposite(type);
}

enum class XAxisSide { bottom, top };
VELMORA_ENUM_NAMES(XAxisSide, "bottom", "top")

enum class YAxisSide { left, right };
VELMORA_ENUM_NAMES(YAxisSide, "left", "right")

enum class LimitType { moreThan, lessThan };
VELMORA_ENUM_NAMES(LimitType, "moreThan", "lessThan")

enum class CalendarType { monthly, yearly };
VELMORA_ENUM_NAMES(CalendarType, "monthly", "yearly")

/// Stored as symbols ("<", ">=") by filters, never by name.
enum class QuerableItemFilterComparison {
    lessThan,
    moreThan,
    equal,
    notEqual,
    lessThanOrEqual,
    moreThanOrEqual
};
VELMORA_ENUM_NAMES(QuerableItemFilterComparison, "lessThan", "moreThan", "equal", "notEqual",
    "lessThanOrEqual", "moreThanOrEqual")

// "pastRolling7days" is spelt with a lower-case "days" in stored documents.
enum class VelmoraTimeRangeQuickSelection {
    currentCalendarWeek,
    previousCalendarWeek,
    previousYearCurrentCalendarWeek,
    pastRolling7days,
    currentCalendarMonth,
    previousCalendarMonth,
    previousYearCurrentCalendarMonth,
    pastRolling28Days,
    pastRolling6Months,
    previousYearPastRolling6Months,
    currentCalendarYear,
    currentCalendarYearToDate,
    previousCalendarYear,
    pastRolling365Days,
    allTime,
    customDynamicFromCurrentDate,
    custom
};
VELMORA_ENUM_NAMES(VelmoraTimeRangeQuickSelection, "currentCalendarWeek", "previousCalendarWeek",
    "previousYearCurrentCalendarWeek", "pastRolling7days", "currentCalendarMonth",
    "previousCalendarMonth", "previousYearCurrentCalendarMonth", "pastRolling28Days",
    "pastRolling6Months", "previousYearPastRolling6Months", "currentCalendarYear",
    "currentCalendarYearToDate", "previousCalendarYear", "pastRolling365Days", "allTime",
    "customDynamicFromCurrentDate", "custom")

enum class SourceMergeStrategy { raw, merge, sum };
VELMORA_ENUM_NAMES(SourceMergeStrategy, "raw", "merge", "sum")

/// The unit in which a time-of-day value counts from midnight; never stored.
enum class TimeUnit { hours, minutes, seconds };
VELMORA_ENUM_NAMES(TimeUnit, "hours", "minutes", "seconds")

// Chart settings of the graphs.

enum class BaseGraphType { basic, stackedBar, stackedBar100, stackedArea, stackedArea100 };
VELMORA_ENUM_NAMES(
    BaseGraphType, "basic", "stackedBar", "stackedBar100", "stackedArea", "stackedArea100")

enum class CoordinatesType { box, polar };
VELMORA_ENUM_NAMES(CoordinatesType, "box", "polar")

// month comes before week here, unlike the calendar's own order.
enum class XAxisType { intraDay, minute, hour, date, month, week, category };
VELMORA_ENUM_NAMES(XAxisType, "intraDay", "minute", "hour", "date", "month", "week", "category")

enum class GraphLegendStyle { classic, compact, compactPills, cards };
VELMORA_ENUM_NAMES(GraphLegendStyle, "classic", "compact", "compactPills", "cards")

enum class CorrelationMode { none, heatmap };
VELMORA_ENUM_NAMES(CorrelationMode, "none", "heatmap")

enum class TrainingSessionSamplesXAxisMode { timeFromStart, timeOfDay };
VELMORA_ENUM_NAMES(TrainingSessionSamplesXAxisMode, "timeFromStart", "timeOfDay")

// Dashboard widget kinds and calendars.

enum class CalculationType { average, min, max, sum, cumulative };
VELMORA_ENUM_NAMES(CalculationType, "average", "min", "max", "sum", "cumulative")

enum class CalculationTimeType { daily, weekly, monthly };
VELMORA_ENUM_NAMES(CalculationTimeType, "daily", "weekly", "monthly")

enum class ClockFormat { hour12, hour24 };
VELMORA_ENUM_NAMES(ClockFormat, "hour12", "hour24")

enum class ClockGraphViewMode {
    sleepStartTime,
    sleepEndTime,
    sleepStartAndEnd,
    sleepPhases,
    deepSleep,
    remSleep,
    lightSleep,
    sleepDisruptions
};
VELMORA_ENUM_NAMES(ClockGraphViewMode, "sleepStartTime", "sleepEndTime", "sleepStartAndEnd",
    "sleepPhases", "deepSleep", "remSleep", "lightSleep", "sleepDisruptions")

enum class ClockGraphDisplayMode { circular, linear };
VELMORA_ENUM_NAMES(ClockGraphDisplayMode, "circular", "linear")

enum class OrderType { ascending, descending };
VELMORA_ENUM_NAMES(OrderType, "ascending", "descending")

enum class BasicCalendarViewMode { month, week, day };
VELMORA_ENUM_NAMES(BasicCalendarViewMode, "month", "week", "day")

} // namespace velmora
