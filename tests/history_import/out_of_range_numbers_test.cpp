// Numbers of export files and service answers that no int64_t holds (1e300, -1e300, 9.3e18):
// converting them is undefined, so every reader checks the range first and treats them as not
// given.
#include "core/foundation/types/json.h"
#include "core/foundation/types/whole_number.h"
#include "features/integrations/garmin/history_file_parsing/garmin_zone_parser.h"
#include "features/integrations/intervals/intervals_streams_parser.h"
#include "features/integrations/polar/history_file_parsing/polar_training_parser.h"
#include "memory_garmin_file.h"
#include "support/recording_logger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

// Kept as text so that each can be pasted into JSON as a bare number. 9.3e18 lies just past the
// int64_t maximum of about 9.22e18, while 1.8e308 is past the largest double, about 1.797e308, so
// it becomes infinity or is refused by the JSON reader.
const char *const kHuge[] = {"1e300", "-1e300", "9.3e18", "-9.3e18", "1.8e308"};

TEST(OutOfRangeNumbers, the_whole_part_is_given_only_inside_int64)
{
    // The limits are not symmetric. -2^63 is itself an int64_t and is accepted, but 2^63 is one
    // more than the maximum and is refused. Doubles just below 2^63 are 1024 apart, so
    // 9223372036854774784 is the largest one that still fits. Fractions are cut towards zero: -0.9
    // gives 0, not -1.
    const struct
    {
        double value;
        std::optional<int64_t> whole;
    } cases[] = {
        {0.0, 0},
        {-0.9, 0},
        {141.9, 141},
        {-9223372036854775808.0, std::numeric_limits<int64_t>::min()},
        {9223372036854774784.0, 9223372036854774784},
        {9223372036854775808.0, std::nullopt},
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(wholeInt64(c.value), c.whole);
        // The fallback -7 is no expected whole part in the table, so a fallback cannot be mistaken
        // for a converted number.
        EXPECT_EQ(Value(c.value).toInt(-7), c.whole.value_or(-7));
    }
}

TEST(OutOfRangeNumbers, a_polar_session_with_huge_numbers_reads_them_as_not_given)
{
    for (const char *huge : kHuge) {
        SCOPED_TRACE(huge);
        // One arg() call fills every %1, so the session, its exercise and a heart rate sample all
        // carry the huge number. The speed interval of 9000000000000000000 ms does fit int64_t,
        // but two of them make 1.8e19, which does not; the four values make a reader that adds up
        // sample times meet that overflow.
        const QString text = QStringLiteral(R"({"startTime": "2024-05-01T10:00:00",
            "stopTime": "2024-05-01T11:00:00", "durationMillis": %1, "kiloCalories": %1,
            "hrAvg": %1, "hrMax": %1, "exercises": [{"startTime": "2024-05-01T10:00:00",
            "stopTime": "2024-05-01T11:00:00", "distanceMeters": 1000, "sport": "RUNNING",
            "calories": %1, "heartRate": {"avg": %1, "max": %1},
            "samples": [{"type": "SPEED", "intervalMillis": 9000000000000000000,
                            "values": [1, 2, 3, 4]},
                        {"type": "HEART_RATE", "intervalMillis": 1000, "values": [%1, 122]}]}]})")
                                 .arg(QString::fromLatin1(huge));
        auto parsed = PolarHistoryTrainingDataParser::parseSessionFromJsonFileString(text,
            QStringLiteral("/export/training-session-2024-05-01-abcdef01-2345-4678-9abc-"
                           "def012345678.json"),
            {});
        // Refused or read: either way nothing undefined happened on the way.
        if (parsed.isFailure() || !parsed.value())
            continue;
        const TrainingSession &s = *parsed.value();
        // Zero stands for not given. The exercise repeats the huge number, so it cannot supply the
        // session's figure, and the readable sample of 122 does not fill in the heart rate either.
        EXPECT_EQ(s.caloriesTotal, 0);
        EXPECT_EQ(s.hrAverage, 0);
        EXPECT_EQ(s.hrMax, 0);
    }
}

// A date of a year the program cannot keep is refused where it is read, saying so.
TEST(OutOfRangeNumbers, a_polar_session_in_a_far_year_is_refused_saying_so)
{
    for (const char *start : {"99999-05-01T10:00:00", "0000-05-01T10:00:00"}) {
        SCOPED_TRACE(start);
        // Only the start is out of range, in the session and in its exercise. The stop time and
        // the date in the file name are ordinary, so the refusal must come from the start read out
        // of the text.
        const QString text = QStringLiteral(R"({"startTime": "%1",
            "stopTime": "2024-05-01T11:00:00", "exercises": [{"startTime": "%1",
            "stopTime": "2024-05-01T11:00:00", "sport": "RUNNING", "samples": []}]})")
                                 .arg(QString::fromLatin1(start));
        auto parsed = PolarHistoryTrainingDataParser::parseSessionFromJsonFileString(text,
            QStringLiteral("/export/training-session-2024-05-01-abcdef01-2345-4678-9abc-"
                           "def012345678.json"),
            {});
        ASSERT_TRUE(parsed.isFailure());
        EXPECT_TRUE(parsed.error().message.contains(QStringLiteral("outside the years 1 to 9999")))
            << parsed.error().message.toStdString();
    }
}

TEST(OutOfRangeNumbers, intervals_streams_skip_a_heart_rate_no_integer_holds)
{
    for (const char *huge : kHuge) {
        SCOPED_TRACE(huge);
        const auto response = parseJson(QStringLiteral(
            R"([{"type": "heartrate", "data": [120, %1, 122]}, {"type": "watts", "data": [%1]}])")
                                            .arg(QString::fromLatin1(huge)));
        if (response.isFailure())
            continue; // a number the reader refuses is no number either
        const DateTime start = DateTime::utc(2024, 5, 1, 6);
        const IntervalsStreamSamples samples = parseIntervalsStreams(response.value(), start);
        // 1.8e308 overflows to infinity here. The parser has still been run on it, but the samples
        // are checked for the four finite numbers only.
        if (std::isinf(QString::fromLatin1(huge).toDouble()))
            continue;
        ASSERT_EQ(samples.hrSamples.size(), 2u);
        EXPECT_EQ(samples.hrSamples.at(start), 120);
        // A sample's time follows from its place in the data. The skipped value at index 1 still
        // uses up its second, so 122 stays at two seconds after the start and does not move up to
        // one.
        EXPECT_EQ(samples.hrSamples.at(start.add(Duration::seconds(2))), 122);
    }
}

TEST(OutOfRangeNumbers, a_garmin_power_zone_entry_with_a_huge_ftp_is_skipped)
{
    for (const char *huge : kHuge) {
        SCOPED_TRACE(huge);
        // The huge threshold is in the first entry only. The running entry after it is complete
        // and ordinary, so it shows whether one bad entry spoils the rest.
        const QByteArray json = QByteArray(R"([{"sport": "CYCLING", "functionalThresholdPower": )")
            + huge + R"(, "zone1Floor": 0.0, "zone2Floor": 111.0, "zone3Floor": 151.0,
                "zone4Floor": 181, "zone5Floor": 211.0, "zone6Floor": 241.0, "zone7Floor": 301.0},
               {"sport": "RUNNING", "functionalThresholdPower": 300.0, "zone1Floor": 0.0,
                "zone2Floor": 111.0, "zone3Floor": 151.0, "zone4Floor": 181, "zone5Floor": 211.0,
                "zone6Floor": 241.0, "zone7Floor": 301.0}])";
        test::RecordingLogger log;
        const auto result = parseGarminPowerZones(test::MemoryGarminFile(json), log);
        if (!result)
            continue;
        // 300 is the running entry's threshold: the skipped entry before it neither sets the
        // figure nor ends the reading.
        EXPECT_EQ(result->ftp, 300);
        for (const auto &[sport, zones] : result->zonesBySport)
            EXPECT_NE(sport, QStringLiteral("cycling"));
    }
}

} // namespace
} // namespace velmora
