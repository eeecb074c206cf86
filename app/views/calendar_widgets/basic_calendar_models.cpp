/*
 * Turns the calendar's value types into maps and one-line texts, and defines how they compare and
 * hash. The map writers keep a key for an absent optional and give it a null value, so readers
 * find the same keys whatever the session holds. The text writers build on a few local helpers
 * that print "null" for an absent value and pass reals through the shared value formatter. Nothing
 * here keeps state or changes the objects it reads.
 */
#include "views/calendar_widgets/basic_calendar_models.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/utils/enum_parsing.h"
#include "models/widget_models/map_reading.h"

#include <QLocale>

#include <cmath>

namespace velmora {

namespace {

Value optionalText(const std::optional<QString> &v)
{
    return v ? Value(*v) : Value();
}

Value optionalNumber(const std::optional<double> &v)
{
    return v ? Value(*v) : Value();
}

QString optionalString(const std::optional<QString> &v)
{
    return v ? *v : QStringLiteral("null");
}

// Wraps the number as a real Value, so a whole distance of 5 prints as "5.0", just as
// calendarValueText prints it elsewhere.
QString optionalString(const std::optional<double> &v)
{
    return v ? calendarValueText(Value(*v)) : QStringLiteral("null");
}

// Whole seconds with a unit: a 90 minute session gives "5400s".
QString durationText(const std::optional<Duration> &d)
{
    return d ? QString::number(d->inSeconds()) + QStringLiteral("s") : QStringLiteral("null");
}

// Starts with the comma, so it suits any member but the first; callers write the first one by
// hand.
QString field(const char *label, const QString &value)
{
    return QStringLiteral(", ") + QLatin1String(label) + QStringLiteral(": ") + value;
}

} // namespace

QString calendarValueText(const Value &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    if (value.isInt())
        return QString::number(value.toInt());
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole reals below 1e15 keep one decimal, so 42.0 reads "42.0" and stays distinct from
        // the integer 42. Larger ones, fractions, NaN and infinities take the shortest form below.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15)
            return decimalText(d, 1);
        return decimalText(QString::number(d, 'g', QLocale::FloatingPointShortest));
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isString())
        return value.toString();
    return value.toDisplayString();
}

// The planned flag is tested first, so a session with both flags set counts as planned. With
// neither flag set it is active.
CalendarSessionType CalendarSession::sessionType() const
{
    if (isPlanned)
        return CalendarSessionType::planned;
    if (isCompleted)
        return CalendarSessionType::completed;
    return CalendarSessionType::active;
}

// The notes go under "sessionNotes", while "color" and "metrics" are written as null whatever the
// session holds. Times of day use the unpadded text, so 07:05 is stored as "7:5".
ValueMap CalendarSession::toMap() const
{
    ValueList rich;
    for (const CalendarSessionTag &t : richTags)
        rich.push_back(ValueMap {{"name", t.name}, {"color", int64_t(t.color)}});
    // An absent tag list and an empty one stay apart: the first is written as null below, the
    // second as an empty list.
    ValueList tagList;
    if (tags)
        for (const QString &t : *tags)
            tagList.push_back(t);
    return ValueMap {{"id", id}, {"date", date.toIso8601String()}, {"sportType", sportType},
        {"title", title}, {"duration", duration ? Value(duration->inSeconds()) : Value()},
        {"isPlanned", isPlanned}, {"isCompleted", isCompleted}, {"color", Value()},
        {"tags", tags ? Value(tagList) : Value()}, {"startTime", startTime.toText()},
        {"endTime", endTime ? Value(endTime->toText()) : Value()},
        {"sessionNotes", optionalText(notes)}, {"richTags", rich}, {"metrics", Value()},
        {"templateId", optionalText(templateId)}, {"templateTitle", optionalText(templateTitle)},
        {"tss", optionalNumber(tss)}, {"distanceMeters", optionalNumber(distanceMeters)},
        {"splitCount", splitCount ? Value(*splitCount) : Value()},
        {"status", optionalText(status)}};
}

QString CalendarSession::toString() const
{
    // Indexed by the enum's number, so the order must follow CalendarSessionType: planned 0,
    // completed 1, active 2. A new type needs its name here too, or the lookup reads past the end.
    static const char *types[] = {"planned", "completed", "active"};
    // The "tags" entry is the number of rich tags, not the reserved tags list, and "metrics" is a
    // fixed 0.
    return QStringLiteral("CalendarSession(id: ") + id + field("date", date.toIso8601String())
        + field("sportType", sportType) + field("title", title)
        + field("duration", durationText(duration))
        + field("sessionType",
            QStringLiteral("CalendarSessionType.")
                + QLatin1String(types[static_cast<int>(sessionType())]))
        + field("startTime", startTime.toText())
        + field("endTime", endTime ? endTime->toText() : QStringLiteral("null"))
        + field("notes", optionalString(notes)) + field("tags", QString::number(richTags.size()))
        + field("metrics", QStringLiteral("0")) + field("templateId", optionalString(templateId))
        + field("templateTitle", optionalString(templateTitle)) + QStringLiteral(")");
}

// The reserved color and tags are left out, so two sessions that differ only there are equal.
// Dates are compared as moments. A new field must be added here by hand, since this operator is
// not defaulted.
bool CalendarSession::operator==(const CalendarSession &o) const
{
    return id == o.id && date.isAtSameMomentAs(o.date) && sportType == o.sportType
        && title == o.title && duration == o.duration && isPlanned == o.isPlanned
        && isCompleted == o.isCompleted && startTime == o.startTime && endTime == o.endTime
        && notes == o.notes && richTags == o.richTags && templateId == o.templateId
        && templateTitle == o.templateTitle && tss == o.tss && distanceMeters == o.distanceMeters
        && splitCount == o.splitCount && status == o.status;
}

ValueMap CalendarTrainingSession::toMap() const
{
    return ValueMap {{"id", id}, {"type", type}, {"startTime", startTime.toIso8601String()},
        {"duration", duration.inSeconds()}, {"name", name}, {"intensity", Value()},
        {"distance", optionalNumber(distance)}, {"notes", optionalText(notes)}};
}

QString CalendarTrainingSession::toString() const
{
    return QStringLiteral("CalendarTrainingSession{id: ") + id + field("type", type)
        + field("startTime", startTime.toIso8601String())
        + field("duration", durationText(duration)) + field("name", name)
        + field("intensity", QStringLiteral("null")) + field("distance", optionalString(distance))
        + field("notes", optionalString(notes)) + QStringLiteral("}");
}

// Nested items are written through their own toMap, in their stored order. Label, background color
// and text style have no field behind them and are null.
ValueMap BasicCalendarDayData::toMap() const
{
    ValueList vars, tagMaps, trainings, planned;
    for (const ValueMap &v : variables)
        vars.push_back(v);
    for (const TagModel &t : tags)
        tagMaps.push_back(t.toMap());
    for (const CalendarTrainingSession &s : trainingSessions)
        trainings.push_back(s.toMap());
    for (const PlannedTrainingSession &p : plannedSessions)
        planned.push_back(p.toMap());
    return ValueMap {{"date", date.toIso8601String()}, {"label", Value()},
        {"backgroundColor", Value()}, {"textStyle", Value()}, {"variables", vars},
        {"tags", tagMaps}, {"trainingSessions", trainings}, {"plannedSessions", planned}};
}

// Lists appear as counts only, which keeps the line short for a day with many sessions.
QString BasicCalendarDayData::toString() const
{
    return QStringLiteral("BasicCalendarDayData{date: ") + date.toIso8601String()
        + field("label", QStringLiteral("null")) + field("backgroundColor", QStringLiteral("null"))
        + field("textStyle", QStringLiteral("null"))
        + field("variables", QString::number(variables.size()))
        + field("tags", QString::number(tags.size()))
        + field("trainingSessions", QString::number(trainingSessions.size()))
        + field("plannedSessions", QString::number(plannedSessions.size())) + QStringLiteral("}");
}

// Lists compare element by element, so the same sessions in another order make the days unequal.
bool BasicCalendarDayData::operator==(const BasicCalendarDayData &o) const
{
    return date.isAtSameMomentAs(o.date) && variables == o.variables && tags == o.tags
        && trainingSessions == o.trainingSessions && plannedSessions == o.plannedSessions;
}

QString BasicCalendarMetric::toString() const
{
    return QStringLiteral("Metric(name: ") + name + QStringLiteral(", value: ")
        + calendarValueText(value) + QStringLiteral(")");
}

QString CalendarInput::toString() const
{
    return QStringLiteral("CalendarInput(date: ") + date.toIso8601String()
        + field("value", calendarValueText(Value(value))) + field("target", optionalString(target))
        + field("label", label)
        + field("limitType", limitType ? enumName(*limitType) : QStringLiteral("null"))
        + field("tags", QString::number(tags.size())) + QStringLiteral(")");
}

} // namespace velmora

namespace velmora {

using map_reading::hashCombine;
using map_reading::hashOf;

// Filled by position, so this list must follow the field order of ProgressCalendarInput. The label
// is copied even when it is empty, so the result holds a label and never prints "null" for it.
ProgressCalendarInput ProgressCalendarInput::of(const CalendarInput &input)
{
    return {input.date, input.value, input.target, input.label, input.limitType, input.tags};
}

QString ProgressCalendarInput::toString() const
{
    return QStringLiteral("CalendarInput(date: ") + date.toIso8601String()
        + field("value", calendarValueText(Value(value))) + field("target", optionalString(target))
        + field("label", optionalString(label))
        + field("limitType", limitType ? enumName(*limitType) : QStringLiteral("null"))
        + field("tags", QString::number(tags.size())) + QStringLiteral(")");
}

// Mixes exactly the fields that operator== compares, because equal inputs must give equal hashes.
// A field added to one has to be added to the other. An absent target or label contributes 0.
size_t ProgressCalendarInput::hash() const
{
    size_t seed = hashOf(Value(date));
    hashCombine(seed, hashOf(Value(value)));
    hashCombine(seed, target ? hashOf(Value(*target)) : 0);
    hashCombine(seed, label ? hashOf(Value(*label)) : 0);
    // The added 1 keeps the first limit type, whose number may be 0, apart from an absent limit.
    hashCombine(seed, limitType ? size_t(*limitType) + 1 : 0);
    return seed;
}

bool ProgressCalendarInput::operator==(const ProgressCalendarInput &o) const
{
    return date == o.date && value == o.value && target == o.target && label == o.label
        && limitType == o.limitType;
}

} // namespace velmora
