// The profile catalogue outside activity files: every message's number, name and fields, a round
// trip of each through the builder and the decoder, and the field rules every table relies on.

#include "raw_fit.h"

#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/wellness_and_settings_messages.h"
#include "models/fit/profile/profile_table.h"

#include <gtest/gtest.h>

#include <tuple>

namespace velmora {
namespace {

using test::le;
using test::RawFit;

// Keeps the expected catalogue as a table of numbers, names and field counts and as a tuple of
// message classes, and checks the profile table and the codec against both. Table and tuple are
// matched by position, so a new message must go into the same place in each. The round trip fills
// every field of a message, sends it through builder and decoder and compares the two ends. The
// remaining tests decode single records laid down by hand, or build messages without a file, to
// pin down sizes, missing values, scales and sub-fields.
struct CatalogueEntry
{
    int globalId;
    const char *name;
    int fieldCount;
};

// Ordered by global number to make a gap or a double entry easy to see; the lookups don't depend
// on it. The field count takes in the timestamp, field 253, where a message has one: it is one of
// the 2 of sleep_level.
constexpr CatalogueEntry kCatalogue[] = {
    {1, "capabilities", 4}, // CapabilitiesMessage
    {2, "device_settings", 24}, // DeviceSettingsMessage
    {3, "user_profile", 29}, // UserProfileMessage
    {4, "hrm_profile", 5}, // HrmProfileMessage
    {5, "sdm_profile", 8}, // SdmProfileMessage
    {6, "bike_profile", 32}, // BikeProfileMessage
    {8, "hr_zone", 3}, // HrZoneMessage
    {9, "power_zone", 3}, // PowerZoneMessage
    {10, "met_zone", 4}, // MetZoneMessage
    {15, "goal", 13}, // GoalMessage
    {26, "workout", 9}, // WorkoutMessage
    {27, "workout_step", 19}, // WorkoutStepMessage
    {28, "schedule", 7}, // ScheduleMessage
    {30, "weight_scale", 14}, // WeightScaleMessage
    {31, "course", 4}, // CourseMessage
    {32, "course_point", 8}, // CoursePointMessage
    {37, "file_capabilities", 6}, // FileCapabilitiesMessage
    {38, "mesg_capabilities", 5}, // MesgCapabilitiesMessage
    {39, "field_capabilities", 5}, // FieldCapabilitiesMessage
    {51, "blood_pressure", 11}, // BloodPressureMessage
    {53, "speed_zone", 3}, // SpeedZoneMessage
    {55, "monitoring", 29}, // MonitoringMessage
    {80, "ant_rx", 6}, // AntRxMessage
    {81, "ant_tx", 6}, // AntTxMessage
    {82, "ant_channel_id", 5}, // AntChannelIdMessage
    {103, "monitoring_info", 6}, // MonitoringInfoMessage
    {106, "slave_device", 2}, // SlaveDeviceMessage
    {127, "connectivity", 13}, // ConnectivityMessage
    {128, "weather_conditions", 16}, // WeatherConditionsMessage
    {129, "weather_alert", 6}, // WeatherAlertMessage
    {131, "cadence_zone", 3}, // CadenceZoneMessage
    {145, "memo_glob", 6}, // MemoGlobMessage
    {148, "segment_id", 9}, // SegmentIdMessage
    {149, "segment_leaderboard_entry", 7}, // SegmentLeaderboardEntryMessage
    {150, "segment_point", 7}, // SegmentPointMessage
    {151, "segment_file", 9}, // SegmentFileMessage
    {158, "workout_session", 7}, // WorkoutSessionMessage
    {159, "watchface_settings", 3}, // WatchfaceSettingsMessage
    {160, "gps_metadata", 9}, // GpsMetadataMessage
    {161, "camera_event", 5}, // CameraEventMessage
    {164, "gyroscope_data", 9}, // GyroscopeDataMessage
    {165, "accelerometer_data", 12}, // AccelerometerDataMessage
    {167, "three_d_sensor_calibration", 7}, // ThreeDSensorCalibrationMessage
    {169, "video_frame", 3}, // VideoFrameMessage
    {174, "obdii_data", 9}, // ObdiiDataMessage
    {177, "nmea_sentence", 3}, // NmeaSentenceMessage
    {178, "aviation_attitude", 12}, // AviationAttitudeMessage
    {184, "video", 3}, // VideoMessage
    {185, "video_title", 3}, // VideoTitleMessage
    {186, "video_description", 3}, // VideoDescriptionMessage
    {187, "video_clip", 7}, // VideoClipMessage
    {188, "ohr_settings", 2}, // OhrSettingsMessage
    {200, "exd_screen_configuration", 4}, // ExdScreenConfigurationMessage
    {201, "exd_data_field_configuration", 6}, // ExdDataFieldConfigurationMessage
    {202, "exd_data_concept_configuration", 11}, // ExdDataConceptConfigurationMessage
    {208, "magnetometer_data", 9}, // MagnetometerDataMessage
    {209, "barometer_data", 4}, // BarometerDataMessage
    {210, "one_d_sensor_calibration", 6}, // OneDSensorCalibrationMessage
    {211, "monitoring_hr_data", 3}, // MonitoringHrDataMessage
    {227, "stress_level", 2}, // StressLevelMessage
    {229, "max_met_data", 8}, // MaxMetDataMessage
    {258, "dive_settings", 35}, // DiveSettingsMessage
    {259, "dive_gas", 5}, // DiveGasMessage
    {262, "dive_alarm", 13}, // DiveAlarmMessage
    {264, "exercise_title", 4}, // ExerciseTitleMessage
    {268, "dive_summary", 23}, // DiveSummaryMessage
    {269, "spo2_data", 4}, // Spo2DataMessage
    {275, "sleep_level", 2}, // SleepLevelMessage
    {289, "aad_accel_features", 6}, // AadAccelFeaturesMessage
    {290, "beat_intervals", 3}, // BeatIntervalsMessage
    {297, "respiration_rate", 2}, // RespirationRateMessage
    {302, "hsa_accelerometer_data", 7}, // HsaAccelerometerDataMessage
    {304, "hsa_step_data", 3}, // HsaStepDataMessage
    {305, "hsa_spo2_data", 4}, // HsaSpo2DataMessage
    {306, "hsa_stress_data", 3}, // HsaStressDataMessage
    {307, "hsa_respiration_data", 3}, // HsaRespirationDataMessage
    {308, "hsa_heart_rate_data", 4}, // HsaHeartRateDataMessage
    {314, "hsa_body_battery_data", 5}, // HsaBodyBatteryDataMessage
    {315, "hsa_event", 2}, // HsaEventMessage
    {319, "tank_update", 3}, // TankUpdateMessage
    {323, "tank_summary", 5}, // TankSummaryMessage
    {346, "sleep_assessment", 14}, // SleepAssessmentMessage
    {370, "hrv_status_summary", 8}, // HrvStatusSummaryMessage
    {371, "hrv_value", 2}, // HrvValueMessage
    {372, "raw_bbi", 6}, // RawBbiMessage
    {376, "hsa_gyroscope_data", 7}, // HsaGyroscopeDataMessage
    {387, "chrono_shot_session", 8}, // ChronoShotSessionMessage
    {388, "chrono_shot_data", 3}, // ChronoShotDataMessage
    {389, "hsa_configuration_data", 3}, // HsaConfigurationDataMessage
    {393, "dive_apnea_alarm", 13}, // DiveApneaAlarmMessage
    {398, "skin_temp_overnight", 5}, // SkinTempOvernightMessage
    {409, "hsa_wrist_temperature_data", 3}, // HsaWristTemperatureDataMessage
};

using CatalogueClasses = std::tuple<CapabilitiesMessage, DeviceSettingsMessage, UserProfileMessage,
    HrmProfileMessage, SdmProfileMessage, BikeProfileMessage, HrZoneMessage, PowerZoneMessage,
    MetZoneMessage, GoalMessage, WorkoutMessage, WorkoutStepMessage, ScheduleMessage,
    WeightScaleMessage, CourseMessage, CoursePointMessage, FileCapabilitiesMessage,
    MesgCapabilitiesMessage, FieldCapabilitiesMessage, BloodPressureMessage, SpeedZoneMessage,
    MonitoringMessage, AntRxMessage, AntTxMessage, AntChannelIdMessage, MonitoringInfoMessage,
    SlaveDeviceMessage, ConnectivityMessage, WeatherConditionsMessage, WeatherAlertMessage,
    CadenceZoneMessage, MemoGlobMessage, SegmentIdMessage, SegmentLeaderboardEntryMessage,
    SegmentPointMessage, SegmentFileMessage, WorkoutSessionMessage, WatchfaceSettingsMessage,
    GpsMetadataMessage, CameraEventMessage, GyroscopeDataMessage, AccelerometerDataMessage,
    ThreeDSensorCalibrationMessage, VideoFrameMessage, ObdiiDataMessage, NmeaSentenceMessage,
    AviationAttitudeMessage, VideoMessage, VideoTitleMessage, VideoDescriptionMessage,
    VideoClipMessage, OhrSettingsMessage, ExdScreenConfigurationMessage,
    ExdDataFieldConfigurationMessage, ExdDataConceptConfigurationMessage, MagnetometerDataMessage,
    BarometerDataMessage, OneDSensorCalibrationMessage, MonitoringHrDataMessage, StressLevelMessage,
    MaxMetDataMessage, DiveSettingsMessage, DiveGasMessage, DiveAlarmMessage, ExerciseTitleMessage,
    DiveSummaryMessage, Spo2DataMessage, SleepLevelMessage, AadAccelFeaturesMessage,
    BeatIntervalsMessage, RespirationRateMessage, HsaAccelerometerDataMessage, HsaStepDataMessage,
    HsaSpo2DataMessage, HsaStressDataMessage, HsaRespirationDataMessage, HsaHeartRateDataMessage,
    HsaBodyBatteryDataMessage, HsaEventMessage, TankUpdateMessage, TankSummaryMessage,
    SleepAssessmentMessage, HrvStatusSummaryMessage, HrvValueMessage, RawBbiMessage,
    HsaGyroscopeDataMessage, ChronoShotSessionMessage, ChronoShotDataMessage,
    HsaConfigurationDataMessage, DiveApneaAlarmMessage, SkinTempOvernightMessage,
    HsaWristTemperatureDataMessage>;

TEST(FitProfileCatalogue, every_message_has_its_number_name_and_fields)
{
    // This compares only the number of entries, at compile time. Two classes in the wrong order
    // get past it and are caught in the round trip, where the class's own number is compared with
    // the entry at the same position.
    static_assert(std::tuple_size_v<CatalogueClasses> == std::size(kCatalogue));
    for (const auto &entry : kCatalogue) {
        SCOPED_TRACE(entry.name);
        const MessageProfile *profile = ProfileTable::instance().message(entry.globalId);
        // An ASSERT, since the pointer is used right after. It leaves the whole test, so the
        // entries after a missing message are not looked at in that run.
        ASSERT_NE(profile, nullptr);
        EXPECT_STREQ(profile->name, entry.name);
        EXPECT_EQ(int(profile->fields.size()), entry.fieldCount);
        // Every field number appears once and every sub-field selects by a field of the message.
        for (const auto &f : profile->fields) {
            // Compares addresses, not contents: if two fields had the same number, the lookup
            // could find only one of them and the other would fail here.
            EXPECT_EQ(profile->field(f.id), &f) << f.name;
            for (const auto &sub : profile->subFields(f.id)) {
                // The next line reads the first reference, which means something only when there
                // is at least one. A sub-field without a reference could never be selected.
                ASSERT_GT(sub.referenceCount, 0) << sub.name;
                EXPECT_NE(profile->field(sub.references[0].fieldId), nullptr) << sub.name;
            }
        }
    }
}

// A raw value in range and never the base type's invalid one, different per field so that a
// value landing in another field's place shows.
FitValue rawFor(BaseType type, int index)
{
    switch (type) {
    case BaseType::STRING:
        return QStringLiteral("v%1").arg(index);
    case BaseType::FLOAT32:
        // Halves such as 12.5 are exact in a 32-bit float, so the value compares equal after the
        // round trip without a tolerance.
        return 0.5 + index;
    default:
        // The values run from 1 to 100. That stays below 127 and 255, the invalid values of the
        // one-byte types, and avoids 0, which is invalid for the types ending in z. They would
        // repeat only after 100 fields, and the longest message in the table has 35.
        return int64_t(1 + index % 100);
    }
}

// An ASSERT in here leaves only this function, so after a failure the messages that follow are
// still tried. The trace with the global number tells which class a failure belongs to, as the
// code is the same for all of them.
template<typename Message> void roundTripEveryField(int expectedGlobalId)
{
    SCOPED_TRACE(expectedGlobalId);
    Message built;
    ASSERT_EQ(built.globalId(), expectedGlobalId);
    // The number is held to the table twice, once as the built object reports it and once as the
    // class constant. Here a class at the wrong position in the tuple comes to light.
    ASSERT_EQ(Message::kGlobalId, expectedGlobalId);
    // Fetched for the ids and base types, from which the values are chosen. The fields are fetched
    // again after the loop, because these were taken while the message was still empty.
    const auto empty = built.fields();
    // Values go in raw, at index 0 of each field, so no scale or sub-field can change them on the
    // way. The position in the list makes them differ: the third field gets 3, or "v2" if it is a
    // string.
    for (size_t i = 0; i < empty.size(); ++i)
        ASSERT_TRUE(built.setEncodedValue(empty[i].id(), 0, rawFor(empty[i].baseType(), int(i))));
    const auto fields = built.fields(); // views of the values just set

    FitFileBuilder builder;
    ASSERT_TRUE(builder.add(built));
    const auto bytes = builder.build().value().toBytes();
    ASSERT_TRUE(bytes);
    const auto file = FitFile::fromBytes(bytes.value());
    ASSERT_TRUE(file) << file.error().message.toStdString();
    const auto decoded = file.value().template messages<Message>();
    // Exactly one message of this class has to come back, which makes front() below valid.
    ASSERT_EQ(decoded.size(), 1u);
    const Message &read = decoded.front();
    EXPECT_EQ(read.name(), built.name());
    ASSERT_EQ(read.fields().size(), fields.size());
    for (const auto &f : fields) {
        SCOPED_TRACE(f.name().toStdString());
        const auto readField = read.getField(f.id());
        ASSERT_TRUE(readField);
        // Without this, a field that was never set would be empty on both sides, and the
        // comparisons below would pass without testing anything.
        EXPECT_GT(f.size(), 0);
        EXPECT_EQ(readField->size(), f.size());
        // The raw values are compared first and the decoded ones on the next line. A fault in
        // storing fails both, while one in scaling or in choosing a sub-field may show only in the
        // second.
        EXPECT_EQ(readField->encodedValue(0), f.encodedValue(0));
        EXPECT_EQ(read.getValue(f.id()), built.getValue(f.id()));
    }
}

template<size_t... I> void roundTripAll(std::index_sequence<I...>)
{
    (roundTripEveryField<std::tuple_element_t<I, CatalogueClasses>>(kCatalogue[I].globalId), ...);
}

TEST(FitProfileCatalogue, every_message_built_empty_with_every_field_set_reads_back_equal)
{
    roundTripAll(std::make_index_sequence<std::tuple_size_v<CatalogueClasses>> {});
}

DataMessage decodeOneProfileCatalogue(
    int globalId, const std::vector<RawFit::Triple> &fields, const QByteArray &body)
{
    // One definition and one data record, so back() is the data record. The body must hold the
    // declared fields in order and at their declared sizes. The message is returned by value
    // because the file ends with this function; if decoding fails, the test is marked as failed
    // and an empty message comes back, without touching the missing file.
    RawFit raw;
    raw.definition(0, globalId, fields).data(0, body);
    auto file = FitFile::fromBytes(raw.file());
    EXPECT_TRUE(file) << file.error().message.toStdString();
    return file ? file.value().records().back().message() : DataMessage();
}

TEST(FitProfileCatalogue, a_message_built_empty_has_every_field_empty)
{
    WorkoutStepMessage step;
    EXPECT_EQ(step.endian(), Endian::Little);
    // A message built empty has no definition yet. Its sizes come from the values set later, which
    // is why each field below reports that it can grow.
    EXPECT_EQ(step.definitionMessage(), nullptr);
    EXPECT_TRUE(step.developerFields().empty());
    ASSERT_EQ(step.fields().size(), 19u);
    for (const auto &f : step.fields()) {
        // Nineteen fields are listed though none has a value: an empty field is present with size
        // 0, not absent.
        EXPECT_EQ(f.size(), 0) << f.name().toStdString();
        EXPECT_EQ(f.length(), 0);
        EXPECT_TRUE(f.isGrowable());
    }
    EXPECT_FALSE(step.messageIndex());
    EXPECT_FALSE(step.targetType());
    // This getter and the next two depend on the target type, which is empty too. They have to
    // give nothing, not fail on the missing reference.
    EXPECT_FALSE(step.targetValue());
    EXPECT_FALSE(step.customTargetValueLow());
    EXPECT_FALSE(step.customTargetValueHigh());
    EXPECT_FALSE(step.intensity());
    EXPECT_FALSE(step.notes());
}

TEST(FitProfileCatalogue, fields_follow_their_definition)
{
    // goal (15) declared without field 5: the field is there with size 0; field 200 the profile
    // lacks is skipped, and the field after it still reads at its place.
    const auto goal = GoalMessage::from(decodeOneProfileCatalogue(
        15, {{4, 1, 0x00}, {200, 2, 0x84}, {6, 1, 0x00}}, le(3, 1) + le(9, 2) + le(1, 1)));
    ASSERT_TRUE(goal);
    // Field 5 is known to the profile but not declared, so it exists and is empty. Field 200,
    // checked below, is the opposite case, declared but unknown, and is not there at all.
    ASSERT_TRUE(goal->getField(5));
    EXPECT_EQ(goal->getField(5)->size(), 0);
    EXPECT_FALSE(goal->value());
    EXPECT_EQ(goal->type(), 3);
    EXPECT_FALSE(goal->getField(200));
    // The body is 3, then 9 and 0 for field 200, then 1. If the two unknown bytes were not stepped
    // over, this field would read 9.
    EXPECT_EQ(goal->integerValue(6), 1);

    // A uint16 field declared with 6 bytes holds three values; the getter reads the first.
    const auto exercise = ExerciseTitleMessage::from(
        decodeOneProfileCatalogue(264, {{0, 6, 0x84}}, le(7, 2) + le(8, 2) + le(9, 2)));
    ASSERT_TRUE(exercise);
    // The length counts values and the size counts bytes: 6 bytes of a two-byte type make 3.
    EXPECT_EQ(exercise->getField(0)->length(), 3);
    EXPECT_EQ(exercise->integerValue(0), 7);

    // A string field of 16 bytes holds one text; of 0 bytes, none.
    const auto titled = ExerciseTitleMessage::from(decodeOneProfileCatalogue(
        264, {{2, 16, 0x07}}, QByteArray("fifteen-letters") + QByteArray(1, '\0')));
    // The 15 letters and a closing zero fill the 16 bytes. For strings the length is not the
    // number of characters: one text counts as one value.
    EXPECT_EQ(titled->getField(2)->length(), 1);
    EXPECT_EQ(titled->textValue(2), QStringLiteral("fifteen-letters"));
    const auto untitled = ExerciseTitleMessage::from(
        decodeOneProfileCatalogue(264, {{2, 0, 0x07}, {0, 2, 0x84}}, le(4, 2)));
    EXPECT_EQ(untitled->getField(2)->length(), 0);
    EXPECT_FALSE(untitled->textValue(2));
    // The empty string field in front takes no bytes, so this one reads from the very start of the
    // body.
    EXPECT_EQ(untitled->integerValue(0), 4);
}

TEST(FitProfileCatalogue, a_definition_that_splits_a_value_is_refused_when_bound)
{
    // exercise_category is a uint16: three bytes are not a whole number of values.
    WorkoutStepMessage step;
    // A value is set first, so the definitions below are bound to a message that already holds
    // data.
    ASSERT_TRUE(step.setValue(10, int64_t(5)));
    // Number 27 is the step's own, so the size is the only thing wrong with this definition.
    auto odd = std::make_shared<DefinitionMessage>(27, Endian::Little,
        std::vector<FieldDefinition> {{10, 3, BaseType::UINT16}},
        std::vector<DeveloperFieldDefinition> {});
    const auto refused = step.setDefinitionMessage(odd);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
        QStringLiteral("Size is not a multiple of type: size: 3, type: BaseType.UINT16"));
    auto wide = std::make_shared<DefinitionMessage>(27, Endian::Little,
        std::vector<FieldDefinition> {{10, 6, BaseType::UINT16}},
        std::vector<DeveloperFieldDefinition> {});
    // After the refusal the same message still accepts a good definition. Six bytes are three
    // whole values, and the field takes over the declared size, although only one value had been
    // set.
    EXPECT_TRUE(step.setDefinitionMessage(wide));
    EXPECT_EQ(step.getField(10)->size(), 6);
}

TEST(FitProfileCatalogue, getters_read_invalid_values_as_none_and_decode_scaled_ones)
{
    struct Case
    {
        const char *what;
        int globalId;
        RawFit::Triple field;
        QByteArray bytes;
        // No value here means that the getter has to report none, as it does for the invalid value
        // of a base type.
        std::optional<FitValue> expected;
    };
    // Scaled values are divided on reading: 2550 / 100 = 25.5 and 6400 / 128 = 50. Times go from
    // FIT seconds to Unix milliseconds, so 0 gives 631065600000 and 1 gives 1000 more. A time of 0
    // is therefore a real time and not a missing one, unlike 255 in a one-byte field or 4294967295
    // in a four-byte one.
    const std::vector<Case> cases = {
        {"enum 255", 28, {5, 1, 0x00}, le(255, 1), std::nullopt},
        {"enum in range", 28, {5, 1, 0x00}, le(1, 1), FitValue(int64_t(1))},
        {"uint32 4294967295", 15, {5, 4, 0x86}, le(0xFFFFFFFF, 4), std::nullopt},
        {"uint32 in range", 15, {5, 4, 0x86}, le(10000, 4), FitValue(int64_t(10000))},
        {"date_time 0", 275, {253, 4, 0x86}, le(0, 4), FitValue(int64_t(631065600000))},
        {"date_time 1 s", 275, {253, 4, 0x86}, le(1, 4), FitValue(int64_t(631065601000))},
        {"uint16 scale 100", 346, {15, 2, 0x84}, le(2550, 2), FitValue(25.5)},
        {"uint16 scale 128", 371, {0, 2, 0x84}, le(6400, 2), FitValue(50.0)},
        {"uint8 255", 55, {27, 1, 0x02}, le(255, 1), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DataMessage m = decodeOneProfileCatalogue(c.globalId, {c.field}, c.bytes);
        EXPECT_EQ(m.getValue(c.field[0]), c.expected);
    }
    // The typed getters have to keep the same rules as getValue(): 255 reads as none, and time 0
    // reads as FIT time zero.
    const auto schedule
        = ScheduleMessage::from(decodeOneProfileCatalogue(28, {{5, 1, 0x00}}, le(255, 1)));
    EXPECT_FALSE(schedule->type());
    const auto level
        = SleepLevelMessage::from(decodeOneProfileCatalogue(275, {{253, 4, 0x86}}, le(0, 4)));
    EXPECT_EQ(level->timestamp()->millisecondsSinceEpoch(), 631065600000);
}

TEST(FitProfileCatalogue, setters_encode_through_the_sub_field_valid_at_the_call)
{
    struct Case
    {
        const char *what;
        // Left empty, the target type is never set on the step, and no sub-field applies.
        std::optional<int64_t> targetType;
        double value;
        int64_t stored;
    };
    // The target type selects the sub-field, and with it the scale. With type 0, a speed of 3 is
    // stored as 3 × 1000 = 3000; with types 1 and 4, and with none, the number is stored
    // unchanged.
    const std::vector<Case> cases = {
        {"heart rate, scale 1", 1, 150, 150},
        {"speed, scale 1000", 0, 3, 3000},
        {"no target type: unchanged", std::nullopt, 3, 3},
        {"power", 4, 200, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WorkoutStepMessage step;
        // The target type has to be set before the value, because the setter picks the scale when
        // it is called. In the other order, 3 would be stored as 3 and then read back as a speed
        // of 0.003.
        if (c.targetType) {
            ASSERT_TRUE(step.setTargetType(*c.targetType));
        }
        ASSERT_TRUE(step.setCustomTargetValueLow(c.value));
        // This looks at the raw stored number. The getter alone would not be enough, since a scale
        // left out in both directions would still give back the value that went in.
        EXPECT_EQ(step.getField(5)->encodedValue(0), FitValue(c.stored));
        const auto back = step.customTargetValueLow();
        ASSERT_TRUE(back);
        // The getter may give an integer or a real, depending on the sub-field; toReal() brings
        // both to a double for one comparison.
        EXPECT_DOUBLE_EQ(toReal(*back), c.value);
    }
    // Read back through a scaled sub-field the value is a real.
    WorkoutStepMessage speed;
    ASSERT_TRUE(speed.setTargetType(0));
    // 3.25 × 1000 = 3250 is a whole number, so nothing is lost in the integer field and the exact
    // comparison below holds.
    ASSERT_TRUE(speed.setCustomTargetValueHigh(3.25));
    EXPECT_EQ(speed.customTargetValueHigh(), FitValue(3.25));
}

TEST(FitProfileCatalogue, a_text_setter_sizes_the_field_and_no_value_clears_it)
{
    WorkoutStepMessage step;
    ASSERT_TRUE(step.setWorkoutStepName(QStringLiteral("abc")));
    // Three letters and the closing zero make 4 bytes, yet the length is 1, as the field holds one
    // text.
    EXPECT_EQ(step.getField(0)->size(), 4);
    EXPECT_EQ(step.getField(0)->length(), 1);
    // Passing no value takes the field back to size 0, the state it had when the message was
    // built, instead of leaving the old four bytes in place.
    ASSERT_TRUE(step.setWorkoutStepName(std::nullopt));
    EXPECT_EQ(step.getField(0)->size(), 0);
    EXPECT_EQ(step.getField(0)->length(), 0);
}

} // namespace
} // namespace velmora
