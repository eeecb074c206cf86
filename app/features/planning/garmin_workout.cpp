/*
 * Turns workout templates into Garmin workouts, and Garmin workouts into JSON value maps and back.
 * On the way out, the mapper builds steps recursively from the template's structure, puts them in
 * one segment and copies the workout-level estimates into it; toJson then walks the same tree. On
 * the way in, each fromJson reads its fields through a small reader that remembers the first
 * problem, and checks it once at the end. Step numbers run depth-first through the whole tree, so
 * the code that numbers the children and the code that skips past them must agree.
 */
#include "features/planning/garmin_workout.h"

#include "core/foundation/logger.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Reads the fields of one object, keeping the first problem; a wrongly typed value fails.
class GarminJsonFields
{
public:
    // Keeps a reference to the map and the bare label pointer, not copies, so both must outlive
    // the reader. Each fromJson uses it as a local over its own argument.
    GarminJsonFields(const ValueMap &map, const char *what) : m_map(map), m_what(what) { }

    // Getters return something even after a problem, so a caller must test this before it hands
    // out the struct it filled.
    bool ok() const { return !m_problem; }
    // Call only when ok() is false, because it dereferences the stored problem.
    Failure failure() const
    {
        // Both parts go in through one arg call, so a percent sequence inside the problem text is
        // not substituted again. A workout without a name gives: Invalid workout: "workoutName" is
        // missing.
        return Failure(QStringLiteral("Invalid %1: %2").arg(QLatin1String(m_what), *m_problem),
            FailureKind::parse);
    }

    // Required field: null and a wrong type both fail, with different wording. An empty string
    // passes.
    QString text(const char *key)
    {
        const Value &v = m_map[key];
        if (!v.isString())
            fail(key, v.isNull() ? "is missing" : "is not text");
        return v.toString();
    }
    // Null counts as unset and is no problem; only a present value of another type fails. The
    // other opt getters follow the same rule.
    std::optional<QString> optText(const char *key)
    {
        const Value &v = m_map[key];
        if (v.isNull())
            return std::nullopt;
        if (!v.isString())
            fail(key, "is not text");
        return v.toString();
    }
    // Required like text(); a number that is not held as an integer is refused, not rounded.
    int64_t integer(const char *key)
    {
        const Value &v = m_map[key];
        if (!v.isInt())
            fail(key, v.isNull() ? "is missing" : "is not an integer");
        return v.toInt();
    }
    std::optional<int64_t> optInt(const char *key)
    {
        const Value &v = m_map[key];
        if (v.isNull())
            return std::nullopt;
        if (!v.isInt())
            fail(key, "is not an integer");
        return v.toInt();
    }
    // Accepts whatever isNumber accepts and widens it to double, so it is looser than optInt.
    std::optional<double> optReal(const char *key)
    {
        const Value &v = m_map[key];
        if (v.isNull())
            return std::nullopt;
        if (!v.isNumber())
            fail(key, "is not a number");
        return v.toDouble();
    }
    std::optional<bool> optBool(const char *key)
    {
        const Value &v = m_map[key];
        if (v.isNull())
            return std::nullopt;
        if (!v.isBool())
            fail(key, "is not a boolean");
        return v.toBool();
    }
    /// Absent or null gives none; each element must be an object that read reads.
    template<typename T, typename Read>
    std::optional<std::vector<T>> optObjects(const char *key, Read read)
    {
        // An empty list is not the same as an absent one: it gives a set optional holding an empty
        // vector, which toJson later writes as an empty list.
        const Value &v = m_map[key];
        if (v.isNull())
            return std::nullopt;
        if (!v.isList()) {
            fail(key, "is not a list");
            return std::nullopt;
        }
        std::vector<T> out;
        // One bad element drops the whole list, so a caller never sees a shortened one.
        for (const Value &element : v.toList()) {
            if (!element.isMap()) {
                fail(key, "holds an entry that is not an object");
                return std::nullopt;
            }
            auto item = read(element.toMap());
            if (!item) {
                // The element's own message is nested in this one, so the path to the fault can be
                // read from the outside in: Invalid workout: "steps" Invalid workout step: "type"
                // is missing.
                fail(key, item.error().message);
                return std::nullopt;
            }
            out.push_back(std::move(item).value());
        }
        return out;
    }

private:
    void fail(const char *key, const QString &problem)
    {
        // Later problems are ignored. Which one is reported therefore depends on the order of the
        // getter calls in fromJson, not on the order of keys in the input.
        if (!m_problem)
            m_problem = QStringLiteral("\"%1\" %2").arg(QLatin1String(key), problem);
    }
    void fail(const char *key, const char *problem) { fail(key, QLatin1String(problem)); }

    const ValueMap &m_map;
    const char *m_what;
    std::optional<QString> m_problem;
};

// Takes an optional field through its conversion to Value; an unset one arrives as null and its
// key is left out altogether instead of being written as null.
void putIfSet(ValueMap &map, const char *key, const Value &value)
{
    if (!value.isNull())
        map.insert(QLatin1String(key), value);
}

// Recursive through toJson: a repeat block writes its children with this same function, so nesting
// of any depth keeps its shape and order.
ValueList stepsJson(const std::vector<GarminWorkoutStep> &steps)
{
    ValueList out;
    out.reserve(steps.size());
    for (const GarminWorkoutStep &s : steps)
        out.push_back(Value(s.toJson()));
    return out;
}

// Several types share one sport, for example walk and run, so the workout type cannot be recovered
// from the result. The switch has no default, which lets a compiler warn about a new enumerator;
// until it is given a case, such a type would come out as GENERIC.
QString garminSport(WorkoutType type)
{
    switch (type) {
    case WorkoutType::swim:
        return QStringLiteral("LAP_SWIMMING");
    case WorkoutType::bike:
    case WorkoutType::mtb:
        return QStringLiteral("CYCLING");
    case WorkoutType::run:
    case WorkoutType::walk:
        return QStringLiteral("RUNNING");
    case WorkoutType::strength:
        return QStringLiteral("STRENGTH_TRAINING");
    case WorkoutType::xTrain:
    case WorkoutType::xcSki:
    case WorkoutType::rowing:
        return QStringLiteral("CARDIO_TRAINING");
    case WorkoutType::other:
        break;
    }
    return QStringLiteral("GENERIC");
}

// The active class leaves the switch and shares the final return, which also catches a value
// without a case.
QString garminIntensity(IntensityClass c)
{
    switch (c) {
    case IntensityClass::warmUp:
        return QStringLiteral("WARMUP");
    case IntensityClass::rest:
        return QStringLiteral("REST");
    case IntensityClass::coolDown:
        return QStringLiteral("COOLDOWN");
    case IntensityClass::active:
        break;
    }
    return QStringLiteral("ACTIVE");
}

// The stepCount condition takes the final return, so it is also the result for a type without a
// case.
QString garminRepeatType(RepeatConditionType t)
{
    switch (t) {
    case RepeatConditionType::time:
        return QStringLiteral("REPEAT_UNTIL_TIME");
    case RepeatConditionType::distance:
        return QStringLiteral("REPEAT_UNTIL_DISTANCE");
    case RepeatConditionType::calories:
        return QStringLiteral("REPEAT_UNTIL_CALORIES");
    case RepeatConditionType::heartRateBelow:
        return QStringLiteral("REPEAT_UNTIL_HEART_RATE_BELOW");
    case RepeatConditionType::stepCount:
        break;
    }
    return QStringLiteral("REPEAT_UNTIL_STEPS_CMPLT");
}

// For log lines only; the JSON never carries this text form.
QString realText(const std::optional<double> &v)
{
    return v ? Value(*v).toDisplayString() : QStringLiteral("null");
}

QString textOrNull(const std::optional<QString> &v)
{
    return v ? *v : QStringLiteral("null");
}

} // namespace

// A step that was read and is written again loses its stepId, while stepOrder is kept as stored
// and not renumbered.
ValueMap GarminWorkoutStep::toJson() const
{
    ValueMap m;
    m.insert(QStringLiteral("type"), type);
    m.insert(QStringLiteral("stepOrder"), stepOrder);
    m.insert(QStringLiteral("intensity"), intensity);
    putIfSet(m, "description", description);
    putIfSet(m, "durationType", durationType);
    putIfSet(m, "durationValue", durationValue);
    putIfSet(m, "durationValueType", durationValueType);
    putIfSet(m, "targetType", targetType);
    putIfSet(m, "targetValue", targetValue);
    putIfSet(m, "targetValueLow", targetValueLow);
    putIfSet(m, "targetValueHigh", targetValueHigh);
    putIfSet(m, "targetValueType", targetValueType);
    putIfSet(m, "secondaryTargetType", secondaryTargetType);
    putIfSet(m, "secondaryTargetValue", secondaryTargetValue);
    putIfSet(m, "secondaryTargetValueLow", secondaryTargetValueLow);
    putIfSet(m, "secondaryTargetValueHigh", secondaryTargetValueHigh);
    putIfSet(m, "secondaryTargetValueType", secondaryTargetValueType);
    putIfSet(m, "repeatType", repeatType);
    putIfSet(m, "repeatValue", repeatValue);
    putIfSet(m, "skipLastRestStep", skipLastRestStep);
    // Tests whether the list is set, not whether it has entries, so a repeat block without
    // children still writes an empty list and a plain step writes no key.
    if (steps)
        m.insert(QStringLiteral("steps"), stepsJson(*steps));
    putIfSet(m, "strokeType", strokeType);
    putIfSet(m, "drillType", drillType);
    putIfSet(m, "equipmentType", equipmentType);
    putIfSet(m, "exerciseCategory", exerciseCategory);
    putIfSet(m, "exerciseName", exerciseName);
    putIfSet(m, "weightValue", weightValue);
    putIfSet(m, "weightDisplayUnit", weightDisplayUnit);
    return m;
}

// Reads every field first and checks once at the end. Only type, stepOrder and intensity are
// required, and their texts are not compared with known names, so an unfamiliar step type is read
// without an error.
Result<GarminWorkoutStep> GarminWorkoutStep::fromJson(const ValueMap &map)
{
    GarminJsonFields f(map, "workout step");
    GarminWorkoutStep s;
    s.type = f.text("type");
    s.stepId = f.optInt("stepId");
    s.stepOrder = f.integer("stepOrder");
    s.repeatType = f.optText("repeatType");
    s.repeatValue = f.optReal("repeatValue");
    s.skipLastRestStep = f.optBool("skipLastRestStep");
    // Passing this very function as the element reader is what makes repeat blocks within repeat
    // blocks work.
    s.steps = f.optObjects<GarminWorkoutStep>("steps", &GarminWorkoutStep::fromJson);
    s.intensity = f.text("intensity");
    s.description = f.optText("description");
    s.durationType = f.optText("durationType");
    s.durationValue = f.optReal("durationValue");
    s.durationValueType = f.optText("durationValueType");
    s.targetType = f.optText("targetType");
    s.targetValue = f.optReal("targetValue");
    s.targetValueLow = f.optReal("targetValueLow");
    s.targetValueHigh = f.optReal("targetValueHigh");
    s.targetValueType = f.optText("targetValueType");
    s.secondaryTargetType = f.optText("secondaryTargetType");
    s.secondaryTargetValue = f.optReal("secondaryTargetValue");
    s.secondaryTargetValueLow = f.optReal("secondaryTargetValueLow");
    s.secondaryTargetValueHigh = f.optReal("secondaryTargetValueHigh");
    s.secondaryTargetValueType = f.optText("secondaryTargetValueType");
    s.strokeType = f.optText("strokeType");
    s.drillType = f.optText("drillType");
    s.equipmentType = f.optText("equipmentType");
    s.exerciseCategory = f.optText("exerciseCategory");
    s.exerciseName = f.optText("exerciseName");
    s.weightValue = f.optReal("weightValue");
    s.weightDisplayUnit = f.optText("weightDisplayUnit");
    if (!f.ok())
        return f.failure();
    return s;
}

// Unlike the step and the workout, this bypasses putIfSet, which is why the keys of unset fields
// stay in the map.
ValueMap GarminWorkoutSegment::toJson() const
{
    return ValueMap {{QStringLiteral("segmentOrder"), segmentOrder},
        {QStringLiteral("sport"), sport},
        {QStringLiteral("estimatedDurationInSecs"), Value(estimatedDurationInSecs)},
        {QStringLiteral("estimatedDistanceInMeters"), Value(estimatedDistanceInMeters)},
        {QStringLiteral("poolLength"), Value(poolLength)},
        {QStringLiteral("poolLengthUnit"), Value(poolLengthUnit)},
        {QStringLiteral("steps"), stepsJson(steps)}};
}

Result<GarminWorkoutSegment> GarminWorkoutSegment::fromJson(const ValueMap &map)
{
    GarminJsonFields f(map, "workout segment");
    GarminWorkoutSegment s;
    s.segmentOrder = f.integer("segmentOrder");
    s.sport = f.text("sport");
    s.estimatedDurationInSecs = f.optInt("estimatedDurationInSecs");
    s.estimatedDistanceInMeters = f.optReal("estimatedDistanceInMeters");
    s.poolLength = f.optReal("poolLength");
    s.poolLengthUnit = f.optText("poolLengthUnit");
    // The steps here are a plain vector, so an absent list becomes an empty one. A malformed list
    // also falls back to empty, but the reader has recorded the problem and the check below
    // rejects the segment.
    s.steps = f.optObjects<GarminWorkoutStep>("steps", &GarminWorkoutStep::fromJson)
                  .value_or(std::vector<GarminWorkoutStep> {});
    if (!f.ok())
        return f.failure();
    return s;
}

// The own steps and the segments are written independently: each key appears when its optional is
// set, and both appear when both are.
ValueMap GarminWorkout::toJson() const
{
    ValueMap m;
    m.insert(QStringLiteral("workoutName"), workoutName);
    putIfSet(m, "description", description);
    m.insert(QStringLiteral("sport"), sport);
    putIfSet(m, "estimatedDurationInSecs", estimatedDurationInSecs);
    putIfSet(m, "estimatedDistanceInMeters", estimatedDistanceInMeters);
    putIfSet(m, "poolLength", poolLength);
    putIfSet(m, "poolLengthUnit", poolLengthUnit);
    putIfSet(m, "workoutProvider", workoutProvider);
    putIfSet(m, "workoutSourceId", workoutSourceId);
    putIfSet(m, "isSessionTransitionEnabled", isSessionTransitionEnabled);
    if (steps)
        m.insert(QStringLiteral("steps"), stepsJson(*steps));
    if (segments) {
        ValueList list;
        for (const GarminWorkoutSegment &s : *segments)
            list.push_back(Value(s.toJson()));
        m.insert(QStringLiteral("segments"), list);
    }
    return m;
}

Result<GarminWorkout> GarminWorkout::fromJson(const ValueMap &map)
{
    GarminJsonFields f(map, "workout");
    GarminWorkout w;
    // The results for ownerId and updatedDate are thrown away, yet the calls still matter: a value
    // of the wrong type in either one makes the whole workout fail.
    w.workoutId = f.optInt("workoutId");
    (void)f.optInt("ownerId");
    w.workoutName = f.text("workoutName");
    w.description = f.optText("description");
    w.createdDate = f.optText("createdDate");
    (void)f.optText("updatedDate");
    w.sport = f.text("sport");
    w.estimatedDurationInSecs = f.optInt("estimatedDurationInSecs");
    w.estimatedDistanceInMeters = f.optReal("estimatedDistanceInMeters");
    w.poolLength = f.optReal("poolLength");
    w.poolLengthUnit = f.optText("poolLengthUnit");
    w.workoutProvider = f.optText("workoutProvider");
    w.workoutSourceId = f.optText("workoutSourceId");
    w.isSessionTransitionEnabled = f.optBool("isSessionTransitionEnabled");
    w.steps = f.optObjects<GarminWorkoutStep>("steps", &GarminWorkoutStep::fromJson);
    w.segments = f.optObjects<GarminWorkoutSegment>("segments", &GarminWorkoutSegment::fromJson);
    if (!f.ok())
        return f.failure();
    return w;
}

// Exact, case-sensitive comparison; a workout without a provider counts as foreign.
bool GarminWorkout::isFromVelmora() const
{
    return workoutProvider && *workoutProvider == QLatin1String(kProvider);
}

std::vector<GarminWorkoutStep> GarminWorkout::allSteps() const
{
    // A set but empty segment list still wins, so the own steps are used only when there are no
    // segments at all.
    if (!segments)
        return steps.value_or(std::vector<GarminWorkoutStep> {});
    std::vector<GarminWorkoutStep> out;
    for (const GarminWorkoutSegment &s : *segments)
        out.insert(out.end(), s.steps.begin(), s.steps.end());
    return out;
}

// One decimal and a point whatever the locale, since QString::number does not localise: 400 metres
// gives "0.4km" and 10000 gives "10.0km".
QString GarminWorkout::formattedDistance() const
{
    if (!estimatedDistanceInMeters)
        return QStringLiteral("Open");
    return QString::number(*estimatedDistanceInMeters / 1000.0, 'f', 1) + QStringLiteral("km");
}

QString GarminWorkout::formattedDuration() const
{
    if (!estimatedDurationInSecs)
        return QStringLiteral("Open");
    // Rounds to whole minutes before splitting into hours, so the minutes part can never show 60.
    // 3599 seconds become 60 minutes and print as "1h 0m"; 90 seconds round up to "2m".
    const auto minutes = int64_t(std::round(double(*estimatedDurationInSecs) / 60.0));
    if (minutes < 60)
        return QStringLiteral("%1m").arg(minutes);
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
}

// The order matters here: sport, estimates and pool data must be set on the workout before the
// segment copies them. An empty template structure is no error, as the step builder then supplies
// an open step.
GarminWorkout GarminWorkoutModelMapper::convertTemplateToGarminWorkout(
    const TrainingSessionTemplate &t)
{
    getLogger("garmin_workouts")
        .info(QStringLiteral("Converting template \"%1\" to a Garmin workout").arg(t.title));
    GarminWorkout w;
    w.sport = garminSport(t.workoutType);
    const std::vector<GarminWorkoutStep> steps = createGarminWorkoutSteps(t.structure);
    // Planned time is in hours and is cut down to whole seconds: 1.25 gives 4500. Without a
    // planned time the estimate stays unset and shows as "Open". The distance below is passed on
    // unscaled.
    if (t.totalTimePlanned)
        w.estimatedDurationInSecs = int64_t(std::trunc(*t.totalTimePlanned * 3600.0));
    w.estimatedDistanceInMeters = t.distancePlanned;
    // Swims get a fixed 25 metre pool; the template's own data plays no part in it. For other
    // types both fields stay unset.
    if (t.workoutType == WorkoutType::swim) {
        w.poolLength = 25.0;
        w.poolLengthUnit = QStringLiteral("METER");
    }
    // The steps go only into this segment and the workout's own list stays unset, so allSteps()
    // finds them through the segments.
    GarminWorkoutSegment segment;
    segment.segmentOrder = 1;
    segment.sport = w.sport;
    segment.estimatedDurationInSecs = w.estimatedDurationInSecs;
    segment.estimatedDistanceInMeters = w.estimatedDistanceInMeters;
    segment.poolLength = w.poolLength;
    segment.poolLengthUnit = w.poolLengthUnit;
    segment.steps = steps;
    w.workoutName = t.title;
    w.description = t.description;
    // This is the value isFromVelmora() compares with, so a workout made here is recognised when
    // it is read back with its provider intact.
    w.workoutProvider = QLatin1String(GarminWorkout::kProvider);
    w.workoutSourceId = QLatin1String(GarminWorkout::kProvider);
    w.isSessionTransitionEnabled = false;
    w.segments = std::vector<GarminWorkoutSegment> {segment};
    return w;
}

std::vector<GarminWorkoutStep> GarminWorkoutModelMapper::createGarminWorkoutSteps(
    const std::vector<WorkoutStep> &structure)
{
    // Returning early with one open step means the result is never empty.
    if (structure.empty()) {
        getLogger("garmin_workouts")
            .warning(QStringLiteral("No workout steps defined, creating default open step"));
        GarminWorkoutStep open;
        open.type = QStringLiteral("WorkoutStep");
        open.stepOrder = 1;
        open.intensity = QStringLiteral("ACTIVE");
        open.description = QStringLiteral("Training session");
        open.durationType = QStringLiteral("OPEN");
        open.targetType = QStringLiteral("OPEN");
        return {open};
    }
    std::vector<GarminWorkoutStep> out;
    // A warm-up, a repeat block with two children and a cool-down are numbered 1, 2 (children 3
    // and 4) and 5. The next number is taken from the finished step, because only then is the size
    // of its subtree known.
    int64_t order = 1;
    for (const WorkoutStep &step : structure) {
        out.push_back(convertWorkoutStep(step, order));
        order = nextStepOrder(out.back(), order);
    }
    return out;
}

double GarminWorkoutModelMapper::zoneNumber(double templateZone)
{
    // The fraction is dropped before the shift: 2.7 becomes 2 and then 3. Template zone 0 gives 1,
    // and 5 gives 6, which is clamped to 5.
    const double zone = std::trunc(templateZone) + 1.0;
    return std::clamp(zone, 1.0, 5.0);
}

// Returns the first number free after the step and all its descendants. For a block at 2 with two
// plain children it goes 3, 4, 5 and returns 5. It counts the steps instead of reading their
// stepOrder, so it holds only while createRepetitionStep numbers the children the same way.
int64_t GarminWorkoutModelMapper::nextStepOrder(const GarminWorkoutStep &step, int64_t order)
{
    int64_t next = order + 1;
    if (step.type == QLatin1String("WorkoutRepeatStep") && step.steps)
        for (const GarminWorkoutStep &child : *step.steps)
            next = nextStepOrder(child, next);
    return next;
}

// Recursive together with createRepetitionStep, which calls back here for each child, so blocks
// may be nested.
GarminWorkoutStep GarminWorkoutModelMapper::convertWorkoutStep(
    const WorkoutStep &step, int64_t order)
{
    getLogger("garmin_workouts")
        .debug(QStringLiteral("Converting step: %1 (order: %2)").arg(step.name).arg(order));
    return step.isRepetition() ? createRepetitionStep(step, order) : createRegularStep(step, order);
}

// Fills the step in two parts: the length gives the duration fields, then the targets give the
// target fields. The secondary target fields are left unset.
GarminWorkoutStep GarminWorkoutModelMapper::createRegularStep(
    const WorkoutStep &step, int64_t order)
{
    Logger &log = getLogger("garmin_workouts");
    GarminWorkoutStep out;
    out.type = QStringLiteral("WorkoutStep");
    out.stepOrder = order;
    out.intensity = garminIntensity(step.intensityClass);
    out.description = step.name;
    const double value = step.length.value;
    // Every length unit of distance ends up in metres, so METER holds for all of them: 2 miles
    // give 3218.68, 400 yards 365.76 and 5 kilometres 5000. Time and repetitions skip this helper
    // and have no value type.
    const auto distance = [&out](double metres) {
        out.durationType = QStringLiteral("DISTANCE");
        out.durationValue = metres;
        out.durationValueType = QStringLiteral("METER");
    };
    switch (step.length.unit) {
    case LengthUnit::second:
        out.durationType = QStringLiteral("TIME");
        out.durationValue = value;
        break;
    case LengthUnit::meter:
        distance(value);
        break;
    case LengthUnit::mile:
        distance(value * 1609.34);
        break;
    case LengthUnit::kilometer:
        distance(value * 1000.0);
        break;
    case LengthUnit::yard:
        distance(value * 0.9144);
        break;
    case LengthUnit::repetition:
        out.durationType = QStringLiteral("REPS");
        out.durationValue = value;
        break;
    }
    log.debug(QStringLiteral("Creating regular step: %1 - durationType=%2, durationValue=%3, "
                             "durationValueType=%4")
                  .arg(step.name, textOrNull(out.durationType), realText(out.durationValue),
                      textOrNull(out.durationValueType)));
    // Cadence is tested first, so a step with both a cadence and an intensity target is sent as
    // OPEN and its intensity target is not used.
    if (step.cadenceTarget) {
        log.debug(
            QStringLiteral("Cadence target encountered but not yet supported in Garmin API V2: %1")
                .arg(step.cadenceTarget->unit));
        log.debug(QStringLiteral("Cadence target encountered but not fully supported, using OPEN"));
        out.targetType = QStringLiteral("OPEN");
    } else if (!step.intensityTarget || step.intensityTarget->unit == IntensityUnit::none) {
        out.targetType = QStringLiteral("OPEN");
    } else {
        mapIntensityTarget(*step.intensityTarget, out);
        // An rpe target comes back as OPEN and has already been logged by the mapping, so only
        // real targets are logged here.
        if (out.targetType != QLatin1String("OPEN"))
            log.debug(QStringLiteral("Intensity target applied: targetType=%1, targetValue=%2, "
                                     "targetValueLow=%3, targetValueHigh=%4")
                          .arg(textOrNull(out.targetType), realText(out.targetValue),
                              realText(out.targetValueLow), realText(out.targetValueHigh)));
    }
    return out;
}

void GarminWorkoutModelMapper::mapIntensityTarget(const IntensityTarget &t, GarminWorkoutStep &out)
{
    Logger &log = getLogger("garmin_workouts");
    // Writes either a low and high pair or a single value, never both. Both bounds must be
    // present; with just one of them the plain value is used. The scale applies to whichever is
    // written.
    const auto range = [&out, &t](double scale) {
        if (t.minValue && t.maxValue) {
            out.targetValueLow = *t.minValue * scale;
            out.targetValueHigh = *t.maxValue * scale;
        } else {
            out.targetValue = t.value * scale;
        }
    };
    switch (t.unit) {
    case IntensityUnit::percentOfThresholdHr:
        out.targetType = QStringLiteral("HEART_RATE");
        out.targetValue = t.value;
        // The only case that sets a value type: it marks the number as a percentage, where the
        // plain heart rate case sends beats per minute under the same target type.
        out.targetValueType = QStringLiteral("PERCENT");
        log.debug(QStringLiteral("Threshold HR %: %1%").arg(Value(t.value).toDisplayString()));
        return;
    case IntensityUnit::heartRate:
        out.targetType = QStringLiteral("HEART_RATE");
        range(1.0);
        log.debug(
            QStringLiteral("Heart rate target: %1 bpm").arg(Value(t.value).toDisplayString()));
        return;
    case IntensityUnit::heartRateZone:
        out.targetType = QStringLiteral("HEART_RATE");
        // zoneNumber returns a whole number from 1 to 5, so the cast to int for the log loses
        // nothing.
        out.targetValue = zoneNumber(t.value);
        log.debug(QStringLiteral("Heart rate zone target: zone %1").arg(int(*out.targetValue)));
        return;
    case IntensityUnit::pace:
        // Stored as seconds per kilometre; the backend takes minutes per kilometre.
        out.targetType = QStringLiteral("PACE");
        // A range of 270 to 300 seconds becomes 4.5 to 5 minutes per kilometre.
        range(1.0 / 60.0);
        log.debug(
            QStringLiteral("Pace target: %1 min/km").arg(Value(t.value / 60.0).toDisplayString()));
        return;
    case IntensityUnit::paceZone:
        out.targetType = QStringLiteral("PACE");
        out.targetValue = zoneNumber(t.value);
        log.debug(QStringLiteral("Pace zone target: zone %1").arg(int(*out.targetValue)));
        return;
    case IntensityUnit::power:
        out.targetType = QStringLiteral("POWER");
        range(1.0);
        log.debug(QStringLiteral("Power target: %1W").arg(Value(t.value).toDisplayString()));
        return;
    // These units have no counterpart among the targets used here, so they leave the switch and
    // the step becomes OPEN with no target values.
    case IntensityUnit::rpe:
    case IntensityUnit::none:
        break;
    }
    out.targetType = QStringLiteral("OPEN");
    log.debug(QStringLiteral("No specific target applied, using OPEN"));
}

GarminWorkoutStep GarminWorkoutModelMapper::createRepetitionStep(
    const WorkoutStep &step, int64_t order)
{
    // Requires the child list to be set, as it is dereferenced unchecked. The one caller,
    // convertWorkoutStep, comes here only when isRepetition() holds.
    const std::vector<WorkoutStep> &nested = *step.steps;
    RepeatCondition condition;
    if (step.repeatCondition) {
        condition = *step.repeatCondition;
    } else {
        condition.type = RepeatConditionType::stepCount;
        condition.value = double(nested.size());
        condition.unit = QStringLiteral("repetitions");
    }
    GarminWorkoutStep out;
    out.type = QStringLiteral("WorkoutRepeatStep");
    out.stepOrder = order;
    // Only the condition's type and value reach the Garmin step; its unit is not passed on.
    out.repeatType = garminRepeatType(condition.type);
    out.repeatValue = condition.value;
    // Set for every block; the template has no say in it.
    out.skipLastRestStep = true;
    out.intensity = garminIntensity(step.intensityClass);
    out.description = step.name;
    getLogger("garmin_workouts")
        .debug(QStringLiteral("Creating repeat step: %1 - repeatType=%2, repeatValue=%3, "
                              "nestedSteps=%4")
                   .arg(step.name, *out.repeatType, realText(out.repeatValue))
                   .arg(nested.size()));
    std::vector<GarminWorkoutStep> children;
    // The block itself uses up its order, so children start one higher. After a nested block,
    // nextStepOrder moves past that block's whole subtree, which keeps the numbers unique.
    int64_t next = order + 1;
    for (const WorkoutStep &child : nested) {
        children.push_back(convertWorkoutStep(child, next));
        next = nextStepOrder(children.back(), next);
    }
    // The caller's nextStepOrder looks at this list to find the number after the block, so it must
    // be in place before the step is returned.
    out.steps = std::move(children);
    return out;
}

} // namespace velmora
