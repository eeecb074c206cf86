// The sleep-file parser on files written with the codec's own builder.

#include "wellness_files.h"

#include "models/fit/parsers/sleep_parser.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::localMs;
using test::WellnessFile;

DateTime sleepLocal(const char *text)
{
    return DateTime::fromMillisecondsSinceEpoch(localMs(text), false);
}

// 23:00 light, 23:30 deep, 00:10 rem.
WellnessFile threeLevels()
{
    // A level marks the start of a phase that lasts until the next one: 30 minutes light, then 40
    // minutes deep. The rem level at 00:10 only closes the night. Many tests below place their
    // samples relative to this window of 23:00 to 00:10.
    WellnessFile f;
    f.level(localMs("2024-03-08T23:00:00"), 1)
        .level(localMs("2024-03-08T23:30:00"), 2)
        .level(localMs("2024-03-09T00:10:00"), 3);
    return f;
}

TEST(FitSleepParser, the_period_and_phase_times_come_from_the_sleep_levels)
{
    const auto sleep = parseSleep(threeLevels().bytes());
    ASSERT_TRUE(sleep);
    // The date is midnight of the day the night starts, not of the day it ends.
    EXPECT_EQ(sleep->date, sleepLocal("2024-03-08T00:00:00"));
    EXPECT_EQ(sleep->startTime, sleepLocal("2024-03-08T23:00:00"));
    EXPECT_EQ(sleep->endTime, sleepLocal("2024-03-09T00:10:00"));
    // 70 minutes from the first level to the last.
    EXPECT_EQ(sleep->duration.inSeconds(), 4200);
    EXPECT_EQ(sleep->lightSleepDuration, 1800);
    EXPECT_EQ(sleep->deepSleepDuration, 2400);
    EXPECT_FALSE(sleep->remSleepDuration); // the last level adds no time
    EXPECT_FALSE(sleep->awakeDuration);
    // The suffix is hour and minute joined without padding: 23 and 0 give 230.
    EXPECT_EQ(sleep->id, QStringLiteral("garmin_sleep_2024-03-08_230"));
    EXPECT_EQ(sleep->integration, QStringLiteral("garmin"));
    const std::map<DateTime, ParsedSleepPhase> hypnogram
        = {{sleepLocal("2024-03-08T23:00:00"), ParsedSleepPhase::light},
            {sleepLocal("2024-03-08T23:30:00"), ParsedSleepPhase::deep},
            {sleepLocal("2024-03-09T00:10:00"), ParsedSleepPhase::rem}};
    EXPECT_EQ(sleep->hypnogram, hypnogram);
    // Nothing else in the file: the none values of every extraction and of the assessment.
    EXPECT_EQ(sleep->hrAverage, 0);
    // Without samples, average and maximum of heart rate and HRV are 0 while their minimum is
    // empty. The SpO2 average is empty too, so 0 and empty both have to be read as no data,
    // depending on the field.
    EXPECT_EQ(sleep->hrMax, 0);
    EXPECT_FALSE(sleep->hrMin);
    EXPECT_EQ(sleep->hrvAverage, 0);
    EXPECT_FALSE(sleep->hrvMin);
    EXPECT_FALSE(sleep->spo2Average);
    EXPECT_FALSE(sleep->stressMin);
    EXPECT_FALSE(sleep->overallSleepScore);
    EXPECT_FALSE(sleep->averageStressDuringSleep);
}

TEST(FitSleepParser, levels_out_of_order_equal_times_and_unknown_levels)
{
    // The parser has to order levels by time before it measures phases; in file order the first
    // step would run backwards from 01:00 to 00:00.
    WellnessFile f;
    f.level(localMs("2024-03-09T01:00:00"), 1)
        .level(localMs("2024-03-09T00:00:00"), 0) // before the first in the file
        .level(localMs("2024-03-09T00:30:00"), 4)
        .level(localMs("2024-03-09T00:30:00"), 4)
        .level(localMs("2024-03-09T00:45:00"), std::nullopt)
        .level(localMs("2024-03-09T01:10:00"), 2);
    const auto sleep = parseSleep(f.bytes());
    ASSERT_TRUE(sleep);
    EXPECT_EQ(sleep->startTime, sleepLocal("2024-03-09T00:00:00"));
    // 0 and 4 are awake: 00:00–00:30 and 00:30–00:45; the level without a value adds nothing.
    EXPECT_EQ(sleep->awakeDuration, 45 * 60);
    // From 01:00 to 01:10. The 15 minutes after the level without a value, 00:45 to 01:00, count
    // towards no phase.
    EXPECT_EQ(sleep->lightSleepDuration, 600);
    // The entries are 00:00, 00:30, 01:00 and 01:10. The repeated 00:30 level shares one key and
    // adds zero seconds, and the one without a value gets no entry.
    EXPECT_EQ(sleep->hypnogram.size(), 4u);
    EXPECT_EQ(sleep->hypnogram.at(sleepLocal("2024-03-09T00:00:00")), ParsedSleepPhase::awake);
    EXPECT_EQ(sleep->hypnogram.at(sleepLocal("2024-03-09T00:30:00")), ParsedSleepPhase::awake);
    EXPECT_FALSE(sleep->hypnogram.contains(sleepLocal("2024-03-09T00:45:00")));
    // A start at 00:00 gives the unpadded suffix _00.
    EXPECT_EQ(sleep->id, QStringLiteral("garmin_sleep_2024-03-09_00"));
}

// Monitoring samples inside the night take precedence, and record samples are used when there are
// none. The two sources are not mixed: with both present the average is 55, from 50 and 60, where
// all four samples would give 62.
TEST(FitSleepParser, heart_rate_from_monitoring_in_the_night_else_from_records)
{
    struct Case
    {
        const char *what;
        bool monitoringInside;
        bool recordsInside;
        int64_t average, max;
        std::optional<int64_t> min;
    };
    // In the second case a monitoring sample still exists at 22:00, so the fallback depends on
    // samples within the night, not on whether the file has monitoring data at all.
    const std::vector<Case> cases = {
        {"monitoring inside", true, true, 55, 60, 50},
        {"records stand in", false, true, 70, 72, 68},
        {"neither", false, false, 0, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto f = threeLevels();
        f.monitoring(localMs("2024-03-08T22:00:00"), 99); // before the night
        if (c.monitoringInside) {
            // Two samples in one second: one map entry, both in the figures.
            f.monitoring(localMs("2024-03-08T23:15:00"), 50)
                .monitoring(localMs("2024-03-08T23:15:00"), 60);
        }
        f.record(localMs("2024-03-09T02:00:00"), 120); // after the night
        // The second record lies exactly on the end of the night and must count: (68 + 72) / 2 =
        // 70, with 72 as maximum. An exclusive end would leave 68 for both.
        if (c.recordsInside)
            f.record(localMs("2024-03-08T23:05:00"), 68).record(localMs("2024-03-09T00:10:00"), 72);
        const auto sleep = parseSleep(f.bytes());
        ASSERT_TRUE(sleep);
        EXPECT_EQ(sleep->hrAverage, c.average);
        EXPECT_EQ(sleep->hrMax, c.max);
        EXPECT_EQ(sleep->hrMin, c.min);
        if (c.monitoringInside) {
            // Samples are keyed by time, so the later of two in the same second replaces the
            // earlier. The average of 55 above shows that the figures come from the full list and
            // not from this map.
            ASSERT_EQ(sleep->hrSamples.size(), 1u);
            EXPECT_EQ(sleep->hrSamples.at(sleepLocal("2024-03-08T23:15:00")), 60);
        }
    }
}

TEST(FitSleepParser, spo2_readings_of_the_sensor_archive_are_spread_by_their_interval)
{
    // Single readings and sensor archive blocks end up in one sample map. Reading i of a block is
    // placed at the block's start plus i times the interval, and the night's limits apply to that
    // computed time, not to the block's start.
    auto f = threeLevels();
    f.spo2(localMs("2024-03-08T23:10:00"), 94)
        .spo2(localMs("2024-03-09T03:00:00"), 80) // after the night
        // Interval 0 counts as 1 s; 255 is a slot without a reading.
        .hsaSpo2(localMs("2024-03-09T00:00:00"), 0, {95, 96, 255})
        .hsaSpo2(localMs("2024-03-09T00:09:58"), 60, {97, 90}); // the second is past the end
    const auto sleep = parseSleep(f.bytes());
    ASSERT_TRUE(sleep);
    // In the last block 97 falls at 00:09:58 and 90 at 00:10:58, after the end at 00:10, so a
    // block can be kept in part.
    const std::map<DateTime, int64_t> samples
        = {{sleepLocal("2024-03-08T23:10:00"), 94}, {sleepLocal("2024-03-09T00:00:00"), 95},
            {sleepLocal("2024-03-09T00:00:01"), 96}, {sleepLocal("2024-03-09T00:09:58"), 97}};
    EXPECT_EQ(sleep->spo2Samples, samples);
    EXPECT_EQ(sleep->spo2Max, 97);
    // The readings of 80 and 90 outside the night would lower this if they were let through.
    EXPECT_EQ(sleep->spo2Min, 94);
    EXPECT_EQ(sleep->spo2Average, 95); // 382 / 4, truncated
}

TEST(FitSleepParser, hrv_comes_only_from_hrv_values_and_stress_from_stress_levels)
{
    // The last HRV value and the last stress level lie after the night, and both are 90, so
    // letting either in would change the maximum.
    auto withValues = threeLevels();
    withValues.hrvValue(localMs("2024-03-08T23:20:00"), 50.0)
        .hrvValue(localMs("2024-03-08T23:40:00"), 41.9)
        .hrvValue(localMs("2024-03-09T05:00:00"), 90.0)
        .stress(localMs("2024-03-08T23:20:00"), 20)
        .stress(localMs("2024-03-08T23:21:00"), -1)
        .stress(localMs("2024-03-09T04:00:00"), 90);
    const auto sleep = parseSleep(withValues.bytes());
    ASSERT_TRUE(sleep);
    EXPECT_EQ(sleep->hrvSamples.size(), 2u);
    EXPECT_EQ(sleep->hrvMax, 50);
    // Fractions are cut off, not rounded: 41.9 becomes 41.
    EXPECT_EQ(sleep->hrvMin, 41);
    // 91.9 / 2 = 45.95, truncated to 45.
    EXPECT_EQ(sleep->hrvAverage, 45);
    // A negative stress level counts like any other sample, in the minimum, the average and the
    // sample map.
    EXPECT_EQ(sleep->stressMin, -1);
    EXPECT_EQ(sleep->stressMax, 20);
    EXPECT_EQ(sleep->stressAverage, 9); // 19 / 2, truncated toward zero
    EXPECT_EQ(sleep->stressSamples.size(), 2u);

    // Beat-to-beat intervals (about 1,000 ms, with 65535 gaps) are not HRV.
    auto beatsOnly = threeLevels();
    // Treating intervals as HRV would give figures near 1,000, so the result must equal that of a
    // file without HRV data.
    beatsOnly.beatIntervals({1000, 980, 65535, 1010});
    const auto noHrv = parseSleep(beatsOnly.bytes());
    ASSERT_TRUE(noHrv);
    EXPECT_EQ(noHrv->hrvAverage, 0);
    EXPECT_EQ(noHrv->hrvMax, 0);
    EXPECT_FALSE(noHrv->hrvMin);
    EXPECT_TRUE(noHrv->hrvSamples.empty());
}

TEST(FitSleepParser, the_device_and_the_assessment)
{
    // In a row without a device the type is not used; the parser then falls back to the default
    // watch.
    struct Case
    {
        const char *what;
        bool withDevice;
        std::optional<int64_t> type;
        ParsedDevice expected;
    };
    // The expected strings are manufacturer, product, serial number and type name, in the order in
    // which the numbers are passed to device() below. A missing type is read like type 0, whereas
    // a number without a name, such as 12, becomes unknown.
    const std::vector<Case> cases = {
        {"no device_info", false, 0, ParsedDevice::garminWatch()},
        {"a watch", true, 0, {"1", "3121", "123456", "watch"}},
        {"no type counts as watch", true, std::nullopt, {"1", "3121", "123456", "watch"}},
        {"power meter", true, 7, {"1", "3121", "123456", "power_meter"}},
        {"type 12", true, 12, {"1", "3121", "123456", "unknown"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto f = threeLevels();
        if (c.withDevice) {
            f.device(c.type, 1, 3121, 123456);
            f.device(3, 263, 1, 1); // only the first counts
        }
        const auto sleep = parseSleep(f.bytes());
        ASSERT_TRUE(sleep);
        EXPECT_EQ(sleep->device, c.expected);
    }

    // Two assessments in one file: the last one counts, unlike device_info, where the first does.
    // Otherwise the overall score would be 10.
    auto f = threeLevels();
    SleepAssessmentMessage first;
    test::must(first.setValue(6, int64_t(10)));
    SleepAssessmentMessage last;
    // The value is 60 plus the field number, so a score read from the wrong field shows at once:
    // 66 must come from field 6 and 70 from field 10.
    for (int id = 0; id <= 11; ++id)
        test::must(last.setValue(id, int64_t(60 + id)));
    test::must(last.setValue(14, int64_t(74)));
    // The average stress keeps its fraction, unlike the truncated averages taken from samples.
    test::must(last.setValue(15, 25.5));
    f.add(first).add(last);
    const auto sleep = parseSleep(f.bytes());
    ASSERT_TRUE(sleep);
    EXPECT_EQ(sleep->combinedAwakeScore, 60);
    EXPECT_EQ(sleep->overallSleepScore, 66);
    EXPECT_EQ(sleep->sleepRestlessnessScore, 70);
    EXPECT_EQ(sleep->awakeningsCount, 71);
    EXPECT_EQ(sleep->interruptionsScore, 74);
    EXPECT_EQ(sleep->averageStressDuringSleep, 25.5);
}

TEST(FitSleepParser, files_that_give_no_night)
{
    // A device alone does not make a night; without sleep levels the result is empty.
    WellnessFile noLevels;
    noLevels.device(0, 1, 1, 1);
    EXPECT_FALSE(parseSleep(noLevels.bytes()));
    WellnessFile noFileId(false);
    // This level would be enough for a night, so the empty result is due to the false passed to
    // the constructor.
    noFileId.level(localMs("2024-03-08T23:00:00"), 1);
    EXPECT_FALSE(parseSleep(noFileId.bytes()));
    // The level has a value but no timestamp, so it cannot be placed in time and counts as no
    // level.
    SleepLevelMessage noTime;
    test::must(noTime.setValue(0, int64_t(1)));
    WellnessFile onlyUntimed;
    onlyUntimed.add(noTime);
    EXPECT_FALSE(parseSleep(onlyUntimed.bytes()));
}

TEST(FitSleepParser, json_keeps_the_field_order_and_text_forms)
{
    auto f = threeLevels();
    f.monitoring(localMs("2024-03-08T23:15:00"), 52);
    const auto sleep = parseSleep(f.bytes());
    ASSERT_TRUE(sleep);
    const ValueMap json = sleep->toJson();
    // List equality checks the order as well as the names, so a new JSON field has to be inserted
    // here at its exact position.
    const QStringList keys = {"id", "date", "integration", "device", "startTime", "endTime",
        "duration", "hrAverage", "hrMax", "hrMin", "hrvAverage", "hrvMax", "hrvMin",
        "remSleepDuration", "deepSleepDuration", "lightSleepDuration", "awakeDuration",
        "breathingMax", "breathingMin", "breathingAverage", "spo2Max", "spo2Min", "spo2Average",
        "stressMax", "stressMin", "stressAverage", "sleepScore", "readinessScore", "latency",
        "hrSamples", "hrvSamples", "spo2Samples", "stressSamples", "breathingSamples", "hypnogram",
        "overallSleepScore", "sleepQualityScore", "sleepRecoveryScore", "sleepDurationScore",
        "deepSleepScore", "lightSleepScore", "remSleepScore", "combinedAwakeScore",
        "awakeTimeScore", "awakeningsCountScore", "sleepRestlessnessScore", "interruptionsScore",
        "awakeningsCount", "averageStressDuringSleep"};
    EXPECT_EQ(json.keys(), keys);
    EXPECT_EQ(json["date"].toString(), QStringLiteral("2024-03-08T00:00:00.000"));
    EXPECT_EQ(json["startTime"].toString(), QStringLiteral("2024-03-08T23:00:00.000"));
    EXPECT_EQ(json["duration"].asInt(), 4200);
    // Missing values keep their key and hold null, so the key list is the same whatever the file
    // contains.
    EXPECT_TRUE(json["remSleepDuration"].isNull());
    // There are no breathing samples here, yet the average is still written as a double and not as
    // null.
    EXPECT_TRUE(json["breathingAverage"].isDouble());
    EXPECT_EQ(json["device"].toMap()["deviceType"].toString(), QStringLiteral("watch"));
    // Sample maps are keyed by the same text form as the times above.
    EXPECT_EQ(json["hrSamples"].toMap()["2024-03-08T23:15:00.000"].asInt(), 52);
    EXPECT_EQ(
        json["hypnogram"].toMap()["2024-03-08T23:30:00.000"].toString(), QStringLiteral("deep"));
    // The plain text form puts a space between date and time where the JSON has a T.
    EXPECT_EQ(sleep->toString(),
        QStringLiteral(
            "ParsedSleep(garmin_sleep_2024-03-08_230, 2024-03-08 23:00:00.000 - 2024-03-09 "
            "00:10:00.000)"));
    // The night has no device_info, so this is the text of the default watch.
    EXPECT_EQ(sleep->device.toString(), QStringLiteral("ParsedDevice(Garmin, Unknown, Unknown)"));
    EXPECT_EQ(toString(ParsedSleepPhase::rem), QStringLiteral("ParsedSleepPhase.rem"));
    // A start at 07:05 gives the suffix _75.
    WellnessFile morning;
    // A single level is enough for a night; it is both start and end.
    morning.level(localMs("2024-03-09T07:05:00"), 1);
    EXPECT_EQ(parseSleep(morning.bytes())->id, QStringLiteral("garmin_sleep_2024-03-09_75"));
}

} // namespace
} // namespace velmora
