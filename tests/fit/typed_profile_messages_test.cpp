// The typed getters and setters of the messages outside activity files.

#include "raw_fit.h"

#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/wellness_and_settings_messages.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::le;
using test::RawFit;

// Wraps one definition and one data record in a complete file and parses it, so the test covers
// the real decoding path. A triple is field number, size in bytes and base type: {3, 4, 0x86} is
// field 3 as a four-byte unsigned integer. The body must hold the values in the order of the
// triples. If parsing fails, the test is marked failed and an empty message comes back, so the
// caller still runs on.
DataMessage decodeTyped(
    int globalId, const std::vector<RawFit::Triple> &fields, const QByteArray &body)
{
    RawFit raw;
    raw.definition(0, globalId, fields).data(0, body);
    auto file = FitFile::fromBytes(raw.file());
    EXPECT_TRUE(file) << file.error().message.toStdString();
    // The definition is a record too, so the data message is the last one.
    return file ? file.value().records().back().message() : DataMessage();
}

TEST(FitTypedMessages, monitoring_steps_count_cycles_only_when_walking_or_running)
{
    struct Case
    {
        const char *what;
        std::vector<RawFit::Triple> fields;
        QByteArray body;
        std::optional<int64_t> steps;
        std::optional<FitValue> cycles;
    };
    const RawFit::Triple cycles {3, 4, 0x86};
    const RawFit::Triple activityType {5, 1, 0x00};
    // An activity type of 255 is the invalid marker of a one-byte enum, so that case must act like
    // the one with no type at all. With no cycles field, both results are empty even when walking.
    const std::vector<Case> cases = {
        {"walking", {cycles, activityType}, le(5000, 4) + le(6, 1), 5000, FitValue(int64_t(5000))},
        {"running", {cycles, activityType}, le(5000, 4) + le(1, 1), 5000, FitValue(int64_t(5000))},
        {"cycling", {cycles, activityType}, le(5000, 4) + le(2, 1), std::nullopt, FitValue(2500.0)},
        {"swimming", {cycles, activityType}, le(5000, 4) + le(5, 1), std::nullopt,
            FitValue(2500.0)},
        {"no activity type", {cycles}, le(5000, 4), std::nullopt, FitValue(2500.0)},
        {"activity type 255", {cycles, activityType}, le(5000, 4) + le(255, 1), std::nullopt,
            FitValue(2500.0)},
        {"no cycles", {activityType}, le(6, 1), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto m = MonitoringMessage::from(decodeTyped(55, c.fields, c.body));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->steps(), c.steps);
        EXPECT_EQ(m->getValue(3), c.cycles);
    }
    // 255 is the invalid marker of an unsigned byte, so a heart rate that is present in the record
    // still reads as absent.
    const auto noPulse = MonitoringMessage::from(decodeTyped(55, {{27, 1, 0x02}}, le(255, 1)));
    EXPECT_FALSE(noPulse->heartRate());
}

TEST(FitTypedMessages, wellness_getters_decode_their_scale)
{
    // The stress field has a scale of 100, so 2550 reads as 25.5, while the score has none and 81
    // stays 81.
    const auto assessment = SleepAssessmentMessage::from(
        decodeTyped(346, {{15, 2, 0x84}, {6, 1, 0x02}}, le(2550, 2) + le(81, 1)));
    EXPECT_EQ(assessment->averageStressDuringSleep(), 25.5);
    EXPECT_EQ(assessment->overallSleepScore(), 81);
    EXPECT_FALSE(assessment->remSleepScore()); // not in the definition
    // The scale here is 128: 6400 / 128 = 50.0.
    const auto hrv = HrvValueMessage::from(decodeTyped(371, {{0, 2, 0x84}}, le(6400, 2)));
    EXPECT_EQ(hrv->value(), 50.0);
    // FIT times count seconds from 631065600 s after the Unix epoch, and the getters give Unix
    // milliseconds: (631065600 + 10) * 1000 = 631065610000.
    const auto stress = StressLevelMessage::from(decodeTyped(227, {{1, 4, 0x86}}, le(10, 4)));
    EXPECT_EQ(stress->integerValue(1), 631065610000);
    // The wrist temperatures are an array: every value, in degrees.
    const auto wrist = HsaWristTemperatureDataMessage::from(
        decodeTyped(409, {{1, 6, 0x84}}, le(31500, 2) + le(32000, 2) + le(65535, 2)));
    // Six bytes of a two-byte type make three values. The last, 65535, is the invalid marker, yet
    // it keeps its place, so the size is 3 and indexes still match the file. The scale is 1000:
    // 32000 reads as 32.0.
    ASSERT_TRUE(wrist->value());
    EXPECT_EQ(wrist->value()->size(), 3u);
    EXPECT_DOUBLE_EQ(wrist->value()->at(1), 32.0);
    EXPECT_FALSE(
        HsaWristTemperatureDataMessage::from(decodeTyped(409, {{0, 2, 0x84}}, le(1, 2)))->value());
}

// The type in the reference field decides how a value is stored. A duration of 90 under type 0
// becomes 90 * 1000 = 90000, while 250 under type 1 becomes 250 * 100 = 25000.
TEST(FitTypedMessages, workout_step_setters_scale_through_the_duration_and_target_types)
{
    struct Case
    {
        const char *what;
        int referenceField;
        int64_t reference;
        int field;
        double value;
        int64_t stored;
    };
    // In the repeat_time case the duration type in field 1, not the target type in field 3,
    // decides the scale of the target value in field 4.
    const std::vector<Case> cases = {
        {"duration_time", 1, 0, 2, 90, 90000},
        {"duration_distance", 1, 1, 2, 250, 25000},
        {"duration_hr", 1, 2, 2, 150, 150},
        {"target_hr_zone", 3, 1, 4, 3, 3},
        {"repeat_time", 1, 7, 4, 60, 60000},
        {"custom power low", 3, 4, 5, 200, 200},
        {"custom power high", 3, 4, 6, 250, 250},
        {"custom speed high", 3, 12, 6, 4, 4000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WorkoutStepMessage step;
        // The reference goes in before the value, because the setter needs it to choose the scale.
        ASSERT_TRUE(step.setValue(c.referenceField, c.reference));
        switch (c.field) {
        case 2:
            ASSERT_TRUE(step.setDurationValue(c.value));
            break;
        case 4:
            ASSERT_TRUE(step.setTargetValue(c.value));
            break;
        case 5:
            ASSERT_TRUE(step.setCustomTargetValueLow(c.value));
            break;
        default:
            ASSERT_TRUE(step.setCustomTargetValueHigh(c.value));
        }
        // The raw stored number is compared, so a setter and getter that share a wrong scale
        // cannot cancel each other out.
        EXPECT_EQ(step.getField(c.field)->encodedValue(0), FitValue(c.stored));
    }
    // A fresh step, so no reference field from the cases above affects the typed round trip.
    WorkoutStepMessage step;
    ASSERT_TRUE(step.setTargetType(1));
    ASSERT_TRUE(step.setTargetValue(3));
    EXPECT_EQ(step.targetValue(), FitValue(int64_t(3)));
    EXPECT_EQ(step.targetType(), 1);
    ASSERT_TRUE(step.setMessageIndex(2));
    ASSERT_TRUE(step.setIntensity(0));
    ASSERT_TRUE(step.setNotes(QStringLiteral("easy")));
    EXPECT_EQ(step.messageIndex(), 2);
    EXPECT_EQ(step.intensity(), 0);
    EXPECT_EQ(step.notes(), QStringLiteral("easy"));

    // Decoded without field 8, then with it.
    EXPECT_FALSE(WorkoutStepMessage::from(decodeTyped(27, {{7, 1, 0x00}}, le(1, 1)))->notes());
    // The length 6 takes in the literal's closing zero byte, matching the field size of 6; the
    // getter must drop it again.
    const auto noted
        = WorkoutStepMessage::from(decodeTyped(27, {{8, 6, 0x07}}, QByteArray("stead", 6)));
    EXPECT_EQ(noted->notes(), QStringLiteral("stead"));
}

TEST(FitTypedMessages, a_workout_and_a_schedule_write_only_the_fields_given)
{
    WorkoutMessage workout;
    ASSERT_TRUE(workout.setWorkoutName(QStringLiteral("Tempo")));
    ASSERT_TRUE(workout.setWorkoutDescription(std::nullopt));
    // Taken before the sport and step count are set, so only the name may appear. Its size is 6:
    // five letters of "Tempo" and a closing zero.
    const auto definition = DefinitionMessage::fromDataMessage(workout);
    ASSERT_TRUE(definition);
    ASSERT_EQ(definition.value().fieldDefinitions().size(), 1u);
    EXPECT_EQ(definition.value().fieldDefinitions()[0].id, 8);
    EXPECT_EQ(definition.value().fieldDefinitions()[0].size, 6);
    // Setting nullopt succeeds and leaves the field without values, which keeps it out of the
    // definition.
    EXPECT_EQ(workout.getField(17)->size(), 0);
    ASSERT_TRUE(workout.setSport(1));
    ASSERT_TRUE(workout.setNumValidSteps(4));

    ScheduleMessage schedule;
    ASSERT_TRUE(schedule.setManufacturer(1));
    ASSERT_TRUE(schedule.setProduct(3121));
    ASSERT_TRUE(schedule.setSerialNumber(99));
    // One second past the FIT epoch must be stored as 1, and the epoch itself as 0, a real value
    // and not a missing one. The second call replaces the first, so the parsed file below holds
    // 631065600000.
    ASSERT_TRUE(schedule.setTimeCreated(631065601000));
    EXPECT_EQ(schedule.getField(3)->encodedValue(0), FitValue(int64_t(1)));
    ASSERT_TRUE(schedule.setTimeCreated(631065600000));
    EXPECT_EQ(schedule.getField(3)->encodedValue(0), FitValue(int64_t(0)));
    ASSERT_TRUE(schedule.setType(0));
    ASSERT_TRUE(schedule.setScheduledTime(1000));

    FitFileBuilder builder;
    ASSERT_TRUE(builder.add(workout));
    ASSERT_TRUE(builder.add(schedule));
    // Goes through bytes and back, so the checks below see what was written and not the objects
    // set above.
    const auto file = FitFile::fromBytes(builder.build().value().toBytes().value());
    ASSERT_TRUE(file);
    const auto workouts = file.value().messages<WorkoutMessage>();
    ASSERT_EQ(workouts.size(), 1u);
    EXPECT_EQ(workouts[0].textValue(8), QStringLiteral("Tempo"));
    EXPECT_EQ(workouts[0].integerValue(4), 1);
    const auto schedules = file.value().messages<ScheduleMessage>();
    ASSERT_EQ(schedules.size(), 1u);
    EXPECT_EQ(schedules[0].type(), 0);
    EXPECT_EQ(schedules[0].integerValue(3), 631065600000);
    EXPECT_EQ(schedules[0].integerValue(6), 1000);
}

} // namespace
} // namespace velmora
