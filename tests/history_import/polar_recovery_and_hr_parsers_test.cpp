// The Polar export's nightly recovery and 24/7 heart-rate files: summaries and series by night,
// heart rate by day, the range by calendar day, and the nights, days and series that cannot be
// read.
#include "features/integrations/polar/history_file_parsing/polar_recovery_and_hr_parsers.h"
#include "support/recording_logger.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace PolarHistoryNightlyRecoveryParser;
using PolarHistoryHrDataParser::parseHrDataFromJsonString;

// Local time, because the times in these files carry no offset and are expected to be read as
// local. The results are looked up by these values as exact keys, so a shift by the zone's offset
// would miss them.
DateTime mayAt(int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime::local(2024, 5, d, h, mi, s);
}

// The logger comes from the caller, since the skipped nights and series show up as log lines that
// the tests read afterwards.
PolarNightlyRecoveryMaps recovery(
    const char *json, const PolarImportRange &range, test::RecordingLogger &log)
{
    return parseNightlyRecoveryFromJsonStringToMaps(QString::fromUtf8(json), range, log);
}

TEST(PolarNightlyRecovery, SummariesAndSeriesByTheirNight)
{
    test::RecordingLogger log;
    // Four records: a full night, one with a text as its indicator, one with nothing but its date,
    // and one with a series but no date. Summaries come out for 2 and 4 May, series for 2, 3 and 5
    // May. The two are read apart from each other: 3 May loses its summary and keeps its series,
    // and the record without a date yields a series but no summary.
    const auto maps = recovery(R"([
        {"night": "2024-05-02", "ansStatus": 3, "ansRate": 4, "meanNightlyRecoveryRmssd": 41,
         "sleepTip": "Go to bed earlier",
         "hrvData": [{"startTime": "2024-05-01T23:40:00", "samples": [40, 41.5, 42]}],
         "breathingRateData": [{"startTime": "2024-05-01T23:40:00", "samples": [14, 15, 16]}]},
        {"night": "2024-05-03", "recoveryIndicator": "high",
         "hrvData": [{"startTime": "2024-05-03T00:10:00", "samplingIntervalInMillis": 60000,
                      "samples": [50, 51]}]},
        {"night": "2024-05-04"},
        {"hrvData": [{"startTime": "2024-05-05T01:00:00", "samples": [60]}]}
    ])",
        {}, log);
    // The summary of the night whose recovery indicator is a text is left out, with a line.
    ASSERT_EQ(maps.recoveryDataPoints.size(), 2u);
    const auto &first = maps.recoveryDataPoints.at(mayAt(2));
    EXPECT_EQ(first.ansStatus, 3.0);
    EXPECT_EQ(first.ansRate, 4);
    EXPECT_EQ(first.meanNightlyRecoveryRmssd, 41);
    EXPECT_TRUE(maps.recoveryDataPoints.contains(mayAt(4)));
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped a nightly recovery summary of 2024-05-03")));

    // A series that began at 23:40 belongs to the night after; the default intervals are 301 s
    // for variability and 300 s for breathing. A night without a "night" goes by its start.
    ASSERT_EQ(maps.recoverySamples.size(), 3u);
    const auto &series = maps.recoverySamples.at(mayAt(2));
    // Sample i lies i intervals after the start. The third variability value is 2 × 301 s = 602 s
    // after 23:40:00, at 23:50:02, while breathing at 2 × 300 s lands on 23:50:00.
    EXPECT_EQ(series.hrvSamples,
        (std::map<DateTime, double> {
            {mayAt(1, 23, 40), 40}, {mayAt(1, 23, 45, 1), 41.5}, {mayAt(1, 23, 50, 2), 42}}));
    EXPECT_EQ(series.breathingSamples,
        (std::map<DateTime, double> {
            {mayAt(1, 23, 40), 14}, {mayAt(1, 23, 45), 15}, {mayAt(1, 23, 50), 16}}));
    // This series brings its own interval of 60,000 ms in place of the default. The check covers
    // the number of samples, not their times.
    EXPECT_EQ(maps.recoverySamples.at(mayAt(3)).hrvSamples.size(), 2u);
    EXPECT_EQ(maps.recoverySamples.at(mayAt(5)).hrvSamples.size(), 1u);
}

TEST(PolarNightlyRecovery, TheRangeTakesBothEndDaysAndABadSeriesOnlyLosesItself)
{
    // The first night is written as a date with a time and must still count as 1 May. The series
    // of 2 May has a text among its numbers: the whole series goes, including the readable 40, but
    // the summary of that night stays.
    const char *file = R"([
        {"night": "2024-05-01T00:00:00", "ansRate": 1},
        {"night": "2024-05-02", "ansRate": 2,
         "hrvData": [{"startTime": "2024-05-02T01:00:00", "samples": [40, "x"]}]},
        {"night": "2024-05-03", "ansRate": 3},
        {"night": "2024-05-04", "ansRate": 4,
         "breathingRateData": [{"startTime": "2024-05-04T01:00:00", "samples": [14]}]}
    ])";
    // The hours in the ranges are chosen to mislead. A start at 12:00 on 1 May lies after that
    // night's midnight key, yet the night is kept, because days are compared and not moments.
    struct Case
    {
        PolarImportRange range;
        std::vector<int> nights;
    } cases[] = {
        {{mayAt(1, 12), mayAt(3, 8)}, {1, 2, 3}},
        {{mayAt(2), std::nullopt}, {2, 3, 4}},
        {{std::nullopt, mayAt(1, 23, 59)}, {1}},
        {{}, {1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        // A fresh logger for each row, so that the line looked for below was written by this row's
        // parse and not by an earlier one.
        test::RecordingLogger log;
        const auto maps = recovery(file, c.range, log);
        std::vector<int> nights;
        for (const auto &[night, point] : maps.recoveryDataPoints)
            nights.push_back(night.toLocal().date().day());
        EXPECT_EQ(nights, c.nights);
        // Series take no range; the unreadable one is logged and left out.
        ASSERT_EQ(maps.recoverySamples.size(), 1u);
        EXPECT_TRUE(maps.recoverySamples.contains(mayAt(4)));
        EXPECT_TRUE(
            log.contains(QStringLiteral("Skipped the nightly recovery series of 2024-05-02")));
    }
    test::RecordingLogger log;
    // This parser returns its maps without a result around them, so a wrong root or unreadable
    // text shows as empty maps and not as a failure.
    EXPECT_TRUE(recovery("{}", {}, log).recoveryDataPoints.empty());
    EXPECT_TRUE(recovery("not json", {}, log).recoverySamples.empty());
}

TEST(Polar247HeartRate, DaysInTheRangeWithTheirKeptSamples)
{
    // 1 May keeps two of five samples: the 0, the negative offset and the one without a rate go. 2
    // May has nothing but a 0 and gives no record, and neither does 5 May, whose samples are an
    // object. With 4 May skipped, the three records are 1 May and the two entries of 3 May.
    const QString file = QStringLiteral(R"({"deviceDays": [
        {"date": "2024-05-01", "samples": [{"heartRate": 60, "secondsFromDayStart": 0},
            {"heartRate": 0, "secondsFromDayStart": 60}, {"heartRate": 61, "secondsFromDayStart": -5},
            {"heartRate": 62, "secondsFromDayStart": 90000}, {"secondsFromDayStart": 120}]},
        {"date": "2024-05-02", "samples": [{"heartRate": 0, "secondsFromDayStart": 10}]},
        {"date": "2024-05-03", "samples": [{"heartRate": 70, "secondsFromDayStart": 10},
            {"heartRate": 71, "secondsFromDayStart": 10}]},
        {"date": "2024-05-04", "samples": [{"heartRate": 72.5, "secondsFromDayStart": 10}]},
        {"date": "2024-05-05", "samples": {}},
        {"date": "2024-05-03", "samples": [{"heartRate": 80, "secondsFromDayStart": 20}]}
    ]})");
    test::RecordingLogger log;
    const auto days = parseHrDataFromJsonString(file, {}, log);
    ASSERT_TRUE(days.isSuccess()) << days.error().message.toStdString();
    ASSERT_EQ(days.value().size(), 3u);
    // 90000 s after midnight is the next morning, still in that day's record.
    EXPECT_EQ(
        days.value()[0].data, (std::map<DateTime, int64_t> {{mayAt(1), 60}, {mayAt(2, 1), 62}}));
    EXPECT_EQ(days.value()[0].date, mayAt(1));
    EXPECT_EQ(days.value()[0].integration, QStringLiteral("polar"));
    // Both samples of this day lie at second 10 and share one key, where the later value, 71,
    // replaces 70.
    EXPECT_EQ(days.value()[1].data, (std::map<DateTime, int64_t> {{mayAt(3, 0, 0, 10), 71}}));
    // A date that appears twice in the file gives two records in file order. They are not merged,
    // which is why the lists below hold day 3 twice.
    EXPECT_EQ(days.value()[2].date, mayAt(3));
    // The day with a fractional heart rate is logged and left out; the file goes on.
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped a day of 24/7 heart rate: 2024-05-04")));

    struct Case
    {
        PolarImportRange range;
        std::vector<int> days;
    } cases[] = {
        {{mayAt(1, 18), mayAt(3, 6)}, {1, 3, 3}},
        {{mayAt(3), std::nullopt}, {3, 3}},
        {{std::nullopt, mayAt(1, 23)}, {1}},
    };
    for (const Case &c : cases) {
        // The same file with a range. 2 May lies inside the first row's range and is still missing
        // from its list, having no usable sample.
        const auto kept = parseHrDataFromJsonString(file, c.range, log);
        ASSERT_TRUE(kept.isSuccess());
        std::vector<int> got;
        for (const auto &d : kept.value())
            got.push_back(d.date.toLocal().date().day());
        EXPECT_EQ(got, c.days);
    }
    // An object where the list of days belongs counts as a file without days and succeeds. A root
    // that is not an object, as on the next check, fails.
    EXPECT_TRUE(parseHrDataFromJsonString(QStringLiteral(R"({"deviceDays": {}})"), {}, log)
                    .value()
                    .empty());
    EXPECT_TRUE(parseHrDataFromJsonString(QStringLiteral("[]"), {}, log).isFailure());
}

} // namespace
} // namespace velmora
