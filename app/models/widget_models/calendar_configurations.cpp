/*
 * Carries the settings of two calendar widgets as plain values, copied field by field from their
 * presentations, changed through copyWith and written out as maps and text. The basic calendar can
 * also go back to a presentation, so its edits can be stored. Fields are spelled out by hand in
 * the conversions, copyWith, toMap and hash, so a new field has to be added to each of them; a
 * missed one silently keeps its default or drops out.
 */
#include "models/widget_models/calendar_configurations.h"

#include "core/foundation/types/json.h"
#include "core/foundation/types/number_text.h"
#include "models/widget_models/map_reading.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"

namespace velmora {

using namespace map_reading;

namespace {
QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

// Starts from the defaults and overwrites all of them but metric, which therefore stays empty.
ProgressCalendarConfiguration ProgressCalendarConfiguration::fromPresentation(
    const ProgressCalendarPresentation &p)
{
    ProgressCalendarConfiguration c;
    c.target = p.target;
    c.limitType = p.limitType;
    c.type = p.calculationType;
    c.startOnMonday = p.startOnMonday;
    c.showWeekDayLabels = p.showWeekDayLabels;
    c.showTargetInfo = p.showTargetInfo;
    c.showYearToggle = p.showYearToggle;
    c.calendarType = p.calendarType;
    return c;
}

ValueMap ProgressCalendarConfiguration::toMap() const
{
    // metric is written here although equality skips it, so two equal configurations can give
    // different maps.
    return ValueMap {{QStringLiteral("target"), target}, {QStringLiteral("metric"), metric},
        {QStringLiteral("limitType"), limitType ? Value(enumName(*limitType)) : Value()},
        {QStringLiteral("type"), enumName(type)}, {QStringLiteral("startOnMonday"), startOnMonday},
        {QStringLiteral("showWeekDayLabels"), showWeekDayLabels},
        {QStringLiteral("showTargetInfo"), showTargetInfo},
        {QStringLiteral("showYearToggle"), showYearToggle},
        {QStringLiteral("calendarType"), enumName(calendarType)}};
}

QString ProgressCalendarConfiguration::toJson() const
{
    return toJsonText(Value(toMap()));
}

// An unset change keeps the current value. For limitType this means a copy can switch the limit
// kind but not clear it: an empty limitType in the changes leaves lessThan as lessThan.
ProgressCalendarConfiguration ProgressCalendarConfiguration::copyWith(const Changes &c) const
{
    ProgressCalendarConfiguration r = *this;
    if (c.target)
        r.target = *c.target;
    if (c.metric)
        r.metric = *c.metric;
    if (c.limitType)
        r.limitType = *c.limitType;
    if (c.type)
        r.type = *c.type;
    if (c.startOnMonday)
        r.startOnMonday = *c.startOnMonday;
    if (c.showWeekDayLabels)
        r.showWeekDayLabels = *c.showWeekDayLabels;
    if (c.showTargetInfo)
        r.showTargetInfo = *c.showTargetInfo;
    if (c.showYearToggle)
        r.showYearToggle = *c.showYearToggle;
    if (c.calendarType)
        r.calendarType = *c.calendarType;
    return r;
}

// metric is left out here and in hash; hash must not take a field that is skipped here, or equal
// configurations could hash apart. Targets are compared exactly, without tolerance, so a NaN
// target makes a configuration unequal even to itself.
bool ProgressCalendarConfiguration::operator==(const ProgressCalendarConfiguration &o) const
{
    return target == o.target && limitType == o.limitType && type == o.type
        && startOnMonday == o.startOnMonday && showWeekDayLabels == o.showWeekDayLabels
        && showTargetInfo == o.showTargetInfo && showYearToggle == o.showYearToggle
        && calendarType == o.calendarType;
}

size_t ProgressCalendarConfiguration::hash() const
{
    size_t seed = hashOf(Value(target));
    // Shifted by one so that 0 is left for an unset limit; an enumerator of value 0 goes in as 1.
    hashCombine(seed, limitType ? size_t(*limitType) + 1 : 0);
    hashCombine(seed, size_t(type));
    for (bool flag : {startOnMonday, showWeekDayLabels, showTargetInfo, showYearToggle})
        hashCombine(seed, flag ? 1 : 2);
    hashCombine(seed, size_t(calendarType));
    return seed;
}

// Leaves out the four flags, so two configurations that differ only there print alike.
QString ProgressCalendarConfiguration::toString() const
{
    return QStringLiteral("ProgressCalendarConfiguration(target: %1, metric: %2, limitType: %3, "
                          "type: %4, calendarType: %5)")
        .arg(doubleToString(target), metric,
            limitType ? enumText(*limitType) : QStringLiteral("null"), enumText(type),
            enumText(calendarType));
}

BasicCalendarConfiguration BasicCalendarConfiguration::fromPresentation(
    const BasicCalendarPresentation &p)
{
    BasicCalendarConfiguration c;
    c.selectedMetrics = p.selectedMetrics;
    c.showPlannedSessions = p.showPlannedSessions;
    c.showCompletedSessions = p.showCompletedSessions;
    c.viewMode = p.viewMode;
    c.startOnMonday = p.startOnMonday;
    c.showWeekDayLabels = p.showWeekDayLabels;
    c.calendarType = p.calendarType;
    return c;
}

// The inverse of fromPresentation over the same seven fields. It starts from a default
// presentation, so a field copied in one direction only would be lost when an edited configuration
// is stored.
BasicCalendarPresentation BasicCalendarConfiguration::toPresentation() const
{
    BasicCalendarPresentation p;
    p.selectedMetrics = selectedMetrics;
    p.showPlannedSessions = showPlannedSessions;
    p.showCompletedSessions = showCompletedSessions;
    p.viewMode = viewMode;
    p.startOnMonday = startOnMonday;
    p.showWeekDayLabels = showWeekDayLabels;
    p.calendarType = calendarType;
    return p;
}

ValueMap BasicCalendarConfiguration::toMap() const
{
    // The list keeps the order of selectedMetrics; with no metrics the key is still written, with
    // an empty list.
    ValueList metrics;
    for (const VelmoraVariable &v : selectedMetrics)
        metrics.push_back(Value(v.toMap()));
    return ValueMap {{QStringLiteral("selectedMetrics"), std::move(metrics)},
        {QStringLiteral("showPlannedSessions"), showPlannedSessions},
        {QStringLiteral("showCompletedSessions"), showCompletedSessions},
        {QStringLiteral("viewMode"), enumName(viewMode)},
        {QStringLiteral("startOnMonday"), startOnMonday},
        {QStringLiteral("showWeekDayLabels"), showWeekDayLabels},
        {QStringLiteral("calendarType"), enumName(calendarType)}};
}

BasicCalendarConfiguration BasicCalendarConfiguration::copyWith(const Changes &c) const
{
    BasicCalendarConfiguration r = *this;
    // The list is replaced whole, not merged: a set but empty vector clears the metrics, while an
    // unset one keeps them.
    if (c.selectedMetrics)
        r.selectedMetrics = *c.selectedMetrics;
    if (c.showPlannedSessions)
        r.showPlannedSessions = *c.showPlannedSessions;
    if (c.showCompletedSessions)
        r.showCompletedSessions = *c.showCompletedSessions;
    if (c.viewMode)
        r.viewMode = *c.viewMode;
    if (c.startOnMonday)
        r.startOnMonday = *c.startOnMonday;
    if (c.showWeekDayLabels)
        r.showWeekDayLabels = *c.showWeekDayLabels;
    if (c.calendarType)
        r.calendarType = *c.calendarType;
    return r;
}

size_t BasicCalendarConfiguration::hash() const
{
    // Seeded with the count, so an empty list starts from 0. All seven fields go in, matching the
    // defaulted equality.
    size_t seed = selectedMetrics.size();
    for (const VelmoraVariable &v : selectedMetrics)
        hashCombine(seed, v.hash());
    for (bool flag : {showPlannedSessions, showCompletedSessions, startOnMonday, showWeekDayLabels})
        hashCombine(seed, flag ? 1 : 2);
    hashCombine(seed, size_t(viewMode));
    hashCombine(seed, size_t(calendarType));
    return seed;
}

// Prints the number of metrics, not the metrics themselves: three selected show as
// "selectedMetrics: 3".
QString BasicCalendarConfiguration::toString() const
{
    return QStringLiteral(
        "BasicCalendarConfiguration(selectedMetrics: %1, showPlannedSessions: %2, "
        "showCompletedSessions: %3, viewMode: %4, startOnMonday: %5, "
        "showWeekDayLabels: %6, calendarType: %7)")
        .arg(QString::number(selectedMetrics.size()), boolText(showPlannedSessions),
            boolText(showCompletedSessions), enumText(viewMode), boolText(startOnMonday),
            boolText(showWeekDayLabels), enumText(calendarType));
}

} // namespace velmora
