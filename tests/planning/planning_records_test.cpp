// The reading rules of the template and planned-session maps, their round trips, the view
// texts of a template and the planning settings' record.
#include "core/foundation/types/json.h"
#include "features/planning/planned_training_session.h"
#include "features/planning/planning_settings.h"
#include "features/planning/workout_template.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Checks how planning records are read from maps, written back and turned into view texts. Two
// table-driven suites pass small JSON texts through a common parsing helper into fromMap, compare
// success with the expected outcome and then run the case's own check on the record. The remaining
// tests build records in code and look at round trips, key presence, equality, hashes and printed
// forms. The tables share one function that makes test names from case names.
ValueMap parsed(const char *json)
{
    auto v = parseJson(QString::fromUtf8(json));
    EXPECT_TRUE(v.isSuccess()) << json;
    // Text that cannot be parsed has already been reported above; the empty map only lets the
    // caller go on without reading a missing value.
    return v ? v.value().toMap() : ValueMap();
}

// A test name from a case's words.
const auto caseName = [](const auto &info) {
    // GoogleTest accepts only letters, digits and underscores in these names, so "step enums
    // ignore case" becomes "step_enums_ignore_case". Names within one table must still differ
    // after the replacement, or the suite cannot be registered.
    std::string n = info.param.name;
    // The cast to unsigned char matters because std::isalnum is undefined for negative char
    // values.
    for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
};

// One row of the reading table. With reads false the map must be refused as a whole. The check is
// optional and runs only after a successful read, so a refused row leaves it out.
struct TemplateCase
{
    const char *name;
    const char *json;
    bool reads;
    std::function<void(const TrainingSessionTemplate &)> check = {};
};

class TemplateReading : public ::testing::TestWithParam<TemplateCase>
{
};

TEST_P(TemplateReading, follows_the_rules)
{
    const TemplateCase &c = GetParam();
    auto t = TrainingSessionTemplate::fromMap(parsed(c.json));
    // Compares in both directions: a map that should be refused but reads is a failure too. The
    // error text is fetched only when there is an error to fetch.
    ASSERT_EQ(t.isSuccess(), c.reads) << (t ? "" : t.error().message.toStdString());
    // Calling an empty std::function throws, hence the test for c.check.
    if (t && c.check)
        c.check(t.value());
}

// Returns a default step when the structure is empty, so a check fails on its values instead of
// calling front() on an empty vector. The fallback is static because the function returns a
// reference.
const WorkoutStep &firstStep(const TrainingSessionTemplate &t)
{
    static const WorkoutStep none;
    return t.structure.empty() ? none : t.structure.front();
}

// The rows show two kinds of leniency and one of strictness. A missing key other than createdDate
// gets a default, and an unknown enum word falls back to one, but a value of the wrong type
// refuses the whole template, even when it sits deep in a step. The exceptions to the defaults are
// a step without length and an integration without source, which are refused. Each row meant to
// test another rule therefore carries createdDate, since without it the map would fail for that
// reason instead.
INSTANTIATE_TEST_SUITE_P(Maps, TemplateReading,
    ::testing::Values(TemplateCase {"defaults", R"({"createdDate": 0})", true,
                          [](const TrainingSessionTemplate &t) {
                              EXPECT_EQ(t.id, QString());
                              EXPECT_EQ(t.title, QString());
                              EXPECT_EQ(t.workoutType, WorkoutType::other);
                              EXPECT_TRUE(t.structure.empty());
                              EXPECT_EQ(t.structureDisplayUnit, QStringLiteral("meter"));
                              EXPECT_TRUE(t.tagIds.isEmpty());
                              EXPECT_FALSE(t.modifiedDate);
                          }},
        TemplateCase {"workout type exact case", R"({"createdDate": 0, "workoutType": "Run"})",
            true,
            [](const TrainingSessionTemplate &t) { EXPECT_EQ(t.workoutType, WorkoutType::other); }},
        TemplateCase {"workout type named", R"({"createdDate": 0, "workoutType": "xcSki"})", true,
            [](const TrainingSessionTemplate &t) { EXPECT_EQ(t.workoutType, WorkoutType::xcSki); }},
        TemplateCase {"step enums ignore case",
            R"({"createdDate": 0, "structure": [{"intensityClass": "WARMUP", "type": "REPETITION",
                "length": {"unit": "Kilometer"}}]})",
            true,
            [](const TrainingSessionTemplate &t) {
                // Step enums accept "WARMUP" and "Kilometer" in any case, whereas the sport is
                // matched exactly: "Run" in the row above becomes other. A length without a value
                // reads as 0.
                const WorkoutStep &s = firstStep(t);
                EXPECT_EQ(s.intensityClass, IntensityClass::warmUp);
                EXPECT_EQ(s.type, StepType::repetition);
                EXPECT_EQ(s.length.unit, LengthUnit::kilometer);
                EXPECT_EQ(s.length.value, 0.0);
                EXPECT_FALSE(s.steps); // no list: a plain step
            }},
        TemplateCase {"step defaults and snake_case keys",
            R"({"createdDate": 0, "structure": [{"length": {"unit": "x", "value": 300},
                "intensity_target": {"unit": "power"}, "cadence_target": {"minValue": 80},
                "open_duration": true, "repeat_condition": {"type": "time"}, "steps": []}]})",
            true,
            [](const TrainingSessionTemplate &t) {
                // The unknown unit "x" turns into second, and the targets, the open duration and
                // the repeat condition are found under their snake_case keys.
                const WorkoutStep &s = firstStep(t);
                EXPECT_EQ(s.intensityClass, IntensityClass::active);
                EXPECT_EQ(s.type, StepType::step);
                EXPECT_EQ(s.length.unit, LengthUnit::second);
                // Each optional is asserted before it is dereferenced; ASSERT leaves only this
                // lambda, which is enough to avoid reading an empty one.
                ASSERT_TRUE(s.intensityTarget);
                EXPECT_EQ(s.intensityTarget->unit, IntensityUnit::power);
                EXPECT_EQ(s.intensityTarget->value, 0.0);
                ASSERT_TRUE(s.cadenceTarget);
                EXPECT_EQ(s.cadenceTarget->unit, QStringLiteral("rpm"));
                EXPECT_EQ(s.openDuration, std::optional<bool>(true));
                ASSERT_TRUE(s.repeatCondition);
                // A repeat condition without a value counts as 1, while a target without a value
                // is 0.
                EXPECT_EQ(s.repeatCondition->value, 1.0);
                // An empty list is kept as a present but empty list, unlike a missing key, which
                // leaves steps unset.
                ASSERT_TRUE(s.steps);
                EXPECT_TRUE(s.steps->empty());
            }},
        TemplateCase {"older tags key", R"({"createdDate": 0, "tags": ["a", "b"]})", true,
            [](const TrainingSessionTemplate &t) {
                // The tags key is read only as a fallback: in the next row tagIds holds "c" and
                // the "a" under tags is ignored, not merged.
                EXPECT_EQ(t.tagIds, QStringList({"a", "b"}));
            }},
        TemplateCase {"tagIds win over tags",
            R"({"createdDate": 0, "tags": ["a"], "tagIds": ["c"]})", true,
            [](const TrainingSessionTemplate &t) { EXPECT_EQ(t.tagIds, QStringList({"c"})); }},
        TemplateCase {"integer planned values become reals",
            R"({"createdDate": 0, "tssPlanned": 80})", true,
            [](const TrainingSessionTemplate &t) {
                // JSON has 80 as an integer, yet the field is a real. The conversion stops there:
                // the text "300" for distancePlanned is refused below.
                EXPECT_EQ(t.tssPlanned, std::optional<double>(80.0));
            }},
        TemplateCase {"no createdDate", R"({"title": "x"})", false},
        TemplateCase {"createdDate not an integer", R"({"createdDate": 1.5})", false},
        TemplateCase {
            "createdDate beyond the range", R"({"createdDate": 8640000000000001})", false},
        TemplateCase {"modifiedDate text", R"({"createdDate": 0, "modifiedDate": "x"})", false},
        TemplateCase {"title not text", R"({"createdDate": 0, "title": 3})", false},
        TemplateCase {"description not text", R"({"createdDate": 0, "description": 3})", false},
        TemplateCase {"number as text", R"({"createdDate": 0, "distancePlanned": "300"})", false},
        TemplateCase {"tag not text", R"({"createdDate": 0, "tagIds": [1]})", false},
        TemplateCase {
            "step without length", R"({"createdDate": 0, "structure": [{"name": "a"}]})", false},
        TemplateCase {"structure not a list", R"({"createdDate": 0, "structure": {}})", false},
        TemplateCase {"openDuration not boolean",
            R"({"createdDate": 0, "structure": [{"length": {}, "openDuration": 1}]})", false},
        TemplateCase {"target not a map",
            R"({"createdDate": 0, "structure": [{"length": {}, "intensityTarget": 5}]})", false},
        TemplateCase {
            "integration without source", R"({"createdDate": 0, "integration": {}})", false},
        TemplateCase {"version date not ISO", R"({"createdDate": 0, "updatedAt": "soon"})", false}),
    caseName);

// A template with one repetition of two nested steps, shared by the round trip, equality and view
// tests. The view test expects the pace range 235 to 245 and the count 4 from here, so changing
// those values means changing its expectations.
TrainingSessionTemplate fullTemplate()
{
    TrainingSessionTemplate t;
    t.id = QStringLiteral("t-1");
    t.title = QStringLiteral("Threshold");
    t.description = QStringLiteral("Hard");
    t.workoutType = WorkoutType::run;
    t.totalTimePlanned = 1.25;
    t.distancePlanned = 12000;
    t.tssPlanned = 90;
    t.energyPlanned = 800;
    WorkoutStep inner;
    inner.name = QStringLiteral("On");
    inner.length = {LengthUnit::kilometer, 1};
    inner.intensityTarget = IntensityTarget {IntensityUnit::pace, 240, 235, 245};
    WorkoutStep rest;
    rest.intensityClass = IntensityClass::rest;
    rest.length = {LengthUnit::second, 90};
    rest.cadenceTarget = CadenceTarget {QStringLiteral("rpm"), 80, 90};
    WorkoutStep repeat;
    repeat.type = StepType::repetition;
    repeat.steps = std::vector<WorkoutStep> {inner, rest};
    repeat.repeatCondition = RepeatCondition::stepCount(4);
    repeat.openDuration = false;
    t.structure = {repeat};
    t.tagIds = {QStringLiteral("tempo")};
    // In zones whose clocks go from 02:00 to 03:00 that night, 02:30 does not exist. The tests
    // compare with this value itself and not with a fixed number, so they hold in any zone.
    t.createdDate = DateTime::local(2024, 3, 31, 2, 30, 0, 125, 900); // the microseconds go
    // In UTC this is 500 microseconds before the epoch, which makes the direction of rounding
    // visible.
    t.modifiedDate = DateTime::local(1969, 12, 31, 23, 59, 59, 999, 500);
    t.garminWorkoutId = QStringLiteral("123");
    t.integration = IntegrationMetadata {QStringLiteral("intervals"), QStringLiteral("42"), {}, {}};
    t.version.fileVersion = QStringLiteral("1");
    return t;
}

TEST(TemplateRecord, a_round_trip_through_json_gives_every_field_back)
{
    const TrainingSessionTemplate t = fullTemplate();
    auto back = parseJson(t.toJson());
    ASSERT_TRUE(back.isSuccess());
    auto read = TrainingSessionTemplate::fromMap(back.value().toMap());
    ASSERT_TRUE(read.isSuccess()) << read.error().message.toStdString();
    // Equality looks at three fields only, so the map form compares the rest.
    EXPECT_EQ(toJsonText(Value(read.value().toMap())), t.toJson());
    // Compared in milliseconds because the map form holds no finer part; the 900 microseconds of
    // createdDate cannot come back.
    EXPECT_EQ(
        read.value().createdDate.millisecondsSinceEpoch(), t.createdDate.millisecondsSinceEpoch());
    // Before 1970 the milliseconds round toward the past.
    const int64_t ms = back.value()["modifiedDate"].toInt();
    const int64_t us = t.modifiedDate->microsecondsSinceEpoch();
    // The written millisecond must be the one that contains the instant. In UTC, us is -500, so ms
    // has to be -1: -1000 <= -500 < 0. Cutting toward zero would give 0 and fail, since 0 is
    // greater than -500.
    EXPECT_TRUE(ms * 1000 <= us && us < (ms + 1) * 1000) << ms;
    // The map holds plain epoch milliseconds without a zone, and reading turns them into local
    // dates.
    EXPECT_FALSE(read.value().createdDate.isUtc());
}

TEST(TemplateRecord, optional_keys_are_written_as_the_map_form_says)
{
    TrainingSessionTemplate t;
    t.createdDate = DateTime::fromMillisecondsSinceEpoch(0);
    const ValueMap m = t.toMap();
    // Absent values take two forms. These two keys are left out altogether, while description and
    // integration below are written as null, so contains() alone does not tell whether a value is
    // set.
    EXPECT_FALSE(m.contains(u"garminWorkoutId"));
    EXPECT_FALSE(m.contains(u"fileVersion"));
    EXPECT_TRUE(m.contains(u"description") && m[u"description"].isNull());
    EXPECT_TRUE(m.contains(u"integration") && m[u"integration"].isNull());
    EXPECT_TRUE(m[u"structure"].isList());
    WorkoutStep s;
    s.length = {LengthUnit::second, 300};
    // Pins the exact text: the order of the keys, the real number written as 300.0, and unset
    // optional parts such as steps or targets left out instead of written as null.
    EXPECT_EQ(toJsonText(Value(s.toMap())),
        QStringLiteral(
            R"({"intensityClass":"active","name":"","length":{"unit":"second","value":300.0},"type":"step"})"));
}

TEST(TemplateRecord, equality_is_id_title_and_sport)
{
    TrainingSessionTemplate a = fullTemplate();
    TrainingSessionTemplate b = a;
    b.structure.clear();
    b.description.reset();
    // Two templates with different structures still compare equal, so equality cannot be used to
    // detect an edited workout; compare the map form for that.
    EXPECT_EQ(a, b);
    b.title = QStringLiteral("Other");
    EXPECT_NE(a, b);
}

TEST(TemplateRecord, printed_target_and_view_texts)
{
    // Unlike the view text below, the printed form names each bound, shows absent ones as null and
    // keeps the decimal in 250.0.
    EXPECT_EQ((IntensityTarget {IntensityUnit::power, 250, {}, {}}).toString(),
        QStringLiteral("IntensityTarget(unit: IntensityUnit.power, value: 250.0, minValue: null, "
                       "maxValue: null)"));

    // An empty text or count means that the view data must hold no value there, not an empty
    // string or zero.
    struct Case
    {
        std::optional<IntensityTarget> target;
        StepType type;
        std::optional<RepeatCondition> condition;
        std::optional<QString> text;
        std::optional<int> count;
    };
    // A range appears only when both bounds are set: 140 and 150 give "140-150 heartRate", but 240
    // alone gives the single value, "250 power". The count needs both a repetition and a stepCount
    // condition, and it is rounded: 4.6 becomes 5. A time condition, or a stepCount on a plain
    // step, gives none.
    const Case cases[] = {
        {IntensityTarget {IntensityUnit::heartRate, 145, 140, 150}, StepType::step, {},
            QStringLiteral("140-150 heartRate"), {}},
        {IntensityTarget {IntensityUnit::power, 250, {}, {}}, StepType::step, {},
            QStringLiteral("250 power"), {}},
        {IntensityTarget {IntensityUnit::power, 250, 240, {}}, StepType::step, {},
            QStringLiteral("250 power"), {}},
        {{}, StepType::repetition, RepeatCondition::stepCount(4.6), {}, 5},
        {{}, StepType::repetition, RepeatCondition::time(1200), {}, {}},
        {{}, StepType::step, RepeatCondition::stepCount(3), {}, {}},
    };
    for (const Case &c : cases) {
        WorkoutStep s;
        s.type = c.type;
        s.intensityTarget = c.target;
        s.repeatCondition = c.condition;
        const WorkoutStepData d = toWorkoutStepData(s);
        EXPECT_EQ(d.intensityTarget, c.text);
        EXPECT_EQ(d.repeatCount, c.count);
    }
    // The caller passes in the tags with their names and colours; the template itself holds only
    // the id "tempo".
    const TrainingSessionTemplateData data = toTrainingSessionTemplateData(
        fullTemplate(), {TemplateTagData {QStringLiteral("Tempo"), QStringLiteral("0xFF3B82F6")}});
    EXPECT_EQ(data.workoutType, QStringLiteral("run"));
    ASSERT_EQ(data.structure.size(), size_t(1));
    // The nested steps must be present before at(0) is read.
    ASSERT_TRUE(data.structure[0].subSteps);
    // The conversion also reaches the nested steps: the inner pace target has both bounds, so its
    // range is shown and not its value 240.
    EXPECT_EQ(data.structure[0].subSteps->at(0).intensityTarget, QStringLiteral("235-245 pace"));
    EXPECT_EQ(data.structure[0].repeatCount, 4);
    EXPECT_EQ(data.tags.size(), size_t(1));
}

// Same layout as the template rows: reads is the expected outcome, and check runs only on a record
// that was read.
struct SessionCase
{
    const char *name;
    const char *json;
    bool reads;
    std::function<void(const PlannedTrainingSession &)> check = {};
};

class PlannedSessionReading : public ::testing::TestWithParam<SessionCase>
{
};

TEST_P(PlannedSessionReading, follows_the_rules)
{
    const SessionCase &c = GetParam();
    auto s = PlannedTrainingSession::fromMap(parsed(c.json));
    // Stops here on an unexpected outcome, so the check below never sees the value of a failed
    // read.
    ASSERT_EQ(s.isSuccess(), c.reads) << (s ? "" : s.error().message.toStdString());
    if (s && c.check)
        c.check(s.value());
}

// Both scheduledDate and createdDate are required, so rows about other fields carry the two. Dates
// must be integer milliseconds: "2024-01-01" and 1.5 are refused, although the HTTP API takes its
// scheduledDate as ISO text. Null for id, tagIds or notes reads like a missing key, while a wrong
// type in notes, in a tag or in integration refuses the session.
INSTANTIATE_TEST_SUITE_P(Maps, PlannedSessionReading,
    ::testing::Values(SessionCase {"defaults", R"({"scheduledDate": 1000, "createdDate": 0})", true,
                          [](const PlannedTrainingSession &s) {
                              EXPECT_EQ(s.id, QString());
                              EXPECT_EQ(s.templateId, QString());
                              EXPECT_EQ(s.status, PlannedSessionStatus::scheduled);
                              EXPECT_TRUE(s.tagIds.isEmpty());
                              EXPECT_FALSE(s.notes);
                              // The number is milliseconds since the epoch, so 1000 is one second
                              // after it, held as a local date.
                              EXPECT_EQ(s.scheduledDate.millisecondsSinceEpoch(), 1000);
                              EXPECT_FALSE(s.scheduledDate.isUtc());
                          }},
        SessionCase {"unknown status",
            R"({"scheduledDate": 0, "createdDate": 0, "status": "Done"})", true,
            [](const PlannedTrainingSession &s) {
                // "Done" is no known status and falls back to scheduled; it does not refuse the
                // session.
                EXPECT_EQ(s.status, PlannedSessionStatus::scheduled);
            }},
        SessionCase {"named status",
            R"({"scheduledDate": 0, "createdDate": 0, "status": "skipped"})", true,
            [](const PlannedTrainingSession &s) {
                EXPECT_EQ(s.status, PlannedSessionStatus::skipped);
            }},
        SessionCase {"null ids and tags",
            R"({"id": null, "scheduledDate": 0, "createdDate": 0, "tagIds": null, "notes": null})",
            true, [](const PlannedTrainingSession &s) { EXPECT_TRUE(s.tagIds.isEmpty()); }},
        SessionCase {"no scheduledDate", R"({"createdDate": 0})", false},
        SessionCase {
            "scheduledDate as text", R"({"scheduledDate": "2024-01-01", "createdDate": 0})", false},
        SessionCase {"createdDate beyond the range",
            R"({"scheduledDate": 0, "createdDate": -8640000000000001})", false},
        SessionCase {"completedDate real",
            R"({"scheduledDate": 0, "createdDate": 0, "completedDate": 1.5})", false},
        SessionCase {
            "notes not text", R"({"scheduledDate": 0, "createdDate": 0, "notes": 5})", false},
        SessionCase {
            "tag not text", R"({"scheduledDate": 0, "createdDate": 0, "tagIds": [5]})", false},
        SessionCase {"integration not a map",
            R"({"scheduledDate": 0, "createdDate": 0, "integration": 5})", false}),
    caseName);

TEST(PlannedSessionRecord, a_round_trip_keeps_every_field_and_writes_all_keys)
{
    PlannedTrainingSession s;
    s.id = QStringLiteral("p-1");
    s.templateId = QStringLiteral("t-1");
    s.scheduledDate = DateTime::local(2024, 10, 27, 3, 30); // the autumn change's repeated hour
    s.status = PlannedSessionStatus::completed;
    s.completedDate = DateTime::local(2024, 10, 27, 5);
    s.createdDate = DateTime::local(2024, 10, 1);
    s.garminScheduleId = QStringLiteral("99");
    s.integration = IntegrationMetadata {QStringLiteral("intervals"), QStringLiteral("7"), {}, {}};
    s.tagIds = {QStringLiteral("a")};
    // The temporary byte array lives until the end of this full expression, so the pointer stays
    // valid while parsed() reads it.
    auto read = PlannedTrainingSession::fromMap(parsed(s.toJson().toUtf8().constData()));
    ASSERT_TRUE(read.isSuccess()) << read.error().message.toStdString();
    // Comparing the JSON texts covers every key that is written, independently of what operator==
    // looks at.
    EXPECT_EQ(read.value().toJson(), s.toJson());
    EXPECT_EQ(read.value(), s);

    PlannedTrainingSession bare;
    const ValueMap m = bare.toMap();
    // A session without any values still writes all 11 keys, with null for those that are absent.
    // A template differs here, as it drops some keys when they are empty.
    EXPECT_EQ(m.size(), 11);
    EXPECT_TRUE(m[u"notes"].isNull());
    EXPECT_TRUE(m[u"integration"].isNull());
    EXPECT_TRUE(m[u"tagIds"].isList());
}

TEST(PlanningSettingsRecord, reading_and_writing)
{
    auto onlyFit = PlanningSettings::fromMap(parsed(R"({"garminExportEnabled": true})"));
    ASSERT_TRUE(onlyFit.isSuccess());
    EXPECT_TRUE(onlyFit.value().garminExportEnabled);
    // Switches missing from the map read as false, so a record that names one switch turns on
    // nothing else.
    EXPECT_FALSE(onlyFit.value().garminApiExportEnabled
        || onlyFit.value().appleWatchAutoExportEnabled
        || onlyFit.value().intervalsPlannedSessionSyncEnabled);
    EXPECT_FALSE(onlyFit.value().createdAt);
    // The text "true" is not converted to a boolean; the whole record is refused, as it is for a
    // date that cannot be parsed.
    EXPECT_TRUE(
        PlanningSettings::fromMap(parsed(R"({"garminExportEnabled": "true"})")).isFailure());
    EXPECT_TRUE(PlanningSettings::fromMap(parsed(R"({"createdAt": "yesterday"})")).isFailure());
    // The four switches and two dates would make six entries; without the dates there are four, so
    // absent dates are left out and not written as null.
    EXPECT_EQ(PlanningSettings {}.toMap().size(), 4);
    // The folder name is appended after a slash without tidying the path, so a base that ends in a
    // slash yields two in a row.
    EXPECT_EQ(PlanningSettings::getGarminExportPath(QStringLiteral("/data/")),
        QStringLiteral("/data//GarminPlannedWorkoutFitFiles"));
}

TEST(PlanningSettingsRecord, copy_equality_hash_and_text)
{
    const DateTime monday = DateTime::local(2026, 5, 4, 8);
    const DateTime tuesday = DateTime::local(2026, 5, 5, 8);
    // Both dates are set so that the row with absent dates has something to differ from.
    PlanningSettings base;
    base.createdAt = monday;
    base.updatedAt = monday;

    struct Case
    {
        const char *name;
        PlanningSettings other;
        bool equal;
    };
    // Each copyWith row after the first changes a single field, so a field forgotten in the
    // comparison fails under its own name. Every switch and both dates have a row; a new field
    // needs one as well. Designated initialisers must follow the order in which the fields are
    // declared.
    const std::vector<Case> cases {
        {"a copy without changes", base.copyWith({}), true},
        {"one switch", base.copyWith({.garminExportEnabled = true}), false},
        {"the API switch", base.copyWith({.garminApiExportEnabled = true}), false},
        {"intervals", base.copyWith({.intervalsPlannedSessionSyncEnabled = true}), false},
        {"the watch", base.copyWith({.appleWatchAutoExportEnabled = true}), false},
        {"only updatedAt", base.copyWith({.updatedAt = tuesday}), false},
        {"only createdAt", base.copyWith({.createdAt = tuesday}), false},
        {"both dates absent", PlanningSettings {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base == c.other, c.equal);
        // Hashes are compared only for equal records, because unequal ones are allowed to share a
        // hash.
        if (c.equal) {
            EXPECT_EQ(base.hashValue(), c.other.hashValue());
        }
    }
    // Two absent dates count as equal, and the hash has to cope with them too.
    EXPECT_EQ(PlanningSettings {}, PlanningSettings {});
    EXPECT_EQ(PlanningSettings {}.hashValue(), PlanningSettings {}.hashValue());

    // copyWith keeps every field it is not given; a date cannot be cleared through it.
    const PlanningSettings on = base.copyWith(
        {.garminExportEnabled = true, .appleWatchAutoExportEnabled = true, .updatedAt = tuesday});
    EXPECT_TRUE(on.garminExportEnabled && on.appleWatchAutoExportEnabled);
    EXPECT_FALSE(on.garminApiExportEnabled || on.intervalsPlannedSessionSyncEnabled);
    // createdAt was not given, so Monday stays, while updatedAt takes the Tuesday passed in.
    EXPECT_EQ(on.createdAt, monday);
    EXPECT_EQ(on.updatedAt, tuesday);
    // Copying does not set a new time by itself: after a switch is changed, updatedAt is still the
    // Tuesday from before. A caller that wants a newer one has to pass it.
    EXPECT_EQ(on.copyWith({.garminExportEnabled = false}).updatedAt, tuesday);

    // Both dates are set in this record, yet the text lists only the four switches, so two records
    // that print the same may still be unequal.
    EXPECT_EQ(on.toString(),
        QStringLiteral("PlanningSettings(garminExportEnabled: true, garminApiExportEnabled: false, "
                       "intervalsPlannedSessionSyncEnabled: false, appleWatchAutoExportEnabled: "
                       "true)"));
}

} // namespace
} // namespace velmora
