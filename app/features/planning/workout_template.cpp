/*
 * Converts workout templates to and from the keyed maps that are stored as JSON, and flattens them
 * into plain data structs. Reading runs from the template down through its steps, which may hold
 * steps themselves, and the first failure is passed straight up, so no half-read template is
 * returned. Enum texts are read leniently, with a fallback for unknown names, while numbers, texts
 * and dates of the wrong kind are failures. Writing follows the same nesting and uses only the
 * camelCase keys.
 */
#include "features/planning/workout_template.h"

#include "core/foundation/types/json.h"
#include "core/foundation/types/number_text.h"
#include "features/planning/record_map_fields.h"

#include <array>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// In this and the following name tables the position is the enum value: writers index with the
// enum and readers cast the index back, so "bike" at index 1 is WorkoutType(1). The order must
// follow the enum declarations. The names are also the stored texts, so renaming one makes records
// that hold the old text read as the fallback.
constexpr std::array<const char *, 10> kWorkoutTypes {
    "swim", "bike", "run", "xTrain", "mtb", "strength", "xcSki", "rowing", "walk", "other"};
constexpr std::array<const char *, 4> kIntensityClasses {"warmUp", "active", "rest", "coolDown"};
constexpr std::array<const char *, 2> kStepTypes {"step", "repetition"};
constexpr std::array<const char *, 6> kLengthUnits {
    "second", "meter", "mile", "kilometer", "yard", "repetition"};
constexpr std::array<const char *, 8> kIntensityUnits {"percentOfThresholdHr", "heartRate",
    "heartRateZone", "pace", "paceZone", "power", "rpe", "none"};
constexpr std::array<const char *, 5> kConditionTypes {
    "stepCount", "time", "distance", "calories", "heartRateBelow"};

// Given to the failure helper and the shared field readers, so that their errors can say which
// kind of record was being read.
constexpr const char *kWhat = "Training template";

Failure typeFailure(const QString &problem)
{
    return recordTypeFailure(kWhat, problem);
}

// The stored value as text, lower-cased, against the lower-cased names; no match gives fallback.
template<typename E, std::size_t N>
E caseInsensitive(const Value &stored, const std::array<const char *, N> &names, E fallback)
{
    // Null means the key was left out, which is no error here; the caller's fallback stands in for
    // it.
    if (stored.isNull())
        return fallback;
    // A value that isn't a string is compared by its display text instead of being refused.
    // "PercentOfThresholdHR", for instance, becomes "percentofthresholdhr" and matches index 0 of
    // the intensity units.
    const QString text
        = (stored.isString() ? stored.toString() : stored.toDisplayString()).toLower();
    for (std::size_t i = 0; i < N; ++i)
        if (QString::fromLatin1(names[i]).toLower() == text)
            return static_cast<E>(i);
    return fallback;
}

// Three outcomes: null or absent gives an empty optional, a number gives its double, and another
// kind of value gives a failure that names the key. Callers must therefore check for the failure
// before they look at whether there is a number.
Result<std::optional<double>> optionalNumber(const ValueMap &map, const char *key)
{
    const Value &v = map[key];
    if (v.isNull())
        return std::optional<double>();
    if (!v.isNumber())
        return typeFailure(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
    return std::optional<double>(v.toDouble());
}

// The fallback covers only a missing or null value. A value of the wrong kind is still a failure,
// so damaged data isn't silently replaced by the default.
Result<double> numberOr(const ValueMap &map, const char *key, double fallback)
{
    auto n = optionalNumber(map, key);
    if (!n)
        return n.error();
    return n.value().value_or(fallback);
}

Result<std::optional<QString>> optionalText(const ValueMap &map, const char *key)
{
    return optionalTextField(map, key, kWhat);
}

// Works as numberOr does: the fallback stands in for a missing text, not for one that couldn't be
// read.
Result<QString> textOr(const ValueMap &map, const char *key, const QString &fallback)
{
    auto t = optionalText(map, key);
    if (!t)
        return t.error();
    return t.value().value_or(fallback);
}

// The camelCase key, else the snake_case one when the first is absent or null.
const Value &eitherKey(const ValueMap &map, const char *camel, const char *snake)
{
    // The result is a reference to an element of the map, so the map has to outlive its use.
    const Value &v = map[camel];
    return v.isNull() ? map[snake] : v;
}

// Reads a nested object through its own static fromMap, so R must provide one that returns a
// Result. Null gives an empty optional, a value that isn't a map fails with the given wording, and
// an error inside the nested record is returned unchanged.
template<typename R> Result<std::optional<R>> optionalRecord(const Value &v, const char *what)
{
    if (v.isNull())
        return std::optional<R>();
    if (!v.isMap())
        return typeFailure(QStringLiteral("%1 is not an object").arg(QLatin1String(what)));
    auto r = R::fromMap(v.toMap());
    if (!r)
        return r.error();
    return std::optional<R>(std::move(r).value());
}

// An unset field becomes an explicit null, so its key still appears in the written map.
Value optionalValue(const std::optional<double> &v)
{
    return v ? Value(*v) : Value();
}

Value optionalValue(const std::optional<QString> &v)
{
    return v ? Value(*v) : Value();
}

// Calls WorkoutStep::fromMap for each element, which calls back here for a step's own "steps", so
// nesting is read by recursion. One bad step at whatever depth fails the whole list. Null isn't a
// list either and would fail, which is why both callers test for it first.
Result<std::vector<WorkoutStep>> readSteps(const Value &v, const char *key)
{
    if (!v.isList())
        return typeFailure(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
    std::vector<WorkoutStep> steps;
    steps.reserve(v.toList().size());
    for (const Value &element : v.toList()) {
        if (!element.isMap())
            return typeFailure(QStringLiteral("a step is not an object"));
        auto step = WorkoutStep::fromMap(element.toMap());
        if (!step)
            return step.error();
        steps.push_back(std::move(step).value());
    }
    return steps;
}

// The writing counterpart of readSteps: it recurses through WorkoutStep::toMap and keeps the order
// of the steps.
ValueList stepMaps(const std::vector<WorkoutStep> &steps)
{
    ValueList list;
    list.reserve(steps.size());
    for (const WorkoutStep &s : steps)
        list.push_back(Value(s.toMap()));
    return list;
}

QString noDecimals(double v)
{
    return QString::number(std::llround(v));
}

} // namespace

int64_t millisecondsOf(const DateTime &time)
{
    const int64_t us = time.microsecondsSinceEpoch();
    // Integer division truncates towards zero, which would move times before the epoch forward.
    // The second branch rounds down instead: -1500 us gives -(2499 / 1000) = -2 ms, and -1000 us
    // gives exactly -1 ms.
    return us >= 0 ? us / 1000 : -((-us + 999) / 1000);
}

// Null is refused along with everything else that isn't an integer, so an optional date has to be
// tested for null before the call. The key is used only in the error texts.
Result<DateTime> localTimeFromMilliseconds(const Value &value, const char *key)
{
    constexpr int64_t kLimit = 8'640'000'000'000'000;
    if (!value.isInt())
        return typeFailure(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
    const int64_t ms = value.toInt();
    // Both limits are themselves accepted; the check comes before the conversion so that DateTime
    // only gets values within them.
    if (ms > kLimit || ms < -kLimit)
        return typeFailure(
            QStringLiteral("\"%1\" is outside the date range").arg(QLatin1String(key)));
    return DateTime::fromMillisecondsSinceEpoch(ms, false);
}

QString workoutTypeName(WorkoutType type)
{
    return QString::fromLatin1(kWorkoutTypes[std::size_t(type)]);
}

// The match is exact, unlike that of caseInsensitive: "run" is found, but "Run" ends up as other.
WorkoutType workoutTypeFromName(const QString &name)
{
    for (std::size_t i = 0; i < kWorkoutTypes.size(); ++i)
        if (name == QLatin1String(kWorkoutTypes[i]))
            return static_cast<WorkoutType>(i);
    return WorkoutType::other;
}

QString valueName(IntensityClass v)
{
    return QString::fromLatin1(kIntensityClasses[std::size_t(v)]);
}
QString valueName(StepType v)
{
    return QString::fromLatin1(kStepTypes[std::size_t(v)]);
}
QString valueName(LengthUnit v)
{
    return QString::fromLatin1(kLengthUnits[std::size_t(v)]);
}
QString valueName(IntensityUnit v)
{
    return QString::fromLatin1(kIntensityUnits[std::size_t(v)]);
}
QString valueName(RepeatConditionType v)
{
    return QString::fromLatin1(kConditionTypes[std::size_t(v)]);
}

ValueMap Length::toMap() const
{
    return {{QStringLiteral("unit"), valueName(unit)}, {QStringLiteral("value"), value}};
}

// An empty map is accepted and gives 0 seconds. An unknown unit also reads as second while the
// number is kept, so the value then counts in seconds.
Result<Length> Length::fromMap(const ValueMap &map)
{
    Length l;
    l.unit = caseInsensitive(map["unit"], kLengthUnits, LengthUnit::second);
    auto v = numberOr(map, "value", 0);
    if (!v)
        return v.error();
    l.value = v.value();
    return l;
}

ValueMap IntensityTarget::toMap() const
{
    ValueMap m {{QStringLiteral("unit"), valueName(unit)}, {QStringLiteral("value"), value}};
    // A bound that isn't set is left out rather than written as null; fromMap reads both forms as
    // no bound.
    if (minValue)
        m.insert(QStringLiteral("minValue"), *minValue);
    if (maxValue)
        m.insert(QStringLiteral("maxValue"), *maxValue);
    return m;
}

Result<IntensityTarget> IntensityTarget::fromMap(const ValueMap &map)
{
    IntensityTarget t;
    t.unit = caseInsensitive(map["unit"], kIntensityUnits, IntensityUnit::percentOfThresholdHr);
    auto v = numberOr(map, "value", 0);
    auto lo = optionalNumber(map, "minValue");
    auto hi = optionalNumber(map, "maxValue");
    // All three numbers have been read by now, and value() may be used only after these checks. If
    // several are bad, the error for "value" is reported first, then the lower and the upper
    // bound.
    if (!v)
        return v.error();
    if (!lo)
        return lo.error();
    if (!hi)
        return hi.error();
    t.value = v.value();
    t.minValue = lo.value();
    t.maxValue = hi.value();
    return t;
}

QString IntensityTarget::toString() const
{
    // A missing bound is printed as the word null, so it can't be confused with a bound of 0.
    const auto bound = [](const std::optional<double> &b) {
        return b ? doubleToString(*b) : QStringLiteral("null");
    };
    return QStringLiteral(
        "IntensityTarget(unit: IntensityUnit.%1, value: %2, minValue: %3, maxValue: %4)")
        .arg(valueName(unit), doubleToString(value), bound(minValue), bound(maxValue));
}

ValueMap CadenceTarget::toMap() const
{
    ValueMap m {{QStringLiteral("unit"), unit}};
    if (minValue)
        m.insert(QStringLiteral("minValue"), *minValue);
    if (maxValue)
        m.insert(QStringLiteral("maxValue"), *maxValue);
    return m;
}

// Only the unit has a default, "rpm". There is no single target value here, just the two bounds,
// and either or both may be missing.
Result<CadenceTarget> CadenceTarget::fromMap(const ValueMap &map)
{
    CadenceTarget c;
    auto unit = textOr(map, "unit", QStringLiteral("rpm"));
    auto lo = optionalNumber(map, "minValue");
    auto hi = optionalNumber(map, "maxValue");
    if (!unit)
        return unit.error();
    if (!lo)
        return lo.error();
    if (!hi)
        return hi.error();
    c.unit = unit.value();
    c.minValue = lo.value();
    c.maxValue = hi.value();
    return c;
}

// This and the next four factories pair a condition type with its fixed unit text, so callers give
// only the number, in the unit that the parameter names.
RepeatCondition RepeatCondition::stepCount(double rounds)
{
    return {RepeatConditionType::stepCount, rounds, QStringLiteral("repetitions")};
}
RepeatCondition RepeatCondition::time(double seconds)
{
    return {RepeatConditionType::time, seconds, QStringLiteral("seconds")};
}
RepeatCondition RepeatCondition::distance(double metres)
{
    return {RepeatConditionType::distance, metres, QStringLiteral("meters")};
}
RepeatCondition RepeatCondition::calories(double calories)
{
    return {RepeatConditionType::calories, calories, QStringLiteral("calories")};
}
RepeatCondition RepeatCondition::heartRateBelow(double bpm)
{
    return {RepeatConditionType::heartRateBelow, bpm, QStringLiteral("bpm")};
}

ValueMap RepeatCondition::toMap() const
{
    ValueMap m {{QStringLiteral("type"), valueName(type)}, {QStringLiteral("value"), value}};
    if (unit)
        m.insert(QStringLiteral("unit"), *unit);
    return m;
}

// An empty map gives a step count of 1, that is, a single round. The unit isn't filled in from the
// type, so it stays unset when it wasn't stored, unlike in conditions made by the factories.
Result<RepeatCondition> RepeatCondition::fromMap(const ValueMap &map)
{
    RepeatCondition c;
    c.type = caseInsensitive(map["type"], kConditionTypes, RepeatConditionType::stepCount);
    auto v = numberOr(map, "value", 1);
    auto unit = optionalText(map, "unit");
    if (!v)
        return v.error();
    if (!unit)
        return unit.error();
    c.value = v.value();
    c.unit = unit.value();
    return c;
}

// The class, name, length and type are written for every step, and the rest only when set. A step
// list that is set but empty is still written as an empty list, which keeps it distinct from a
// step without one after reading back.
ValueMap WorkoutStep::toMap() const
{
    ValueMap m {{QStringLiteral("intensityClass"), valueName(intensityClass)},
        {QStringLiteral("name"), name}, {QStringLiteral("length"), Value(length.toMap())},
        {QStringLiteral("type"), valueName(type)}};
    if (intensityTarget)
        m.insert(QStringLiteral("intensityTarget"), Value(intensityTarget->toMap()));
    if (cadenceTarget)
        m.insert(QStringLiteral("cadenceTarget"), Value(cadenceTarget->toMap()));
    if (openDuration)
        m.insert(QStringLiteral("openDuration"), *openDuration);
    if (steps)
        m.insert(QStringLiteral("steps"), Value(stepMaps(*steps)));
    if (repeatCondition)
        m.insert(QStringLiteral("repeatCondition"), Value(repeatCondition->toMap()));
    return m;
}

// "length" is the one key a step can't do without; the others have defaults or stay unset. Four of
// the optional keys are also accepted in snake_case, but toMap writes them in camelCase, so a
// record read and saved again changes its spelling.
Result<WorkoutStep> WorkoutStep::fromMap(const ValueMap &map)
{
    WorkoutStep s;
    s.intensityClass
        = caseInsensitive(map["intensityClass"], kIntensityClasses, IntensityClass::active);
    auto name = textOr(map, "name", QString());
    if (!name)
        return name.error();
    s.name = name.value();
    const Value &length = map["length"];
    if (!length.isMap())
        return typeFailure(QStringLiteral("a step has no \"length\" object"));
    auto l = Length::fromMap(length.toMap());
    if (!l)
        return l.error();
    s.length = l.value();
    // An unknown type reads as a plain step, even if the map also holds inner steps or a repeat
    // condition; those are read all the same.
    s.type = caseInsensitive(map["type"], kStepTypes, StepType::step);
    auto target = optionalRecord<IntensityTarget>(
        eitherKey(map, "intensityTarget", "intensity_target"), "an intensity target");
    if (!target)
        return target.error();
    s.intensityTarget = target.value();
    auto cadence = optionalRecord<CadenceTarget>(
        eitherKey(map, "cadenceTarget", "cadence_target"), "a cadence target");
    if (!cadence)
        return cadence.error();
    s.cadenceTarget = cadence.value();
    const Value &open = eitherKey(map, "openDuration", "open_duration");
    // Absent leaves the field unset, which toMap keeps apart from a stored false. Numbers and
    // texts such as "true" are refused instead of being converted.
    if (!open.isNull()) {
        if (!open.isBool())
            return typeFailure(QStringLiteral("\"openDuration\" is not true or false"));
        s.openDuration = open.toBool();
    }
    if (!map["steps"].isNull()) {
        auto inner = readSteps(map["steps"], "steps");
        if (!inner)
            return inner.error();
        s.steps = std::move(inner).value();
    }
    auto condition = optionalRecord<RepeatCondition>(
        eitherKey(map, "repeatCondition", "repeat_condition"), "a repeat condition");
    if (!condition)
        return condition.error();
    s.repeatCondition = condition.value();
    return s;
}

// Unlike a step, a template writes its unset planned numbers, description and integration as null,
// so those keys are present in every record. The Garmin workout id is the exception and is left
// out when unset. createdDate is cut to whole milliseconds, so finer parts of the time don't
// survive a save.
ValueMap TrainingSessionTemplate::toMap() const
{
    ValueMap m {{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
        {QStringLiteral("description"), optionalValue(description)},
        {QStringLiteral("workoutType"), workoutTypeName(workoutType)},
        {QStringLiteral("totalTimePlanned"), optionalValue(totalTimePlanned)},
        {QStringLiteral("distancePlanned"), optionalValue(distancePlanned)},
        {QStringLiteral("tssPlanned"), optionalValue(tssPlanned)},
        {QStringLiteral("ifPlanned"), optionalValue(ifPlanned)},
        {QStringLiteral("caloriesPlanned"), optionalValue(caloriesPlanned)},
        {QStringLiteral("energyPlanned"), optionalValue(energyPlanned)},
        {QStringLiteral("elevationGainPlanned"), optionalValue(elevationGainPlanned)},
        {QStringLiteral("structure"), Value(stepMaps(structure))},
        {QStringLiteral("structureDisplayUnit"), structureDisplayUnit},
        {QStringLiteral("tagIds"), Value(tagIds)},
        {QStringLiteral("createdDate"), millisecondsOf(createdDate)},
        {QStringLiteral("modifiedDate"), millisecondsValue(modifiedDate)}};
    if (garminWorkoutId)
        m.insert(QStringLiteral("garminWorkoutId"), *garminWorkoutId);
    m.insert(QStringLiteral("integration"), integration ? Value(integration->toMap()) : Value());
    version.appendTo(m);
    return m;
}

QString TrainingSessionTemplate::toJson() const
{
    return toJsonText(Value(toMap()));
}

QString TrainingSessionTemplate::toString() const
{
    return QStringLiteral("TrainingSessionTemplate(id: %1, title: %2, workoutType: WorkoutType.%3, "
                          "structure: %4 steps)")
        .arg(id, title, workoutTypeName(workoutType))
        .arg(structure.size());
}

// createdDate is the only key handled here that must be present. Texts, the structure and the
// planned numbers may be missing, and an empty id is accepted. Fields are filled in as they are
// read, but t is returned only after the last check, so callers never see a partial template.
Result<TrainingSessionTemplate> TrainingSessionTemplate::fromMap(const ValueMap &map)
{
    TrainingSessionTemplate t;
    auto id = textOr(map, "id", QString());
    auto title = textOr(map, "title", QString());
    auto description = optionalText(map, "description");
    auto unit = textOr(map, "structureDisplayUnit", QStringLiteral("meter"));
    auto garmin = optionalText(map, "garminWorkoutId");
    // Collects the five text results in one pass and returns the first failure in this order. The
    // pointers refer to the local results above, which outlive the loop, and value() is called
    // only once all five have succeeded.
    for (const Failure *f : {id ? nullptr : &id.error(), title ? nullptr : &title.error(),
             description ? nullptr : &description.error(), unit ? nullptr : &unit.error(),
             garmin ? nullptr : &garmin.error()})
        if (f)
            return *f;
    t.id = id.value();
    t.title = title.value();
    t.description = description.value();
    t.structureDisplayUnit = unit.value();
    t.garminWorkoutId = garmin.value();
    const Value &type = map["workoutType"];
    // The type is never a reason to fail: a value that isn't text, or a name that isn't in the
    // table, becomes other.
    t.workoutType = type.isString() ? workoutTypeFromName(type.toString()) : WorkoutType::other;
    // Pairs a stored key with the member it fills, so one loop can read and check all the planned
    // numbers. A new planned number needs an entry in this list and its own line in toMap, or it
    // is lost on the next save.
    struct Planned
    {
        const char *key;
        std::optional<double> TrainingSessionTemplate::*field;
    };
    for (const Planned &p :
        {Planned {"totalTimePlanned", &TrainingSessionTemplate::totalTimePlanned},
            Planned {"distancePlanned", &TrainingSessionTemplate::distancePlanned},
            Planned {"tssPlanned", &TrainingSessionTemplate::tssPlanned},
            Planned {"ifPlanned", &TrainingSessionTemplate::ifPlanned},
            Planned {"caloriesPlanned", &TrainingSessionTemplate::caloriesPlanned},
            Planned {"energyPlanned", &TrainingSessionTemplate::energyPlanned},
            Planned {"elevationGainPlanned", &TrainingSessionTemplate::elevationGainPlanned}}) {
        auto n = optionalNumber(map, p.key);
        if (!n)
            return n.error();
        t.*p.field = n.value();
    }
    // A missing structure leaves the template without steps; a value that is present but isn't a
    // list is a failure.
    if (!map["structure"].isNull()) {
        auto steps = readSteps(map["structure"], "structure");
        if (!steps)
            return steps.error();
        t.structure = std::move(steps).value();
    }
    // "tags" is consulted only when "tagIds" is null or absent. An empty "tagIds" list isn't null,
    // so it wins and the template has no tags. toMap writes only "tagIds".
    auto tags = textListField(map["tagIds"].isNull() ? map["tags"] : map["tagIds"], kWhat);
    if (!tags)
        return tags.error();
    t.tagIds = tags.value();
    auto created = localTimeFromMilliseconds(map["createdDate"], "createdDate");
    if (!created)
        return created.error();
    t.createdDate = created.value();
    // Tested here because localTimeFromMilliseconds refuses null; a template without this date is
    // valid and keeps the field unset.
    if (!map["modifiedDate"].isNull()) {
        auto modified = localTimeFromMilliseconds(map["modifiedDate"], "modifiedDate");
        if (!modified)
            return modified.error();
        t.modifiedDate = modified.value();
    }
    auto integration = integrationField(map, kWhat);
    if (!integration)
        return integration.error();
    t.integration = integration.value();
    auto version = Versionable::parseVersion(map);
    if (!version)
        return version.error();
    t.version = version.value();
    return t;
}

// Turns a step and, by recursion, its inner steps into plain data with enum values as their stored
// names. The cadence target and the open duration aren't carried over. The repeat count is rounded
// to a whole number, so 2.6 rounds become 3.
WorkoutStepData toWorkoutStepData(const WorkoutStep &step)
{
    WorkoutStepData d;
    d.name = step.name;
    d.intensityClass = valueName(step.intensityClass);
    d.lengthValue = step.length.value;
    d.lengthUnit = valueName(step.length.unit);
    if (const auto &t = step.intensityTarget) {
        const QString lo = t->minValue ? noDecimals(*t->minValue) : QString();
        const QString hi = t->maxValue ? noDecimals(*t->maxValue) : QString();
        // The range is shown only when both bounds are set: 80.4 and 90.6 give "80-91
        // percentOfThresholdHr". With one bound or none, the single value is used and a lone bound
        // is dropped, as in "85 percentOfThresholdHr".
        d.intensityTarget = !lo.isEmpty() && !hi.isEmpty()
            ? lo + QLatin1Char('-') + hi + QLatin1Char(' ') + valueName(t->unit)
            : noDecimals(t->value) + QLatin1Char(' ') + valueName(t->unit);
    }
    if (step.steps) {
        std::vector<WorkoutStepData> inner;
        inner.reserve(step.steps->size());
        for (const WorkoutStep &s : *step.steps)
            inner.push_back(toWorkoutStepData(s));
        d.subSteps = std::move(inner);
    }
    // Only rounds are a count; a time or distance condition's value is no number of repeats.
    if (step.type == StepType::repetition && step.repeatCondition
        && step.repeatCondition->type == RepeatConditionType::stepCount)
        d.repeatCount = int(std::lround(step.repeatCondition->value));
    return d;
}

// The caller supplies the tags ready-made, since the template holds only their ids. The planned
// energy, tag ids, Garmin workout id, integration and version aren't passed on, so the result
// can't be turned back into the full template.
TrainingSessionTemplateData toTrainingSessionTemplateData(
    const TrainingSessionTemplate &t, std::vector<TemplateTagData> tags)
{
    // The values are matched to the struct's members by position, so a change to the order of
    // either side must be made in both. The empty braces hold the place of the structure, which
    // the loop below fills.
    TrainingSessionTemplateData d {t.id, t.title, t.description, workoutTypeName(t.workoutType),
        t.totalTimePlanned, t.distancePlanned, t.tssPlanned, t.ifPlanned, t.caloriesPlanned,
        t.elevationGainPlanned, t.structureDisplayUnit, t.createdDate, t.modifiedDate, {},
        std::move(tags)};
    d.structure.reserve(t.structure.size());
    for (const WorkoutStep &s : t.structure)
        d.structure.push_back(toWorkoutStepData(s));
    return d;
}

} // namespace velmora
