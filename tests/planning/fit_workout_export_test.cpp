// FIT workout files decoded again with the codec: the step messages of a template, nested
// repetitions, targets, the basic file, file names and a session that fails.
#include "features/planning/fit_workout_exporter.h"
#include "models/fit/fit_file.h"
#include "models/fit/profile/messages/file_id_message.h"
#include "models/fit/profile/messages/schedule_message.h"
#include "models/fit/profile/messages/workout_message.h"
#include "models/fit/profile/messages/workout_step_message.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The stored numbers of one step message: field id to encoded value, -1 for a field not written.
struct Stored
{
    // No default here: an expected row gives these four numbers, which every step in these tests
    // is expected to have stored.
    int64_t index, durationType, durationValue, intensity;
    // Rows that end after the fourth number therefore also assert that the target type, value and
    // both bounds are absent, not merely unchecked.
    int64_t targetType = -1, targetValue = -1, low = -1, high = -1;
};

// Reads the first element as it is encoded, before any scaling, so the tests compare the integers
// that go into the file. A missing field, an empty one and one without a value all give -1, which
// lets a row state "not written" without caring how the codec represents it.
int64_t raw(const DataMessage &m, int field)
{
    const auto f = m.getField(field);
    if (!f || f->size() == 0)
        return -1;
    const auto v = f->encodedValue(0);
    if (!v)
        return -1;
    if (const auto *i = std::get_if<int64_t>(&*v))
        return *i;
    // Depending on the field, the number may come back signed or unsigned; both are brought to
    // int64_t so one Stored type can hold either.
    if (const auto *u = std::get_if<uint64_t>(&*v))
        return int64_t(*u);
    // A value of some other kind gets its own marker. With -1 it would pass as an absent field and
    // hide a field written with the wrong type.
    return -2;
}

// The default name "s" is relied on below: the test of lengths and names expects it again as the
// notes of a step built without an explicit name.
WorkoutStep step(
    IntensityClass c, LengthUnit unit, double value, const QString &name = QStringLiteral("s"))
{
    WorkoutStep s;
    s.intensityClass = c;
    s.length = {unit, value};
    s.name = name;
    return s;
}

// Leaves length at its default, and leaves the condition empty unless one is given. Without a
// condition the expected repeat value equals the number of direct nested steps, so adding a child
// to a test's repetition also changes the number its row must hold.
WorkoutStep repetition(
    std::vector<WorkoutStep> steps, std::optional<RepeatCondition> condition = {})
{
    WorkoutStep s;
    s.type = StepType::repetition;
    s.name = QStringLiteral("Set");
    s.steps = std::move(steps);
    s.repeatCondition = condition;
    return s;
}

// The id takes part in the file name when the title has no character left to use, and the title is
// expected in the workout message and in the export's file names. Changing either breaks those
// expectations.
TrainingSessionTemplate templ(
    std::vector<WorkoutStep> structure, WorkoutType type = WorkoutType::run)
{
    TrainingSessionTemplate t;
    t.id = QStringLiteral("tmpl-1");
    t.title = QStringLiteral("Intervals");
    t.workoutType = type;
    t.structure = std::move(structure);
    return t;
}

// The date is a local time because both the schedule message and the file name are expected to
// show the wall clock reading, 18:30 here.
PlannedTrainingSession session(const DateTime &when = DateTime::local(2024, 3, 5, 18, 30))
{
    PlannedTrainingSession s;
    s.id = QStringLiteral("p1");
    s.templateId = QStringLiteral("tmpl-1");
    s.scheduledDate = when;
    return s;
}

// Runs the exporter and then the codec, so the checks look at what a reader of the file gets.
// Passing nullptr as the template asks for the basic file. Failures are thrown because the fatal
// gtest assertions can only be used in functions returning void; the exception ends the test with
// the error's message.
FitFile decoded(const PlannedTrainingSession &s, const TrainingSessionTemplate *t)
{
    auto bytes = GarminFitWorkoutExporter::workoutFile(s, t);
    if (!bytes)
        throw std::runtime_error(bytes.error().message.toStdString());
    auto file = FitFile::fromBytes(bytes.value());
    if (!file)
        throw std::runtime_error(file.error().message.toStdString());
    return std::move(file).value();
}

// Compares the steps in file order. The size is asserted first because the loop indexes the
// expected rows by the number of decoded steps. A failed ASSERT leaves only this function, so the
// calling test continues with its next check.
void expectSteps(const FitFile &file, const std::vector<Stored> &expected)
{
    const auto steps = file.messages<WorkoutStepMessage>();
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Stored &e = expected[i];
        // The second argument is the field id inside the step message. Ids do not follow the order
        // of the members in Stored: 254 is the message index, and intensity is 7, after the target
        // fields 3 to 6.
        EXPECT_EQ(raw(steps[i], 254), e.index);
        EXPECT_EQ(raw(steps[i], 1), e.durationType);
        EXPECT_EQ(raw(steps[i], 2), e.durationValue);
        EXPECT_EQ(raw(steps[i], 7), e.intensity);
        EXPECT_EQ(raw(steps[i], 3), e.targetType);
        EXPECT_EQ(raw(steps[i], 4), e.targetValue);
        EXPECT_EQ(raw(steps[i], 5), e.low);
        EXPECT_EQ(raw(steps[i], 6), e.high);
    }
}

TEST(FitWorkoutExport, the_example_template_gives_its_messages)
{
    // Expected to become five messages: warm-up at index 0, the two repeated steps at 1 and 2, the
    // repeat itself at 3 and the cool-down at 4.
    const std::vector<WorkoutStep> structure {step(IntensityClass::warmUp, LengthUnit::second, 600),
        repetition({step(IntensityClass::active, LengthUnit::kilometer, 1),
            step(IntensityClass::rest, LengthUnit::second, 90)}),
        step(IntensityClass::coolDown, LengthUnit::second, 300)};
    const TrainingSessionTemplate t = templ(structure);
    const FitFile file = decoded(session(), &t);
    const auto fileIds = file.messages<FileIdMessage>();
    ASSERT_EQ(fileIds.size(), 1u);
    // File type 5 marks a workout in the FIT profile.
    EXPECT_EQ(fileIds[0].type(), 5);
    const auto workouts = file.messages<WorkoutMessage>();
    ASSERT_EQ(workouts.size(), 1u);
    // The declared number of steps has to count the repeat message too: four timed or measured
    // steps plus one repeat.
    EXPECT_EQ(workouts[0].integerValue(6), 5);
    EXPECT_EQ(workouts[0].integerValue(4), 1);
    EXPECT_EQ(workouts[0].textValue(8), QStringLiteral("Intervals"));
    EXPECT_FALSE(
        workouts[0].getField(17) && workouts[0].getField(17)->size() > 0); // no description
    const auto schedules = file.messages<ScheduleMessage>();
    ASSERT_EQ(schedules.size(), 1u);
    // The local 18:30 is read as if it were UTC and then moved to the FIT epoch, which starts
    // 631065600 seconds after the Unix one: 1709663400 - 631065600 = 1078597800. The result is the
    // same in whatever time zone the test runs.
    EXPECT_EQ(
        raw(schedules[0], 6), DateTime::utc(2024, 3, 5, 18, 30).secondsSinceEpoch() - 631065600);
    // Times are stored in milliseconds and distances in centimetres: 600 s gives 600000 and 1 km
    // gives 100000. In the repeat row {3, 6, 1, 0, -1, 2} the duration value 1 is the index of the
    // first step to repeat and the target value 2 is the count; its target type stays unwritten.
    expectSteps(file,
        {{0, 0, 600000, 2}, {1, 1, 100000, 0}, {2, 0, 90000, 1}, {3, 6, 1, 0, -1, 2},
            {4, 0, 300000, 3}});

    // Conditions on the same repetition.
    struct Case
    {
        RepeatCondition condition;
        int64_t durationType, targetValue;
    };
    // The condition picks the duration type and the unit of the target value: 1200 s becomes
    // 1200000 ms, 5000 m becomes 500000 cm, and a heart rate of 120 becomes 220 because FIT stores
    // beats per minute with 100 added. A step count is stored unchanged.
    for (const Case &c :
        {Case {RepeatCondition::stepCount(4), 6, 4}, Case {RepeatCondition::time(1200), 7, 1200000},
            Case {RepeatCondition::distance(5000), 8, 500000},
            Case {RepeatCondition::heartRateBelow(120), 10, 220}}) {
        // The template needs a name of its own because decoded takes its address.
        const TrainingSessionTemplate withCondition = templ(
            {repetition({step(IntensityClass::active, LengthUnit::second, 60)}, c.condition)});
        // With a single nested step the repeat sits at index 1 and points back to index 0,
        // whatever the condition is.
        expectSteps(decoded(session(), &withCondition),
            {{0, 0, 60000, 0}, {1, c.durationType, 0, 0, -1, c.targetValue}});
    }
}

TEST(FitWorkoutExport, nested_and_empty_repetitions)
{
    // One repetition holds a step, an inner repetition of two steps and an empty repetition,
    // followed by a cool-down measured in repetitions.
    const TrainingSessionTemplate t
        = templ({repetition({step(IntensityClass::active, LengthUnit::second, 30),
                     repetition({step(IntensityClass::active, LengthUnit::meter, 200),
                         step(IntensityClass::rest, LengthUnit::second, 60)}),
                     repetition({})}),
            step(IntensityClass::coolDown, LengthUnit::repetition, 10)});
    // Counted are the 30 s, 200 m and 60 s steps, the inner repeat, the outer repeat and the
    // cool-down. The empty repetition adds nothing, or the declared count would exceed the
    // messages written.
    EXPECT_EQ(GarminFitWorkoutExporter::validStepCount(t.structure), 6);
    const FitFile file = decoded(session(), &t);
    EXPECT_EQ(file.messages<WorkoutMessage>()[0].integerValue(6), 6);
    // The inner repeat comes right after its steps, the outer one after everything inside; the
    // empty repetition writes nothing.
    expectSteps(file,
        {{0, 0, 30000, 0}, {1, 1, 20000, 0}, {2, 0, 60000, 1}, {3, 6, 1, 0, -1, 2},
            {4, 6, 0, 0, -1, 3}, {5, 29, 10, 3}});
}

TEST(FitWorkoutExport, a_repetition_of_empty_repetitions_writes_nothing)
{
    // Its repeat step would point at its own index.
    const TrainingSessionTemplate t = templ({step(IntensityClass::warmUp, LengthUnit::second, 60),
        repetition({repetition({}), repetition({repetition({})})}),
        step(IntensityClass::coolDown, LengthUnit::second, 60)});
    // Emptiness has to be found through all levels: the outer repetition has two children, and one
    // of those has a child itself, yet no real step lies beneath them.
    EXPECT_EQ(GarminFitWorkoutExporter::validStepCount(t.structure), 2);
    const FitFile file = decoded(session(), &t);
    EXPECT_EQ(file.messages<WorkoutMessage>()[0].integerValue(6), 2);
    // The cool-down follows the warm-up at index 1, so the skipped repetitions must not use up an
    // index either.
    expectSteps(file, {{0, 0, 60000, 2}, {1, 0, 60000, 3}});
}

// Texts over a FIT string's 254 bytes are cut at the last whole character that fits, so the
// file is still written: a long description, a long step name, a title in a three-byte script.
TEST(FitWorkoutExport, long_texts_are_cut_to_whole_characters_within_254_bytes)
{
    // 77 ASCII characters, so five copies make 385 bytes and exceed the limit without any
    // multi-byte character.
    const QString sentence = QStringLiteral("Warm up easily, then hold the tempo for ten "
                                            "minutes before the hill repeats. ");
    // The cases put the limit at different places within a character. "a" and two-byte letters
    // stop at 1 + 126 × 2 = 253 bytes, since another letter would make 255. Two-byte letters alone
    // reach exactly 254 with 127 of them, and "ab" with four-byte characters reaches 2 + 63 × 4 =
    // 254.
    const struct
    {
        const char *name;
        QString title, description, stepName;
    } cases[] = {
        {"a description of a few sentences", QStringLiteral("Tempo"), sentence.repeated(5),
            QStringLiteral("Run")},
        {"a long step name", QStringLiteral("Tempo"), QString(), QString(300, QLatin1Char('x'))},
        {"a title of 100 three-byte characters", QString(100, QChar(0x3042)), QString(),
            QStringLiteral("Run")},
        {"two-byte letters across the edge", QStringLiteral("Tempo"),
            QStringLiteral("a") + QString(200, QChar(0x00E4)), QString(255, QChar(0x00F6))},
        {"four-byte characters", QStringLiteral("Tempo"),
            QStringLiteral("ab") + QString::fromUcs4(U"\U0001F3C3").repeated(80),
            QStringLiteral("Run")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TrainingSessionTemplate t
            = templ({step(IntensityClass::active, LengthUnit::second, 60, c.stepName)});
        t.title = c.title;
        // An empty text means the case has no description, so the template's optional value stays
        // unset instead of holding an empty string.
        if (!c.description.isEmpty())
            t.description = c.description;
        const FitFile file = decoded(session(), &t);
        const WorkoutMessage workout = file.messages<WorkoutMessage>()[0];
        const WorkoutStepMessage written = file.messages<WorkoutStepMessage>()[0];
        // Together the three checks fix the result exactly: within the limit, a prefix of the
        // input, and the longest such prefix. A character cut in half would not decode back to the
        // original and would fail the prefix check.
        const auto check = [](const QString &shown, const QString &given) {
            EXPECT_LE(shown.toUtf8().size(), 254);
            EXPECT_TRUE(given.startsWith(shown)) << shown.toStdString();
            // Nothing more of the text would have fitted.
            if (shown.size() < given.size()) {
                // QString counts UTF-16 units, and a four-byte character takes two of them. Adding
                // only the first half of the pair would not measure the next whole character.
                const int next = given.at(shown.size()).isHighSurrogate() ? 2 : 1;
                EXPECT_GT((shown + given.mid(shown.size(), next)).toUtf8().size(), 254);
            }
        };
        // These titles have at most 100 characters, so left(100) returns them whole and just the
        // byte limit shortens one: 84 three-byte characters make 252 bytes, and one more would
        // make 255. A title missing from the file becomes an empty text, which fails the check
        // because more would have fitted.
        check(workout.textValue(8).value_or(QString()), c.title.left(100));
        if (!c.description.isEmpty())
            check(workout.textValue(17).value_or(QString()), c.description);
        // The step name is written twice, as the name and as the notes, and each copy has to
        // respect the limit.
        check(written.textValue(0).value_or(QString()), c.stepName);
        check(written.notes().value_or(QString()), c.stepName);
    }
}

TEST(FitWorkoutExport, targets_of_a_plain_step)
{
    struct Case
    {
        const char *what;
        std::optional<IntensityTarget> target;
        std::optional<CadenceTarget> cadence;
        // The four numbers expected in fields 3 to 6 of the step, with -1 again for a field that
        // is absent.
        int64_t type, value, low, high;
    };
    // Zones count from 0 in the template and from 1 in the file, held within 1 to 5: 2 gives 3 and
    // 7 gives 5. Threshold percentages and rpe values are also turned into zones; 60 still belongs
    // to zone 1 while 60.5 is in zone 2, whatever its bounds say. Bounds carry FIT's offsets, 100
    // for heart rate and 1000 for power. Pace becomes speed in mm/s with the fraction dropped:
    // 1000000 / 300 gives 3333, and 1000000 / 240 gives 4166.
    const Case cases[] = {
        {"cadence wins over intensity", IntensityTarget {IntensityUnit::power, 250, {}, {}},
            CadenceTarget {QStringLiteral("rpm"), 85.7, 95.2}, 3, 0, 85, 95},
        {"cadence without bounds", {}, CadenceTarget {}, 3, -1, -1, -1},
        {"cadence with one bound", {}, CadenceTarget {QStringLiteral("rpm"), 90, {}}, 3, 0, 90, 90},
        {"zone 0", IntensityTarget {IntensityUnit::heartRateZone, 0, {}, {}}, {}, 1, 1, -1, -1},
        {"zone 7", IntensityTarget {IntensityUnit::heartRateZone, 7, {}, {}}, {}, 1, 5, -1, -1},
        {"pace zone", IntensityTarget {IntensityUnit::paceZone, 2, {}, {}}, {}, 0, 3, -1, -1},
        {"threshold 60", IntensityTarget {IntensityUnit::percentOfThresholdHr, 60, {}, {}}, {}, 1,
            1, -1, -1},
        {"threshold 60.5", IntensityTarget {IntensityUnit::percentOfThresholdHr, 60.5, 50, 70}, {},
            1, 2, -1, -1},
        {"rpe 7", IntensityTarget {IntensityUnit::rpe, 7, {}, {}}, {}, 1, 4, -1, -1},
        {"rpe 12", IntensityTarget {IntensityUnit::rpe, 12, {}, {}}, {}, 1, 5, -1, -1},
        {"heart rate range", IntensityTarget {IntensityUnit::heartRate, 145, 140, 150}, {}, 1, 0,
            240, 250},
        {"heart rate value", IntensityTarget {IntensityUnit::heartRate, 145, {}, {}}, {}, 1, 0, 245,
            245},
        {"power range", IntensityTarget {IntensityUnit::power, 250, 240, 260}, {}, 4, 0, 1240,
            1260},
        // 5:00 to 4:00 per km: the slower pace is the low speed.
        {"pace range", IntensityTarget {IntensityUnit::pace, 270, 240, 300}, {}, 0, 0, 3333, 4166},
        {"pace value", IntensityTarget {IntensityUnit::pace, 300, {}, {}}, {}, 0, 0, 3333, 3333},
        {"pace of 0", IntensityTarget {IntensityUnit::pace, 0, {}, {}}, {}, 0, -1, -1, -1},
        {"none", IntensityTarget {IntensityUnit::none, 3, {}, {}}, {}, -1, -1, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The step itself is the same for every case, so the first four numbers of the expected
        // row stay fixed and a failure concerns the target.
        WorkoutStep s = step(IntensityClass::active, LengthUnit::second, 60);
        s.intensityTarget = c.target;
        s.cadenceTarget = c.cadence;
        const TrainingSessionTemplate t = templ({s});
        expectSteps(decoded(session(), &t), {{0, 0, 60000, 0, c.type, c.value, c.low, c.high}});
    }
}

TEST(FitWorkoutExport, lengths_names_and_the_basic_file)
{
    // Lengths are cut to whole metres before they become centimetres: 5 miles are 8046.7 m and
    // give 804600, and 100 yards are 91.44 m and give 9100. Converting straight to centimetres
    // would give other numbers. The first step has an empty name for the checks below.
    const TrainingSessionTemplate miles
        = templ({step(IntensityClass::active, LengthUnit::mile, 5, QString()),
            step(IntensityClass::active, LengthUnit::kilometer, 2.5),
            step(IntensityClass::active, LengthUnit::yard, 100)});
    const FitFile file = decoded(session(), &miles);
    expectSteps(file, {{0, 1, 804600, 0}, {1, 1, 250000, 0}, {2, 1, 9100, 0}});
    const auto steps = file.messages<WorkoutStepMessage>();
    ASSERT_TRUE(steps[0].getField(0)); // an empty name is written: its terminating zero
    EXPECT_EQ(steps[0].getField(0)->size(), 1);
    // Notes, unlike the name, are left out altogether when the step has no name.
    EXPECT_FALSE(steps[0].notes());
    EXPECT_EQ(steps[1].notes(), QStringLiteral("s"));

    // Without a template the file still has a workout and one step, built from fixed texts. Title
    // and description differ only in their capital letters, so both spellings matter.
    const FitFile basic = decoded(session(), nullptr);
    EXPECT_EQ(basic.messages<WorkoutMessage>()[0].textValue(8),
        QStringLiteral("Planned Training Session"));
    EXPECT_EQ(basic.messages<WorkoutMessage>()[0].textValue(17),
        QStringLiteral("Planned training session"));
    EXPECT_EQ(basic.messages<WorkoutMessage>()[0].integerValue(4), 0);
    // A single step of duration type 5, which is open in FIT: it has no length and lasts until the
    // athlete ends it.
    expectSteps(basic, {{0, 5, 0, 2}});
    EXPECT_EQ(
        basic.messages<WorkoutStepMessage>()[0].textValue(0), QStringLiteral("Training Session"));
    // Notes on the session replace the fixed description of the basic file.
    PlannedTrainingSession noted = session();
    noted.notes = QStringLiteral("Easy legs");
    EXPECT_EQ(decoded(noted, nullptr).messages<WorkoutMessage>()[0].textValue(17),
        QStringLiteral("Easy legs"));
    // A template without any step must still give a file that decodes, and its workout type still
    // decides the sport.
    const TrainingSessionTemplate strength = templ({}, WorkoutType::strength);
    EXPECT_EQ(decoded(session(), &strength).messages<WorkoutMessage>()[0].integerValue(4), 10);

    struct NameCase
    {
        QString title;
        DateTime when;
        bool hasSteps;
        QString name;
    };
    // The name is built from the local date, the time without a colon, the title and a fixed
    // ending. Spaces in the title become underscores, and characters such as ×, the apostrophe,
    // brackets and accented letters are dropped, so "Mäkiveto" becomes "Mkiveto". If nothing
    // remains, as with "ääö", the template id takes its place. A title of 120 letters is cut to
    // 100.
    const NameCase names[] = {
        {QStringLiteral("Tempo 3×10' (Z3)"), DateTime::local(2024, 3, 5, 7, 5), true,
            QStringLiteral("2024-03-05_0705_Tempo_310_Z3_workout.fit")},
        {QStringLiteral("Mäkiveto"), DateTime::local(2024, 3, 5, 7, 5), true,
            QStringLiteral("2024-03-05_0705_Mkiveto_workout.fit")},
        {QStringLiteral("ääö"), DateTime::local(2024, 3, 5, 7, 5), true,
            QStringLiteral("2024-03-05_0705_tmpl-1_workout.fit")},
        {QString(120, QLatin1Char('a')), DateTime::local(2024, 3, 5, 7, 5), true,
            QStringLiteral("2024-03-05_0705_") + QString(100, QLatin1Char('a'))
                + QStringLiteral("_workout.fit")},
    };
    for (const NameCase &c : names) {
        TrainingSessionTemplate t = templ({step(IntensityClass::active, LengthUnit::second, 1)});
        t.title = c.title;
        EXPECT_EQ(GarminFitWorkoutExporter::fileName(session(c.when), &t), c.name);
    }
    // The doubled "workout" is expected: "basic_workout" stands where the title would be, and the
    // usual "_workout.fit" follows it.
    EXPECT_EQ(GarminFitWorkoutExporter::fileName(session(), nullptr),
        QStringLiteral("2024-03-05_1830_basic_workout_workout.fit"));
}

class FitWorkoutFolder : public test::TempDirTest
{
};

// Four sessions cover the outcomes: two that share a file, one whose write fails, and one whose
// template is not in the list.
TEST_F(FitWorkoutFolder, exports_every_session_and_skips_one_that_fails)
{
    const QString folder = path(QStringLiteral("app/GarminPlannedWorkoutFitFiles"));
    const TrainingSessionTemplate t = templ({step(IntensityClass::active, LengthUnit::second, 60)});
    PlannedTrainingSession first = session(DateTime::local(2024, 3, 5, 7, 0));
    // Same date and same template as the first, so both sessions lead to the same file name even
    // though their ids differ.
    PlannedTrainingSession same = first;
    same.id = QStringLiteral("p2");
    PlannedTrainingSession failing = session(DateTime::local(2024, 3, 6, 7, 0));
    failing.id = QStringLiteral("p3");
    // A folder where the file should go: its write fails, the others go on.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/2024-03-06_0700_Intervals_workout.fit")));
    PlannedTrainingSession basic = session(DateTime::local(2024, 3, 7, 7, 0));
    basic.id = QStringLiteral("p4");
    // No template passed to the export has this id, which must lead to the basic file and not to a
    // failure.
    basic.templateId = QStringLiteral("missing");

    auto written = GarminFitWorkoutExporter::exportPlannedSessions(
        folder, {first, same, failing, basic}, {t});
    ASSERT_TRUE(written.isSuccess());
    // The result maps session ids to file paths. It has three entries but two distinct files,
    // since p1 and p2 point to the same one.
    EXPECT_EQ(written.value().size(), size_t(3));
    EXPECT_FALSE(written.value().contains(QStringLiteral("p3")));
    EXPECT_EQ(written.value().at(QStringLiteral("p1")), written.value().at(QStringLiteral("p2")));
    EXPECT_TRUE(written.value()
                    .at(QStringLiteral("p4"))
                    .endsWith(QStringLiteral("2024-03-07_0700_basic_workout_workout.fit")));
    // The shared file is read back from disk to show that it is still one complete FIT file after
    // being exported for two sessions.
    QFile file(written.value().at(QStringLiteral("p1")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(FitFile::fromBytes(file.readAll()).isSuccess());

    // A folder that cannot be made ends the export.
    QFile blocker(path(QStringLiteral("blocker")));
    // Opening for writing creates a regular file, and a folder cannot be made beneath a file.
    // Unlike a single failed write, this fails the whole call.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_TRUE(GarminFitWorkoutExporter::exportPlannedSessions(
        path(QStringLiteral("blocker/sub")), {first}, {t})
                    .isFailure());
}

} // namespace
} // namespace velmora
