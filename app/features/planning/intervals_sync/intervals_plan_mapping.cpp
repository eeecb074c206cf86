/*
 * Translates workout steps into the maps of an Intervals workout document and back, and does the
 * same for calendar events and sport names. Writing goes from toWorkoutDoc to
 * convertStepToIntervalsFormat, which calls itself for the steps of a repeat; what has no
 * counterpart is left out without an error. Reading mirrors this from fromWorkoutDoc and stops
 * with a Failure at a field of the wrong type. Lengths are written as whole metres or seconds, so
 * original units and fractions do not come back. The mapper's FTP is used only to read
 * percent-of-FTP power.
 */
#include "features/planning/intervals_sync/intervals_plan_mapping.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

const QString kUnits = QStringLiteral("units");
// Used at two levels: inside a target object it holds the target's number, and directly on a
// repeat step it holds the number of rounds.
const QString kValue = QStringLiteral("value");

Failure wrongType(const QString &what)
{
    return Failure(
        QStringLiteral("Workout step: %1 has the wrong type").arg(what), FailureKind::type);
}

// Toward zero, after any scaling; out-of-range reals are clamped rather than overflowing.
int64_t truncated(double v)
{
    // Covers NaN as well as the infinities. Clamp would let NaN through, and converting NaN to an
    // integer is undefined.
    if (!std::isfinite(v))
        return 0;
    // Slightly below the largest int64_t, about 9.22e18, so the conversion cannot overflow.
    // Fractions are cut and not rounded: 91.44 gives 91 and -1.9 gives -1.
    constexpr double limit = 9.0e18;
    return int64_t(std::trunc(std::clamp(v, -limit, limit)));
}

Value target(const char *units, Value value)
{
    return Value(ValueMap {{kUnits, QString::fromLatin1(units)}, {kValue, std::move(value)}});
}

// Display name for a step that was read, as the document's own name is not consulted. A repeat
// gets "REPEAT" from the caller instead.
QString stepName(IntensityClass c)
{
    switch (c) {
    case IntensityClass::warmUp:
        return QStringLiteral("WARMUP");
    case IntensityClass::active:
        return QStringLiteral("INTERVAL");
    case IntensityClass::rest:
        return QStringLiteral("RECOVERY");
    case IntensityClass::coolDown:
        return QStringLiteral("COOLDOWN");
    }
    // Reached only by a value outside the enumerators, which is then treated like an active step.
    return QStringLiteral("INTERVAL");
}

// The words written here are those that mapIntensityClassFromIntervals reads, so the two have to
// change together.
QString stepTypeText(const WorkoutStep &step)
{
    // Must come before the switch: a repeat also has an intensity class, and its word would hide
    // that the step has nested items.
    if (step.type == StepType::repetition)
        return QStringLiteral("repeat");
    switch (step.intensityClass) {
    case IntensityClass::warmUp:
        return QStringLiteral("warmup");
    case IntensityClass::active:
        return QStringLiteral("interval");
    case IntensityClass::rest:
        return QStringLiteral("recover");
    case IntensityClass::coolDown:
        return QStringLiteral("cooldown");
    }
    return QStringLiteral("interval");
}

// A present value must be a number (null included as wrong).
Result<std::optional<double>> optionalNumber(const ValueMap &map, const QString &key)
{
    // An absent key is a valid empty result, and only a present key is checked. A step without
    // "distance" passes, while "distance": null or "distance": "400" fails.
    if (!map.contains(key))
        return std::optional<double>();
    const auto number = map.value(key).asNumber();
    if (!number)
        return wrongType(QStringLiteral("\"%1\"").arg(key));
    return std::optional<double>(*number);
}

} // namespace

// Accepts only a finite FTP above zero and stores anything else as none, so later code has one
// case to test. An FTP of 0 would otherwise turn every percent target into 0 watts.
IntervalsWorkoutMapper::IntervalsWorkoutMapper(std::optional<double> ftpWatts, Logger &logger)
    : m_ftp(ftpWatts && *ftpWatts > 0 && std::isfinite(*ftpWatts) ? ftpWatts : std::nullopt),
      m_log(logger)
{
}

// Writes at most one key, named after the kind of target, with its units and value. Heart rates,
// zones and watts are cut to whole numbers, while the threshold percentage and the speed keep
// their fractions.
void IntervalsWorkoutMapper::mapIntensityTargetToIntervals(const IntensityTarget &t, ValueMap &step)
{
    switch (t.unit) {
    case IntensityUnit::percentOfThresholdHr:
        // Percent of the threshold heart rate, as the templates keep it.
        step.insert(QStringLiteral("hr"), target("%lthr", t.value));
        return;
    case IntensityUnit::heartRate:
        step.insert(QStringLiteral("hr"), target("bpm", truncated(t.value)));
        return;
    case IntensityUnit::heartRateZone:
        step.insert(QStringLiteral("hr"), target("hr_zone", truncated(t.value)));
        return;
    case IntensityUnit::pace:
        // Seconds per kilometre here, metres per second at the service; no speed for 0.
        if (t.value > 0 && std::isfinite(t.value))
            step.insert(QStringLiteral("pace"), target("m/s", 1000.0 / t.value));
        return;
    case IntensityUnit::paceZone:
        step.insert(QStringLiteral("pace"), target("pace_zone", truncated(t.value)));
        return;
    case IntensityUnit::power:
        step.insert(QStringLiteral("power"), target("w", truncated(t.value)));
        return;
    case IntensityUnit::rpe:
    // These have no counterpart in the document, so the step is written without a target.
    case IntensityUnit::none:
        return;
    }
}

// Builds the map for one step, including everything nested in it. It has no way to fail: an
// optional part that is missing simply adds no key.
ValueMap IntervalsWorkoutMapper::convertStepToIntervalsFormat(const WorkoutStep &step)
{
    ValueMap out;
    out.insert(QStringLiteral("type"), stepTypeText(step));
    const double v = step.length.value;
    switch (step.length.unit) {
    case LengthUnit::second:
        out.insert(QStringLiteral("duration"), truncated(v));
        break;
    case LengthUnit::meter:
        out.insert(QStringLiteral("distance"), truncated(v));
        break;
    case LengthUnit::kilometer:
        out.insert(QStringLiteral("distance"), truncated(v * 1000));
        break;
    // Distances are scaled to metres first and cut afterwards. 3.1 miles give 4988.954 and are
    // written as 4988; cutting first would leave 3 miles, or 4828.
    case LengthUnit::mile:
        out.insert(QStringLiteral("distance"), truncated(v * 1609.34));
        break;
    case LengthUnit::yard:
        out.insert(QStringLiteral("distance"), truncated(v * 0.9144));
        break;
    // A length counted in repetitions is neither a distance nor a time. For a repeat with steps,
    // the number of rounds is written below under kValue.
    case LengthUnit::repetition:
        break;
    }
    if (step.intensityTarget)
        mapIntensityTargetToIntervals(*step.intensityTarget, out);
    // Both bounds give an object with start and end, a single bound gives a plain number. A
    // minimum of 85 alone is written as 85 and read back as the range 85 to 85, so a one-sided
    // target becomes an exact one.
    if (const auto &c = step.cadenceTarget) {
        if (c->minValue && c->maxValue)
            out.insert(QStringLiteral("cadence"),
                ValueMap {{QStringLiteral("start"), truncated(*c->minValue)},
                    {QStringLiteral("end"), truncated(*c->maxValue)}, {kUnits, c->unit}});
        else if (c->minValue || c->maxValue)
            out.insert(
                QStringLiteral("cadence"), truncated(c->minValue ? *c->minValue : *c->maxValue));
    }
    // A repeat without nested steps gets neither items nor a count. With steps but no condition it
    // counts as one round, which is also the default when reading.
    if (step.type == StepType::repetition && step.steps && !step.steps->empty()) {
        ValueList items;
        for (const WorkoutStep &nested : *step.steps)
            items.push_back(Value(convertStepToIntervalsFormat(nested)));
        out.insert(QStringLiteral("items"), Value(std::move(items)));
        out.insert(kValue, step.repeatCondition ? truncated(step.repeatCondition->value) : 1);
    }
    return out;
}

// An empty structure gives no document at all and not one with an empty list, so the caller can
// leave the field out.
std::optional<ValueMap> IntervalsWorkoutMapper::toWorkoutDoc(
    const std::vector<WorkoutStep> &structure)
{
    if (structure.empty())
        return std::nullopt;
    ValueList steps;
    for (const WorkoutStep &step : structure)
        steps.push_back(Value(convertStepToIntervalsFormat(step)));
    return ValueMap {{QStringLiteral("steps"), Value(std::move(steps))}};
}

// Null at either level means that there is no structure and gives an empty list, while a value of
// another type is a failure. The first step that cannot be read fails the whole document, so a
// workout never comes back with a step missing.
Result<std::vector<WorkoutStep>> IntervalsWorkoutMapper::fromWorkoutDoc(const Value &doc) const
{
    std::vector<WorkoutStep> out;
    if (doc.isNull())
        return out;
    if (!doc.isMap())
        return wrongType(QStringLiteral("\"workout_doc\""));
    const Value &steps = doc[u"steps"];
    if (steps.isNull())
        return out;
    if (!steps.isList())
        return wrongType(QStringLiteral("\"steps\""));
    for (const Value &step : steps.toList()) {
        auto converted = convertStepFromIntervalsFormat(step);
        if (converted.isFailure())
            return converted.error();
        out.push_back(std::move(converted.value()));
    }
    return out;
}

// Ignores case and never fails. Unknown words, and "repeat" too, count as active.
IntensityClass IntervalsWorkoutMapper::mapIntensityClassFromIntervals(const QString &type)
{
    const QString t = type.toLower();
    if (t == QLatin1String("warmup"))
        return IntensityClass::warmUp;
    if (t == QLatin1String("recover"))
        return IntensityClass::rest;
    if (t == QLatin1String("cooldown"))
        return IntensityClass::coolDown;
    return IntensityClass::active;
}

// Reads one step and, for a repeat, its nested steps by calling itself. A failure deep inside is
// passed up unchanged, so the message names the field but not its position.
Result<WorkoutStep> IntervalsWorkoutMapper::convertStepFromIntervalsFormat(const Value &value) const
{
    if (!value.isMap())
        return wrongType(QStringLiteral("a step"));
    const ValueMap &map = value.toMap();
    // A step without a type counts as an interval, but a type that is present has to be text.
    QString typeText = QStringLiteral("interval");
    if (map.contains(u"type")) {
        const auto text = map.value(u"type").asString();
        if (!text)
            return wrongType(QStringLiteral("\"type\""));
        typeText = *text;
    }
    WorkoutStep step;
    step.intensityClass = mapIntensityClassFromIntervals(typeText);
    const auto distance = optionalNumber(map, QStringLiteral("distance"));
    if (distance.isFailure())
        return distance.error();
    // Read even when a distance was found, so a malformed duration fails the step whether or not
    // it would be used.
    const auto duration = optionalNumber(map, QStringLiteral("duration"));
    if (duration.isFailure())
        return duration.error();
    // Distance wins when both are present. With neither, the step gets a length of 0 seconds, so
    // length is always set.
    if (distance.value())
        step.length = {LengthUnit::meter, *distance.value()};
    else if (duration.value())
        step.length = {LengthUnit::second, *duration.value()};
    else
        step.length = {LengthUnit::second, 0};
    step.type = typeText == QLatin1String("repeat") ? StepType::repetition : StepType::step;

    auto intensity = mapIntensityTargetFromIntervals(map);
    if (intensity.isFailure())
        return intensity.error();
    // An empty target is a normal outcome here; only a failure ends the step.
    step.intensityTarget = intensity.value();
    if (map.contains(u"cadence"))
        step.cadenceTarget = mapCadenceTargetFromIntervals(map.value(u"cadence"));

    // Items are read for repeats only and ignored on plain steps. A repeat without items keeps its
    // type but has neither steps nor a condition.
    if (step.type == StepType::repetition && map.contains(u"items")) {
        const Value &items = map.value(u"items");
        if (!items.isList())
            return wrongType(QStringLiteral("\"items\""));
        std::vector<WorkoutStep> nested;
        for (const Value &item : items.toList()) {
            auto converted = convertStepFromIntervalsFormat(item);
            if (converted.isFailure())
                return converted.error();
            nested.push_back(std::move(converted.value()));
        }
        // The count is checked after the items, and a missing one means one round.
        const auto count = optionalNumber(map, kValue);
        if (count.isFailure())
            return count.error();
        step.steps = std::move(nested);
        step.repeatCondition = RepeatCondition::stepCount(count.value().value_or(1));
    }
    step.name = step.type == StepType::repetition ? QStringLiteral("REPEAT")
                                                  : stepName(step.intensityClass);
    return step;
}

// Tries power, then heart rate, then pace, and returns the first target it can use. When a
// percent-of-FTP target is dropped for lack of an FTP, the search goes on, so a "bpm" target on
// the same step still takes effect.
Result<std::optional<IntensityTarget>> IntervalsWorkoutMapper::mapIntensityTargetFromIntervals(
    const ValueMap &step) const
{
    using Found = std::optional<IntensityTarget>;
    auto make = [](IntensityUnit unit, double value) {
        return Found(IntensityTarget {unit, value, std::nullopt, std::nullopt});
    };
    // A share of FTP as watts; without an FTP there is nothing to hold.
    auto ofFtp = [&](double percent) -> Found {
        // The result is absolute watts: 80 percent of an FTP of 250 gives 200. The percentage is
        // not kept, so writing this step later produces "w" and a later change of the FTP does not
        // move it.
        if (!m_ftp) {
            m_log.warning(QStringLiteral(
                "Workout step: a percent-of-FTP target is dropped, the profile has no FTP"));
            return std::nullopt;
        }
        return make(IntensityUnit::power, percent / 100.0 * *m_ftp);
    };
    // {units, value}: the units text (empty when null) and the number (none when null).
    struct Parts
    {
        QString units;
        std::optional<double> value;
    };
    // Expects a map, which the callers check first. A null value is accepted and means that there
    // is no number, but null units are accepted only where the caller allows it.
    auto parts = [](const Value &object, bool nullUnitsAllowed) -> Result<Parts> {
        const ValueMap &m = object.toMap();
        Parts p;
        if (m.contains(kUnits)) {
            const Value &u = m.value(kUnits);
            if (u.isString())
                p.units = u.toString();
            else if (!(u.isNull() && nullUnitsAllowed))
                return wrongType(QStringLiteral("a target's \"units\""));
        }
        if (m.contains(kValue)) {
            const Value &v = m.value(kValue);
            if (v.isNumber())
                p.value = v.asNumber();
            else if (!v.isNull())
                return wrongType(QStringLiteral("a target's \"value\""));
        }
        return p;
    };

    if (step.contains(u"power")) {
        const Value &power = step.value(u"power");
        Found found;
        // Power comes in two shapes. As text it is the unit itself and the number stands beside it
        // on the step, as in "power": "%ftp" with "value": 80; as an object it holds both.
        if (power.isString()) {
            const auto number = step.value(kValue).asNumber();
            if (number && power.toString() == QLatin1String("%ftp"))
                found = ofFtp(*number);
            else if (number && power.toString() == QLatin1String("w"))
                found = make(IntensityUnit::power, *number);
        } else if (power.isMap()) {
            // Null units are refused for power, but tolerated for heart rate and pace below, where
            // they match no unit and lead on to the next kind.
            auto p = parts(power, false);
            if (p.isFailure())
                return p.error();
            if (p.value().value && p.value().units == QLatin1String("%ftp"))
                found = ofFtp(*p.value().value);
            else if (p.value().value && p.value().units == QLatin1String("w"))
                found = make(IntensityUnit::power, *p.value().value);
        }
        if (found)
            return found;
    }
    if (step.contains(u"hr") && step.value(u"hr").isMap()) {
        auto p = parts(step.value(u"hr"), true);
        if (p.isFailure())
            return p.error();
        if (const auto v = p.value().value) {
            const QString &u = p.value().units;
            if (u == QLatin1String("bpm"))
                return make(IntensityUnit::heartRate, *v);
            if (u == QLatin1String("hr_zone"))
                return make(IntensityUnit::heartRateZone, *v);
            if (u == QLatin1String("%lthr"))
                return make(IntensityUnit::percentOfThresholdHr, *v);
        }
    }
    if (step.contains(u"pace") && step.value(u"pace").isMap()) {
        auto p = parts(step.value(u"pace"), true);
        if (p.isFailure())
            return p.error();
        if (const auto v = p.value().value) {
            const QString &u = p.value().units;
            // A speed of zero or less has no pace and would divide by zero or give a negative one,
            // so it yields no target.
            if (u == QLatin1String("m/s") && *v > 0)
                return make(IntensityUnit::pace, 1000.0 / *v);
            if (u == QLatin1String("pace_zone"))
                return make(IntensityUnit::paceZone, *v);
        }
    }
    // A success without a target, which is different from a failure: the step stays valid.
    return Found();
}

// Unlike the other fields, a cadence that cannot be read never fails the step; it is just left
// off. The number form is accepted for integers only, so 90.5 gives none.
std::optional<CadenceTarget> IntervalsWorkoutMapper::mapCadenceTargetFromIntervals(
    const Value &cadence)
{
    if (cadence.isInt()) {
        const double n = double(cadence.toInt());
        return CadenceTarget {QStringLiteral("rpm"), n, n};
    }
    if (!cadence.isMap())
        return std::nullopt;
    const ValueMap &m = cadence.toMap();
    const auto start = m.value(u"start").asNumber();
    // The start is required. A missing end takes the same value, so a start of 90 alone becomes 90
    // to 90.
    if (!start)
        return std::nullopt;
    const auto end = m.value(u"end").asNumber();
    const auto units = m.value(kUnits).asString();
    return CadenceTarget {units ? *units : QStringLiteral("rpm"), start, end ? end : start};
}

// Two sports share the name "Workout", so a workout of type other comes back as xTrain after being
// written and read.
QString IntervalsWorkoutMapper::mapWorkoutType(WorkoutType type)
{
    switch (type) {
    case WorkoutType::swim:
        return QStringLiteral("Swim");
    case WorkoutType::bike:
        return QStringLiteral("Ride");
    case WorkoutType::run:
        return QStringLiteral("Run");
    case WorkoutType::xTrain:
        return QStringLiteral("Workout");
    case WorkoutType::mtb:
        return QStringLiteral("MountainBike");
    case WorkoutType::strength:
        return QStringLiteral("StrengthTraining");
    case WorkoutType::xcSki:
        return QStringLiteral("XCSki");
    case WorkoutType::rowing:
        return QStringLiteral("Rowing");
    case WorkoutType::walk:
        return QStringLiteral("Walk");
    case WorkoutType::other:
        return QStringLiteral("Workout");
    }
    return QStringLiteral("Workout");
}

WorkoutType IntervalsWorkoutMapper::mapIntervalsTypeToWorkoutType(const QString &type)
{
    // Names have to be in lower case here, because the incoming text is lowered before the
    // comparison. "VirtualRide" is understood but never written: it becomes bike, which goes out
    // as "Ride".
    static const std::vector<std::pair<QLatin1String, WorkoutType>> table {
        {QLatin1String("swim"), WorkoutType::swim},
        {QLatin1String("ride"), WorkoutType::bike},
        {QLatin1String("virtualride"), WorkoutType::bike},
        {QLatin1String("run"), WorkoutType::run},
        {QLatin1String("workout"), WorkoutType::xTrain},
        {QLatin1String("mountainbike"), WorkoutType::mtb},
        {QLatin1String("strengthtraining"), WorkoutType::strength},
        {QLatin1String("xcski"), WorkoutType::xcSki},
        {QLatin1String("rowing"), WorkoutType::rowing},
        {QLatin1String("walk"), WorkoutType::walk},
    };
    const QString t = type.toLower();
    for (const auto &[name, sport] : table)
        if (t == name)
            return sport;
    // An unknown sport is not an error, so a new name at the service does not block the workout.
    return WorkoutType::other;
}

// Pads with zeros to fixed widths, so month 3 becomes "03" and hour 6 becomes "06". No offset is
// appended, and fractions of a second are dropped.
QString IntervalsEventMapper::toLocalIso8601(const DateTime &time)
{
    return QStringLiteral("%1-%2-%3T%4:%5:%6")
        .arg(time.year(), 4, 10, QLatin1Char('0'))
        .arg(time.month(), 2, 10, QLatin1Char('0'))
        .arg(time.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

// Sends the session's own id as external_id. intervalsEventToPlannedSession takes it back as the
// session id, so a session that went out and returns keeps its identity.
ValueMap IntervalsEventMapper::plannedSessionToIntervalsEvent(
    int64_t workoutId, const PlannedTrainingSession &session, int64_t durationSeconds)
{
    const DateTime start = session.scheduledDate;
    const DateTime end = start.add(Duration::seconds(durationSeconds));
    return ValueMap {{QStringLiteral("external_id"), session.id},
        {QStringLiteral("start_date_local"), toLocalIso8601(start)},
        {QStringLiteral("end_date_local"), toLocalIso8601(end)},
        {QStringLiteral("plan_workout_id"), workoutId},
        {QStringLiteral("category"), QStringLiteral("WORKOUT")}};
}

// Used only when an event brings no external_id. The time is part of the id, so importing the same
// event again at another moment gives a different one: event 42 at millisecond 1000 becomes
// "intervals_evt_42_1000".
QString IntervalsEventMapper::generateSessionId(
    const std::optional<QString> &eventId, const DateTime &now)
{
    const QString ms = QString::number(now.millisecondsSinceEpoch());
    return eventId ? QStringLiteral("intervals_evt_%1_%2").arg(*eventId, ms)
                   : QStringLiteral("intervals_evt_") + ms;
}

// Checks everything that can fail before it fills the session, so a caller gets a complete session
// or a Failure. A missing event id or an unreadable "updated" time is no failure; those fields
// just stay empty.
Result<PlannedTrainingSession> IntervalsEventMapper::intervalsEventToPlannedSession(
    const ValueMap &event, const QString &templateId, const DateTime &now)
{
    const std::optional<QString> eventId = intervalsRecordId(event.value(u"id"));
    // Without its day the event cannot be placed; the current time would invent one.
    const Value &startText = event.value(u"start_date_local");
    if (!startText.isString())
        return Failure(QStringLiteral("Event has no start_date_local"), FailureKind::format);
    const auto start = DateTime::tryParse(startText.toString());
    if (!start)
        return Failure(
            QStringLiteral("Event start_date_local is not a date-time"), FailureKind::format);
    const Value &externalId = event.value(u"external_id");
    if (!externalId.isNull() && !externalId.isString())
        return Failure(QStringLiteral("\"external_id\" has the wrong type"), FailureKind::type);

    PlannedTrainingSession s;
    // Null and empty text both count as absent, since an empty session id could not tell sessions
    // apart.
    s.id = !externalId.toString().isEmpty() ? externalId.toString()
                                            : generateSessionId(eventId, now);
    s.templateId = templateId;
    s.scheduledDate = *start;
    s.createdDate = now.toLocal();
    s.status = PlannedSessionStatus::scheduled;
    s.integration = IntegrationMetadata {QStringLiteral("intervals"), eventId, std::nullopt,
        parseIntervalsTime(event.value(u"updated"))};
    return s;
}

// Brings an id to text whether the service sends it as a number or as a string. Negative numbers
// and other types give none. Text is returned unchanged, so "007" keeps its zeros while the number
// 7 gives "7".
std::optional<QString> intervalsRecordId(const Value &id)
{
    if (id.isInt())
        return id.toInt() >= 0 ? std::optional<QString>(QString::number(id.toInt())) : std::nullopt;
    if (!id.isString())
        return std::nullopt;
    // The limit of 18 digits keeps the number within a signed 64-bit integer, which some 19-digit
    // numbers exceed. The expression is static, so it is built only once.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    const QString text = id.toString();
    return digits.match(text).hasMatch() ? std::optional<QString>(text) : std::nullopt;
}

// Absent, wrongly typed and unparsable times all give none, which suits optional fields. The
// required start date is parsed separately because there each case needs its own failure.
std::optional<DateTime> parseIntervalsTime(const Value &text)
{
    if (!text.isString())
        return std::nullopt;
    return DateTime::tryParse(text.toString());
}

} // namespace velmora
