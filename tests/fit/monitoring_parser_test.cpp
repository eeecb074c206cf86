// The monitoring-file parser on files written with the codec's own builder, and both wellness
// parsers on bytes that are not a whole file.

#include "raw_fit.h"
#include "wellness_files.h"

#include "models/fit/parsers/daily_activity_parser.h"
#include "models/fit/parsers/monitoring_parser.h"
#include "models/fit/parsers/sleep_parser.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

namespace velmora {
namespace {

using test::localMs;
using test::monitoringInterval;
using test::WellnessFile;

// Writes monitoring intervals to a file in memory, parses them back into one day and compares its
// totals, samples and JSON with values worked out by hand. aDay() supplies the intervals and
// fileOf() turns them into bytes, so several tests start from the same day. The later tests leave
// that route and lay down raw definitions, since they need field types and sizes chosen by hand,
// or they damage whole files. What cannot be parsed is expected to give an empty result from the
// parsers.
DateTime local(const char *text)
{
    return DateTime::fromMillisecondsSinceEpoch(localMs(text), false);
}

// The pairs are field number and value. The largest values are spread over the intervals: steps
// (field 3) and distance (2) peak at 09:00, calories (1 and 19) at 23:50. The last distance,
// 3100.0, is below the earlier 3200.5, so taking the last value instead of the largest would fail.
std::vector<MonitoringMessage> aDay()
{
    return {
        monitoringInterval(localMs("2024-03-08T00:15:00"),
            {{5, int64_t(6)}, {3, int64_t(800)}, {1, int64_t(900)}, {19, int64_t(100)},
                {27, int64_t(0)}, {7, int64_t(1)}}),
        monitoringInterval(localMs("2024-03-08T09:00:00"),
            {{5, int64_t(6)}, {3, int64_t(5000)}, {2, 3200.5}, {4, 1234.9}, {27, int64_t(60)},
                {33, int64_t(12)}, {7, int64_t(3)}}),
        // Cycling: its cycles are pedal turns, not steps.
        monitoringInterval(localMs("2024-03-08T12:00:00"),
            {{5, int64_t(2)}, {3, int64_t(9000)}, {4, 1200.0}, {27, int64_t(61)},
                {34, int64_t(4)}}),
        monitoringInterval(
            localMs("2024-03-08T23:50:00"), {{1, int64_t(2000)}, {19, int64_t(600)}, {2, 3100.0}}),
    };
}

QByteArray fileOf(const std::vector<MonitoringMessage> &messages)
{
    WellnessFile f;
    for (const auto &m : messages)
        f.add(m);
    return f.bytes();
}

TEST(FitMonitoringParser, the_day_takes_the_largest_counters_and_the_heart_rates_above_zero)
{
    const auto day = parseMonitoring(fileOf(aDay()));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->summaryId, QStringLiteral("garmin_activity_2024-03-08"));
    EXPECT_EQ(day->date, local("2024-03-08T00:00:00"));
    // The cycling interval has 9000 in the same field, which would win if its activity type, field
    // 5, were not looked at.
    EXPECT_EQ(day->steps, 5000);
    EXPECT_DOUBLE_EQ(day->distanceInMeters, 3200.5);
    // The 1234.9 seconds are cut to whole seconds, not rounded to 1235.
    EXPECT_EQ(day->activeTimeInSeconds, 1234);
    EXPECT_EQ(day->activeKilocalories, 600);
    // All calories less the active ones, each at its largest: 2000 - 600 = 1400.
    EXPECT_EQ(day->bmrKilocalories, 1400);
    // The first interval has heart rate 0, which means no reading. Counted in, it would make the
    // minimum 0 and pull the average down.
    EXPECT_EQ(day->minHeartRateInBeatsPerMinute, 60);
    EXPECT_EQ(day->maxHeartRateInBeatsPerMinute, 61);
    EXPECT_EQ(day->averageHeartRateInBeatsPerMinute, 61); // 60.5, half away from zero
    // The file holds minutes and the day holds seconds: 12 × 60 = 720 here and 4 × 60 = 240 below.
    EXPECT_EQ(day->moderateIntensityDurationInSeconds, 720);
    EXPECT_EQ(day->vigorousIntensityDurationInSeconds, 240);
    EXPECT_EQ(day->floorsClimbed, 0);
    const std::map<DateTime, int64_t> hr
        = {{local("2024-03-08T09:00:00"), 60}, {local("2024-03-08T12:00:00"), 61}};
    EXPECT_EQ(day->hrSamples, hr);
    // Only two intervals carry field 7. The first counts here although its heart rate was left
    // out, so the two sample maps are filled independently.
    const std::map<DateTime, int64_t> classes
        = {{local("2024-03-08T00:15:00"), 1}, {local("2024-03-08T09:00:00"), 3}};
    EXPECT_EQ(day->activityClassSamples, classes);
    // Comparing the JSON compares all the fields it holds at once, and shows that the general
    // entry point gives the same day as the monitoring parser.
    EXPECT_EQ(parseDailyActivity(fileOf(aDay()))->toJson(), day->toJson());
}

TEST(FitMonitoringParser, messages_out_of_order_give_the_same_day)
{
    auto shuffled = aDay();
    // The file now opens with the 23:50 interval and ends with 00:15, so neither the date nor a
    // maximum may depend on the position in the file.
    std::reverse(shuffled.begin(), shuffled.end());
    const auto inOrder = parseMonitoring(fileOf(aDay()));
    const auto reversed = parseMonitoring(fileOf(shuffled));
    ASSERT_TRUE(inOrder && reversed);
    EXPECT_EQ(reversed->toJson(), inOrder->toJson());
    EXPECT_EQ(reversed->date, local("2024-03-08T00:00:00"));
}

TEST(FitMonitoringParser, a_day_without_heart_rates_and_negative_resting_calories)
{
    const auto day = parseMonitoring(fileOf({monitoringInterval(
        localMs("2024-03-08T10:00:00"), {{1, int64_t(300)}, {19, int64_t(500)}})}));
    ASSERT_TRUE(day);
    // 300 - 500 = -200 is passed on as it is, not raised to zero.
    EXPECT_EQ(day->bmrKilocalories, -200);
    // Zero stands for no reading in all three figures; the empty sample map below tells the same.
    EXPECT_EQ(day->minHeartRateInBeatsPerMinute, 0);
    EXPECT_EQ(day->maxHeartRateInBeatsPerMinute, 0);
    EXPECT_EQ(day->averageHeartRateInBeatsPerMinute, 0);
    EXPECT_TRUE(day->hrSamples.empty());
}

TEST(FitMonitoringParser, files_that_give_no_day)
{
    // Only the short timestamp fields: the interval cannot be placed.
    MonitoringMessage shortTime;
    test::must(shortTime.setValue(26, int64_t(1200)));
    test::must(shortTime.setValue(27, int64_t(70)));
    WellnessFile onlyShort;
    onlyShort.add(shortTime);
    EXPECT_FALSE(parseMonitoring(onlyShort.bytes()));
    // The flag leaves out the file id message. The interval is a good one from aDay(), so its
    // absence is what makes both parsers give nothing.
    WellnessFile noFileId(false);
    noFileId.add(aDay().front());
    EXPECT_FALSE(parseMonitoring(noFileId.bytes()));
    EXPECT_FALSE(parseDailyActivity(noFileId.bytes()));
}

TEST(FitMonitoringParser, json_keeps_the_field_order)
{
    const auto day = parseMonitoring(fileOf(aDay()));
    ASSERT_TRUE(day);
    const ValueMap json = day->toJson();
    const QStringList keys
        = {"summaryId", "date", "steps", "distanceInMeters", "activeTimeInSeconds",
            "activeKilocalories", "bmrKilocalories", "minHeartRateInBeatsPerMinute",
            "maxHeartRateInBeatsPerMinute", "averageHeartRateInBeatsPerMinute",
            "moderateIntensityDurationInSeconds", "vigorousIntensityDurationInSeconds",
            "floorsClimbed", "hrSamples", "activityClassSamples", "averageStressLevel",
            "maxStressLevel", "restStressDurationInSeconds", "activityStressDurationInSeconds"};
    // Lists compare in order, so this fails when a key moves as well as when one is missing or
    // added.
    EXPECT_EQ(json.keys(), keys);
    EXPECT_EQ(json["date"].toString(), QStringLiteral("2024-03-08T00:00:00.000"));
    EXPECT_TRUE(json["distanceInMeters"].isDouble());
    EXPECT_EQ(json["hrSamples"].toMap()["2024-03-08T09:00:00.000"].asInt(), 60);
    EXPECT_EQ(day->toString(),
        QStringLiteral("ParsedDailyActivity(garmin_activity_2024-03-08, 2024-03-08 00:00:00.000)"));
}

QByteArray floatBytes(float v)
{
    // The bits of the float are taken over unchanged and written low byte first. An ordinary
    // conversion would turn the number into an integer instead of keeping its encoding.
    return test::le(std::bit_cast<uint32_t>(v), 4);
}

TEST(FitWellnessParsers, fields_declared_wider_or_as_floats_do_not_overflow)
{
    using test::le;
    // Just the record bytes, without header or CRC, so each file below can begin with them. They
    // use local id 0, which is why the definitions that follow use 1 and 2.
    const QByteArray fileId
        = test::RawFit().definition(0, 0, {{0, 1, 0x00}}).data(0, le(49, 1)).records;
    const uint32_t t = 1078000000; // FIT seconds, 2024-02-29
    // active_time as a float32 of 1e30 seconds: no integer holds it, so it is left out.
    test::RawFit floatTime;
    floatTime.records = fileId;
    floatTime.definition(1, 55, {{253, 4, 0x86}, {4, 4, 0x88}, {27, 1, 0x02}})
        .data(1, le(t, 4) + floatBytes(1e30f) + le(60, 1));
    const auto day = parseMonitoring(floatTime.file());
    ASSERT_TRUE(day);
    EXPECT_EQ(day->activeTimeInSeconds, 0);
    // The heart rate after the float still arrives: the unusable field is dropped, not the whole
    // interval.
    EXPECT_EQ(day->maxHeartRateInBeatsPerMinute, 60);
    // Moderate minutes as a uint64 near 2^62: minutes × 60 has no value, so the file gives no day.
    test::RawFit wideMinutes;
    wideMinutes.records = fileId;
    // 2^62 still fits a signed 64-bit integer; it is the product with 60 that passes 2^63 - 1.
    wideMinutes.definition(1, 55, {{253, 4, 0x86}, {33, 8, 0x8F}})
        .data(1, le(t, 4) + le(uint64_t(1) << 62, 8));
    EXPECT_FALSE(parseMonitoring(wideMinutes.file()));
    // A sleep level time as a uint64 past any calendar cannot start a night; an HRV value as a
    // float32 of 1e30 is left out.
    test::RawFit farLevel;
    farLevel.records = fileId;
    // 2^60 seconds is about 1.15 × 10^21 milliseconds, far beyond the 9.2 × 10^18 a signed 64-bit
    // integer can hold.
    farLevel.definition(1, 275, {{253, 8, 0x8F}, {0, 1, 0x00}})
        .data(1, le(uint64_t(1) << 60, 8) + le(1, 1));
    EXPECT_FALSE(parseSleep(farLevel.file()));
    test::RawFit floatHrv;
    floatHrv.records = fileId;
    // Two levels ten minutes apart give a night that parses, so the missing HRV can be checked on
    // its own. Local id 1 is used again after local id 2 is defined: both definitions stay in
    // force.
    floatHrv.definition(1, 275, {{253, 4, 0x86}, {0, 1, 0x00}})
        .data(1, le(t, 4) + le(1, 1))
        .definition(2, 371, {{253, 4, 0x86}, {0, 4, 0x88}})
        .data(2, le(t, 4) + floatBytes(1e30f))
        .data(1, le(t + 600, 4) + le(2, 1));
    const auto night = parseSleep(floatHrv.file());
    ASSERT_TRUE(night);
    EXPECT_EQ(night->hrvAverage, 0);
    EXPECT_TRUE(night->hrvSamples.empty());
}

TEST(FitWellnessParsers, bytes_that_are_not_a_whole_file_give_nothing)
{
    WellnessFile night;
    night.level(localMs("2024-03-08T23:00:00"), 1).level(localMs("2024-03-09T06:00:00"), 3);
    const QByteArray sleepFile = night.bytes();
    const QByteArray dayFile = fileOf(aDay());
    // The whole files must parse first; otherwise the damaged ones could fail for a reason
    // unrelated to the damage.
    ASSERT_TRUE(parseSleep(sleepFile));
    ASSERT_TRUE(parseMonitoring(dayFile));

    std::vector<QByteArray> bad = {QByteArray(), QByteArray("not a FIT file at all")};
    for (const QByteArray &file : {sleepFile, dayFile}) {
        bad.push_back(file.left(file.size() / 2)); // truncated
        bad.push_back(file.left(20)); // header and a piece of a definition
        // The header announces more record bytes than there are.
        QByteArray pastEnd = file;
        // Bytes 4 to 7 hold the records length, low byte first. Setting the lower two to 0x7FFF
        // makes it at least 32767, more than these small files contain.
        pastEnd[4] = char(0xFF);
        pastEnd[5] = char(0x7F);
        bad.push_back(pastEnd);
    }
    // The fixed seed gives the same noise on every run. Lengths go from 0 to 399 bytes, so an
    // empty input may occur here too.
    std::mt19937 random(21);
    for (int i = 0; i < 50; ++i) {
        QByteArray noise(int(random() % 400), '\0');
        for (auto &b : noise)
            b = char(random());
        bad.push_back(noise);
    }
    for (const auto &bytes : bad) {
        EXPECT_FALSE(parseSleep(bytes));
        EXPECT_FALSE(parseMonitoring(bytes));
        EXPECT_FALSE(parseDailyActivity(bytes));
    }
}

} // namespace
} // namespace velmora
