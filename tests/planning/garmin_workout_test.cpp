// Garmin workouts: the JSON the backend relays (key order, nulls, what is never written,
// type checks) and the template mapping (sport, estimates, pool, step orders, targets, zones,
// repeats).
#include "core/foundation/types/json.h"
#include "features/planning/garmin_workout.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Builds a step without targets and with the default type. Unless a test says otherwise it lasts
// 60 seconds, which is the "TIME" and 60.0 in the expected JSON.
WorkoutStep plain(const QString &name, LengthUnit unit = LengthUnit::second, double value = 60)
{
    WorkoutStep s;
    s.name = name;
    s.length = {unit, value};
    return s;
}

// Takes its children by value and moves them in, so calls can be nested to describe a block within
// a block. No condition means that the mapper has to choose the repeat type and value.
WorkoutStep repeat(const QString &name, std::vector<WorkoutStep> children,
    std::optional<RepeatCondition> condition = std::nullopt)
{
    WorkoutStep s;
    s.name = name;
    s.type = StepType::repetition;
    s.steps = std::move(children);
    s.repeatCondition = condition;
    return s;
}

TrainingSessionTemplate templateOf(WorkoutType type, std::vector<WorkoutStep> steps = {})
{
    TrainingSessionTemplate t;
    t.id = QStringLiteral("t-1");
    t.title = QStringLiteral("Intervals");
    t.workoutType = type;
    t.structure = std::move(steps);
    return t;
}

// Leaving out low or high keeps that bound unset, which is not the same as 0: the mapping writes a
// range when both are present.
IntensityTarget target(IntensityUnit unit, double value, std::optional<double> low = std::nullopt,
    std::optional<double> high = std::nullopt)
{
    IntensityTarget t;
    t.unit = unit;
    t.value = value;
    t.minValue = low;
    t.maxValue = high;
    return t;
}

// Lists each step's own number first and then those inside it, so steps numbered depth first come
// out as an unbroken ascending row.
std::vector<int64_t> ordersOf(const std::vector<GarminWorkoutStep> &steps)
{
    std::vector<int64_t> out;
    for (const GarminWorkoutStep &s : steps) {
        out.push_back(s.stepOrder);
        // Steps that are not blocks have no nested list at all, so the optional has to be tested
        // before it is read.
        if (s.steps)
            for (int64_t o : ordersOf(*s.steps))
                out.push_back(o);
    }
    return out;
}

// Maps the whole template and returns a copy of the first step, since the workout is local. The
// direct access relies on the mapper giving a segment with at least one step, which it does even
// for a template without steps.
GarminWorkoutStep onlyStep(const TrainingSessionTemplate &t)
{
    const GarminWorkout w = GarminWorkoutModelMapper::convertTemplateToGarminWorkout(t);
    return w.segments->front().steps.front();
}

TEST(GarminWorkoutJson, keys_follow_the_relay_order_and_leave_out_what_the_server_makes)
{
    TrainingSessionTemplate t = templateOf(WorkoutType::swim,
        {plain(QStringLiteral("Easy"), LengthUnit::meter, 400),
            repeat(QStringLiteral("Set"), {plain(QStringLiteral("Fast"))})});
    // Planned time is in hours: 1.5 × 3600 gives the 5400 seconds expected below. The distance is
    // already in metres.
    t.totalTimePlanned = 1.5;
    t.distancePlanned = 2000;
    GarminWorkout w = GarminWorkoutModelMapper::convertTemplateToGarminWorkout(t);
    // These three values are set by hand and then looked for in vain: the id, the creation date
    // and the step id must not appear in the text below, even when they are known.
    w.workoutId = 77;
    w.createdDate = QStringLiteral("2026-01-01");
    w.segments->front().steps.front().stepId = 5;
    // The whole text is compared, so key order and number format count: durations in seconds are
    // integers, other amounts carry a decimal. The nested step continues the numbering with 3. A
    // value type is written for the distance but not for the time, and the block's repeat value is
    // 1.0 because it holds one step.
    EXPECT_EQ(toJsonText(Value(w.toJson())),
        QStringLiteral(
            R"({"workoutName":"Intervals","sport":"LAP_SWIMMING","estimatedDurationInSecs":5400,)"
            R"("estimatedDistanceInMeters":2000.0,"poolLength":25.0,"poolLengthUnit":"METER",)"
            R"("workoutProvider":"Velmora","workoutSourceId":"Velmora","isSessionTransitionEnabled":false,)"
            R"("segments":[{"segmentOrder":1,"sport":"LAP_SWIMMING","estimatedDurationInSecs":5400,)"
            R"("estimatedDistanceInMeters":2000.0,"poolLength":25.0,"poolLengthUnit":"METER","steps":[)"
            R"({"type":"WorkoutStep","stepOrder":1,"intensity":"ACTIVE","description":"Easy",)"
            R"("durationType":"DISTANCE","durationValue":400.0,"durationValueType":"METER","targetType":"OPEN"},)"
            R"({"type":"WorkoutRepeatStep","stepOrder":2,"intensity":"ACTIVE","description":"Set",)"
            R"("repeatType":"REPEAT_UNTIL_STEPS_CMPLT","repeatValue":1.0,"skipLastRestStep":true,"steps":[)"
            R"({"type":"WorkoutStep","stepOrder":3,"intensity":"ACTIVE","description":"Fast",)"
            R"("durationType":"TIME","durationValue":60.0,"targetType":"OPEN"}]}]}]})"));

    // Without estimates or a pool the workout has no such keys and the segment holds nulls.
    const GarminWorkout run
        = GarminWorkoutModelMapper::convertTemplateToGarminWorkout(templateOf(WorkoutType::run));
    const ValueMap json = run.toJson();
    for (const char *key :
        {"estimatedDurationInSecs", "estimatedDistanceInMeters", "poolLength", "poolLengthUnit"}) {
        EXPECT_FALSE(json.contains(QString::fromLatin1(key))) << key;
        // The same missing value is treated in two ways: the key is dropped from the workout but
        // kept with null in the segment. Checking contains together with isNull matters, as a
        // missing key could otherwise pass for null.
        const ValueMap segment = json["segments"].at(0).toMap();
        EXPECT_TRUE(segment.contains(QString::fromLatin1(key)) && segment[key].isNull()) << key;
    }
}

TEST(GarminWorkoutJson, reading_checks_types_and_keeps_absent_children_absent)
{
    struct Case
    {
        const char *json;
        bool reads;
    };
    // Name and sport are required. The other fields may be absent but must have the right type
    // when present, so an owner id in quotes fails. Errors inside a list reach the top: a segment
    // without its order, or a step without an intensity, makes the whole workout unreadable.
    const Case cases[] = {
        {R"({"workoutName":"A","sport":"RUNNING"})", true},
        {R"({"workoutName":"A","sport":"RUNNING","ownerId":3,"updatedDate":"x","workoutId":9})",
            true},
        {R"({"sport":"RUNNING"})", false},
        {R"({"workoutName":"A"})", false},
        {R"({"workoutName":"A","sport":"RUNNING","ownerId":"3"})", false},
        {R"({"workoutName":"A","sport":"RUNNING","updatedDate":4})", false},
        {R"({"workoutName":"A","sport":"RUNNING","estimatedDistanceInMeters":"far"})", false},
        {R"({"workoutName":"A","sport":"RUNNING","segments":[{"sport":"RUNNING"}]})", false},
        {R"({"workoutName":"A","sport":"RUNNING","steps":[{"type":"WorkoutStep","stepOrder":1}]})",
            false},
    };
    for (const Case &c : cases) {
        const auto parsed = parseJson(QString::fromUtf8(c.json));
        // Makes sure that the text is valid JSON, so a refusal below comes from reading the
        // workout and not from a slip in the test's own text.
        ASSERT_TRUE(parsed.isSuccess()) << c.json;
        EXPECT_EQ(GarminWorkout::fromJson(parsed.value().toMap()).isSuccess(), c.reads) << c.json;
    }

    // This step has no "steps" key, and that must remain visible after reading: an empty list
    // would turn it into something that looks like a block. The whole number 30 is accepted for a
    // field that holds a double.
    const auto step = GarminWorkoutStep::fromJson(parseJson(
        QStringLiteral(
            R"({"type":"WorkoutStep","stepOrder":1,"intensity":"REST","durationValue":30})"))
                                                      .value()
                                                      .toMap());
    ASSERT_TRUE(step.isSuccess());
    EXPECT_FALSE(step.value().steps.has_value());
    EXPECT_EQ(step.value().durationValue, 30.0);
    // A segment's list is not optional, so null is read as an empty list and not as an error.
    const auto segment = GarminWorkoutSegment::fromJson(
        parseJson(QStringLiteral(R"({"segmentOrder":1,"sport":"RUNNING","steps":null})"))
            .value()
            .toMap());
    ASSERT_TRUE(segment.isSuccess());
    EXPECT_TRUE(segment.value().steps.empty());
}

TEST(GarminWorkoutDerived, provider_step_count_distance_and_duration_texts)
{
    GarminWorkout w;
    // The comparison is case-sensitive; the lower-case spelling does not count as the app's own.
    w.workoutProvider = QStringLiteral("velmora");
    EXPECT_FALSE(w.isFromVelmora());
    w.workoutProvider = QStringLiteral("Velmora");
    EXPECT_TRUE(w.isFromVelmora());

    EXPECT_EQ(w.formattedDistance(), QStringLiteral("Open"));
    EXPECT_EQ(w.formattedDuration(), QStringLiteral("Open"));
    // Seconds are rounded to the nearest minute before hours are split off: 29 s gives 0, and 5430
    // s are 90.5 minutes, rounded to 91 and shown as "1h 31m". Full hours still show their "0m".
    const std::pair<int64_t, const char *> durations[] = {{29, "0m"}, {2700, "45m"},
        {3600, "1h 0m"}, {3900, "1h 5m"}, {5430, "1h 31m"}, {7200, "2h 0m"}};
    for (const auto &[seconds, text] : durations) {
        w.estimatedDurationInSecs = seconds;
        EXPECT_EQ(w.formattedDuration(), QLatin1String(text)) << seconds;
    }
    // Below a kilometre the text stays in kilometres with one decimal: 500 m is "0.5km".
    w.estimatedDistanceInMeters = 500;
    EXPECT_EQ(w.formattedDistance(), QStringLiteral("0.5km"));
    w.estimatedDistanceInMeters = 10000;
    EXPECT_EQ(w.formattedDistance(), QStringLiteral("10.0km"));

    // A repeat block counts once; segments win over the own steps.
    const GarminWorkout mapped
        = GarminWorkoutModelMapper::convertTemplateToGarminWorkout(templateOf(WorkoutType::bike,
            {plain(QStringLiteral("a")),
                repeat(QStringLiteral("r"),
                    {plain(QStringLiteral("b")), plain(QStringLiteral("c"))})}));
    // The two steps inside the block are not counted, so the result is 2 and not 4 or 3.
    EXPECT_EQ(mapped.totalStepCount(), 2);
}

TEST(GarminWorkoutMapping, sport_estimates_and_the_default_step)
{
    // Ten types map to six sports: mountain biking joins cycling, walking joins running, and
    // cross-training, skiing and rowing share the cardio sport.
    const std::pair<WorkoutType, const char *> sports[]
        = {{WorkoutType::swim, "LAP_SWIMMING"}, {WorkoutType::bike, "CYCLING"},
            {WorkoutType::run, "RUNNING"}, {WorkoutType::xTrain, "CARDIO_TRAINING"},
            {WorkoutType::mtb, "CYCLING"}, {WorkoutType::strength, "STRENGTH_TRAINING"},
            {WorkoutType::xcSki, "CARDIO_TRAINING"}, {WorkoutType::rowing, "CARDIO_TRAINING"},
            {WorkoutType::walk, "RUNNING"}, {WorkoutType::other, "GENERIC"}};
    for (const auto &[type, sport] : sports) {
        const GarminWorkout w
            = GarminWorkoutModelMapper::convertTemplateToGarminWorkout(templateOf(type));
        EXPECT_EQ(w.sport, QLatin1String(sport));
        EXPECT_EQ(w.segments->front().sport, QLatin1String(sport));
        // The pool belongs to swimming alone; for the other types the value must stay unset, or it
        // would be written to their JSON.
        EXPECT_EQ(w.poolLength.has_value(), type == WorkoutType::swim);
        // The mapper puts the steps into the segment and leaves the workout's own list unset, so
        // they are not sent twice.
        EXPECT_FALSE(w.steps.has_value());
        EXPECT_FALSE(w.workoutId.has_value());
    }

    TrainingSessionTemplate t = templateOf(WorkoutType::run);
    // 0.0001 hours are 0.36 seconds, which end as 0. The estimate is still present: comparing the
    // optional with 0 would fail if the value were missing.
    t.totalTimePlanned = 0.0001;
    EXPECT_EQ(
        GarminWorkoutModelMapper::convertTemplateToGarminWorkout(t).estimatedDurationInSecs, 0);

    // An empty structure gives one open step, so a workout is not sent without steps. Its duration
    // is open too, and therefore no duration value is written.
    const auto open = GarminWorkoutModelMapper::createGarminWorkoutSteps({});
    ASSERT_EQ(open.size(), size_t(1));
    EXPECT_EQ(toJsonText(Value(open.front().toJson())),
        QStringLiteral(
            R"({"type":"WorkoutStep","stepOrder":1,"intensity":"ACTIVE",)"
            R"("description":"Training session","durationType":"OPEN","targetType":"OPEN"})"));
}

TEST(GarminWorkoutMapping, step_orders_number_every_step_and_block_depth_first)
{
    // The names are the expected numbers. One counter runs through all levels: a block takes its
    // number before its children, and the step after the block goes on from the last nested one.
    const auto steps
        = GarminWorkoutModelMapper::createGarminWorkoutSteps({plain(QStringLiteral("1")),
            repeat(QStringLiteral("2"),
                {plain(QStringLiteral("3")),
                    repeat(QStringLiteral("4"),
                        {plain(QStringLiteral("5")), plain(QStringLiteral("6"))})}),
            plain(QStringLiteral("7"))});
    EXPECT_EQ(ordersOf(steps), (std::vector<int64_t> {1, 2, 3, 4, 5, 6, 7}));
    // The inner block is the second child of block 2. Restarting the count within each block would
    // give it 2 here.
    EXPECT_EQ((*steps[1].steps)[1].stepOrder, 4);
    EXPECT_EQ(steps[2].stepOrder, 7);
}

TEST(GarminWorkoutMapping, durations_targets_zones_and_repeats)
{
    struct Duration
    {
        LengthUnit unit;
        const char *type;
        double value;
        bool metres;
    };
    // The same 90 goes through each unit. Distances are converted to metres without rounding, so
    // 90 yards are 82.296, and only they carry a value type; times and repetitions are passed on
    // as they are.
    for (const Duration &d : {Duration {LengthUnit::second, "TIME", 90, false},
             Duration {LengthUnit::meter, "DISTANCE", 90, true},
             Duration {LengthUnit::mile, "DISTANCE", 90 * 1609.34, true},
             Duration {LengthUnit::kilometer, "DISTANCE", 90000, true},
             Duration {LengthUnit::yard, "DISTANCE", 90 * 0.9144, true},
             Duration {LengthUnit::repetition, "REPS", 90, false}}) {
        const GarminWorkoutStep s
            = onlyStep(templateOf(WorkoutType::run, {plain(QStringLiteral("x"), d.unit, 90)}));
        EXPECT_EQ(s.durationType, QLatin1String(d.type));
        EXPECT_DOUBLE_EQ(*s.durationValue, d.value);
        EXPECT_EQ(s.durationValueType.has_value(), d.metres);
    }

    struct Target
    {
        IntensityTarget target;
        const char *type;
        // An empty optional in these columns means that the field must be unset, since optionals
        // are compared directly below.
        std::optional<double> value, low, high;
        std::optional<QString> valueType;
    };
    // A range replaces the single value, so the two do not appear together. Zones are counted from
    // 0 here and sent from 1, with the fraction dropped and the result held within 1 to 5: 2.7
    // gives 3, and -3 gives 1. Paces are divided by 60, so 270 becomes 4.5. A target of rpe or
    // none leaves the step open, without any value.
    const Target targets[] = {
        {target(IntensityUnit::percentOfThresholdHr, 85), "HEART_RATE", 85.0, {}, {},
            QStringLiteral("PERCENT")},
        {target(IntensityUnit::heartRate, 150, 140, 160), "HEART_RATE", {}, 140.0, 160.0, {}},
        // Only one bound: the single value, no range.
        {target(IntensityUnit::heartRate, 150, 140, std::nullopt), "HEART_RATE", 150.0, {}, {}, {}},
        {target(IntensityUnit::heartRateZone, 0), "HEART_RATE", 1.0, {}, {}, {}},
        {target(IntensityUnit::heartRateZone, 2.7), "HEART_RATE", 3.0, {}, {}, {}},
        {target(IntensityUnit::heartRateZone, 7), "HEART_RATE", 5.0, {}, {}, {}},
        {target(IntensityUnit::heartRateZone, -3), "HEART_RATE", 1.0, {}, {}, {}},
        // Stored seconds per kilometre, sent as minutes per kilometre.
        {target(IntensityUnit::pace, 300, 270, 330), "PACE", {}, 4.5, 5.5, {}},
        {target(IntensityUnit::pace, 330), "PACE", 5.5, {}, {}, {}},
        {target(IntensityUnit::paceZone, 1), "PACE", 2.0, {}, {}, {}},
        {target(IntensityUnit::power, 250, 240, 260), "POWER", {}, 240.0, 260.0, {}},
        {target(IntensityUnit::rpe, 7), "OPEN", {}, {}, {}, {}},
        {target(IntensityUnit::none, 7), "OPEN", {}, {}, {}, {}},
    };
    for (const Target &c : targets) {
        WorkoutStep step = plain(QStringLiteral("x"));
        step.intensityTarget = c.target;
        const GarminWorkoutStep s = onlyStep(templateOf(WorkoutType::run, {step}));
        const QString label = c.target.toString();
        EXPECT_EQ(s.targetType, QLatin1String(c.type)) << label.toStdString();
        EXPECT_EQ(s.targetValue, c.value) << label.toStdString();
        EXPECT_EQ(s.targetValueLow, c.low) << label.toStdString();
        EXPECT_EQ(s.targetValueHigh, c.high) << label.toStdString();
        EXPECT_EQ(s.targetValueType, c.valueType) << label.toStdString();
    }

    // A cadence target makes the step open, even beside a power target.
    WorkoutStep cadence = plain(QStringLiteral("spin"));
    cadence.intensityTarget = target(IntensityUnit::power, 250);
    // An empty cadence target is enough: its presence decides, not its bounds.
    cadence.cadenceTarget = CadenceTarget {};
    EXPECT_EQ(
        onlyStep(templateOf(WorkoutType::bike, {cadence})).targetType, QStringLiteral("OPEN"));

    // No condition: the block repeats until its nested steps are done, counted.
    const GarminWorkoutStep block = onlyStep(templateOf(WorkoutType::run,
        {repeat(QStringLiteral("r"),
            {plain(QStringLiteral("a")), plain(QStringLiteral("b")),
                plain(QStringLiteral("c"))})}));
    EXPECT_EQ(block.repeatType, QStringLiteral("REPEAT_UNTIL_STEPS_CMPLT"));
    // The default repeat value is the number of nested steps, here 3, not a number of rounds.
    EXPECT_EQ(block.repeatValue, 3.0);
    // A block ends by its repeat type and value, so it has no duration and no target of its own.
    EXPECT_FALSE(block.durationType.has_value());
    EXPECT_FALSE(block.targetType.has_value());
    const std::pair<RepeatCondition, const char *> conditions[]
        = {{RepeatCondition::time(600), "REPEAT_UNTIL_TIME"},
            {RepeatCondition::distance(5000), "REPEAT_UNTIL_DISTANCE"},
            {RepeatCondition::calories(300), "REPEAT_UNTIL_CALORIES"},
            {RepeatCondition::heartRateBelow(120), "REPEAT_UNTIL_HEART_RATE_BELOW"}};
    for (const auto &[condition, type] : conditions) {
        const GarminWorkoutStep b = onlyStep(templateOf(WorkoutType::run,
            {repeat(QStringLiteral("r"), {plain(QStringLiteral("a"))}, condition)}));
        EXPECT_EQ(b.repeatType, QLatin1String(type));
        // Values pass through without conversion: 600 stays in seconds and 5000 in metres.
        EXPECT_EQ(b.repeatValue, condition.value);
    }
    // A repetition without nested steps is a plain step.
    WorkoutStep bare = plain(QStringLiteral("bare"));
    // Just the type is changed and the nested list stays empty. With nothing to repeat, the type
    // alone must not produce a block.
    bare.type = StepType::repetition;
    EXPECT_EQ(onlyStep(templateOf(WorkoutType::run, {bare})).type, QStringLiteral("WorkoutStep"));
}

} // namespace
} // namespace velmora
