/*
 * Checks how Garmin nights and days become ValueMaps and how two such maps for one date are
 * merged. JSON text, FIT bytes or hand-filled parsed structs go through the converters, and the
 * resulting maps are compared key by key; the merge tests start from literal maps instead. Input
 * files live in memory, and a RecordingLogger lets a test count warnings. The night fixtures
 * return a new value per call, so a test can change its copy without affecting another. Expected
 * offsets and dates assume that local time is Helsinki's.
 */
#include "core/foundation/types/json.h"
#include "features/integrations/garmin/history_file_parsing/garmin_daily_activity_parser.h"
#include "features/integrations/garmin/history_file_parsing/garmin_data_merger.h"
#include "features/integrations/garmin/history_file_parsing/garmin_sleep_parser.h"
#include "fit/wellness_files.h"
#include "history_import/memory_garmin_file.h"
#include "support/recording_logger.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::localMs;
using test::MemoryGarminFile;

// Keeps fractions of a second, which the rounding checks below need: "06:59:59.600" must not
// become a whole second here.
DateTime local(const char *text)
{
    return DateTime::fromMillisecondsSinceEpoch(localMs(text));
}

// Builds the expected instant straight from UTC fields, so the JSON expectations do not pass
// through localMs or depend on the local zone.
int64_t utcSeconds(int y, int mo, int d, int h, int mi)
{
    return DateTime::utc(y, mo, d, h, mi).secondsSinceEpoch();
}

// The logger belongs to the caller, who can inspect its messages after the call. An empty optional
// means that the file gave no night.
std::optional<std::vector<ValueMap>> sleepJson(const QByteArray &json, test::RecordingLogger &log)
{
    return parseGarminSleepData(MemoryGarminFile(json), log);
}

TEST(GarminSleepJson, NightsOfTheFile)
{
    // The table pins down small rules. A zone in a "GMT" time is honoured, so 22:30+02:00 is 20:30
    // UTC. A missing end gives duration 0. From 22:30:00.0 to 06:30:59.9 is 28859.9 s and must
    // give 28859, so the fraction is cut, not rounded.
    struct Case
    {
        // Spliced in behind "calendarDate" and a comma, so it needs at least one key and must have
        // neither a trailing comma nor the closing brace.
        const char *record; // keys after calendarDate
        const char *key;
        // Value() is the null value. The last row expects it because a durationScore without an
        // overallScore yields no sleepScores.
        Value expected;
    } cases[] = {
        // "...GMT" times are UTC, with or without a zone designator.
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00.0")", "startTimeInSeconds",
            utcSeconds(2024, 1, 14, 22, 30)},
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00Z")", "startTimeInSeconds",
            utcSeconds(2024, 1, 14, 22, 30)},
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00+02:00")", "startTimeInSeconds",
            utcSeconds(2024, 1, 14, 20, 30)},
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00.0")", "durationInSeconds", 0},
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00.0",
            "sleepEndTimestampGMT": "2024-01-15T06:30:59.9")",
            "durationInSeconds", 8 * 3600 + 59},
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00.0")", "validation", "AUTO"},
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00.0",
            "sleepWindowConfirmationType": "ENHANCED_CONFIRMED")",
            "validation", "ENHANCED_CONFIRMED"},
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00.0", "deepSleepSeconds": 3600.0)",
            "deepSleepDurationInSeconds", 3600},
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00.0", "remSleepSeconds": 1200)",
            "remSleepInSeconds", 1200},
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00.0")", "summaryId",
            "garmin_sleep_2024-01-14"},
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00.0")", "sleepLevelsMap", ValueMap {}},
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00.0")", "timeOffsetSleepSpo2", Value()},
        {R"("sleepStartTimestampGMT": "2024-01-14T22:30:00.0",
            "sleepScores": {"durationScore": 80})",
            "sleepScores", Value()},
    };
    for (const Case &c : cases) {
        // Names the failing record in the output, since the expectations share the same source
        // lines for the whole table.
        SCOPED_TRACE(c.record);
        test::RecordingLogger log;
        const auto nights
            = sleepJson(QByteArray(R"([{"calendarDate": "2024-01-14", )") + c.record + "}]", log);
        // An ASSERT leaves the test here; going on would dereference an empty optional.
        ASSERT_TRUE(nights.has_value());
        EXPECT_EQ(nights->front()[c.key], c.expected)
            << nights->front()[c.key].toDisplayString().toStdString();
    }

    test::RecordingLogger log;
    // With an overallScore present the single scores are graded. Their numbers sit on the edges of
    // the bands: 80 is still EXCELLENT, 79 and 60 are GOOD, 59 is FAIR and 39 is POOR.
    const auto scored = sleepJson(R"([{"calendarDate": "2024-01-14",
        "sleepStartTimestampGMT": "2024-01-14T22:30:00.0",
        "sleepScores": {"overallScore": 81, "feedback": "POSITIVE_LONG",
            "durationScore": 80, "recoveryScore": 79, "awakeningsCountScore": 60,
            "remScore": 59, "restfulnessScore": 39, "lightScore": 85.0, "deepScore": 85.5}}])",
        log);
    ASSERT_TRUE(scored.has_value());
    const ValueMap &night = scored->front();
    // The qualifier of the overall score is the feedback text from the file, not a grade worked
    // out from 81.
    EXPECT_EQ(night["overallSleepScore"],
        Value(ValueMap {{"value", 81}, {"qualifierKey", "POSITIVE_LONG"}}));
    // Looks up a score by its output name, which differs from the JSON one: durationScore arrives
    // as totalDuration, recoveryScore as stress, restfulnessScore as restlessness.
    const auto grade = [&](const char *entry) {
        return night["sleepScores"][entry]["qualifierKey"].toString().toStdString();
    };
    EXPECT_EQ(grade("totalDuration"), "EXCELLENT");
    EXPECT_EQ(grade("stress"), "GOOD");
    EXPECT_EQ(grade("awakeCount"), "GOOD");
    EXPECT_EQ(grade("remPercentage"), "FAIR");
    EXPECT_EQ(grade("restlessness"), "POOR");
    EXPECT_EQ(grade("lightPercentage"), "EXCELLENT"); // 85.0 is a whole number
    // 85.5 is not a whole number, so it is graded UNKNOWN although it lies above the EXCELLENT
    // edge; the entry itself stays in the map.
    EXPECT_EQ(grade("deepPercentage"), "UNKNOWN");
    // Key order is part of the result. An alphabetical map would end with "validation", so this
    // holds only while the map is not sorted by name and sleepScores comes last.
    EXPECT_EQ(night.keys().last(), QStringLiteral("sleepScores"));
}

TEST(GarminSleepJson, BadRecordsAreSkippedAndBadFilesGiveNothing)
{
    test::RecordingLogger log;
    // Six records, one good. The first two lack the date or the start and count as missing fields.
    // The next three fail in conversion: an unreadable time, a number given as a string, and an
    // element that is not an object. A bad record must not stop the ones after it, so the good one
    // stands last.
    const auto nights = sleepJson(R"([
        {"sleepStartTimestampGMT": "2024-01-14T22:30:00.0"},
        {"calendarDate": "2024-01-14"},
        {"calendarDate": "2024-01-14", "sleepStartTimestampGMT": "late"},
        {"calendarDate": "2024-01-14", "sleepStartTimestampGMT": "2024-01-14T22:30:00.0",
         "deepSleepSeconds": "3600"},
        3,
        {"calendarDate": "2024-01-15", "sleepStartTimestampGMT": "2024-01-15T22:30:00.0"}
    ])",
        log);
    ASSERT_TRUE(nights.has_value());
    ASSERT_EQ(nights->size(), 1u);
    EXPECT_EQ(nights->front()["calendarDate"], Value("2024-01-15"));
    EXPECT_EQ(log.count(Logger::Level::Warning,
                  QStringLiteral("Missing required sleep data fields, skipping record")),
        2);
    EXPECT_EQ(
        log.count(Logger::Level::Warning, QStringLiteral("Failed to transform sleep record")), 3);

    // A separate logger, so that the message found can only come from this call.
    test::RecordingLogger empty;
    EXPECT_EQ(sleepJson("[]", empty), std::nullopt);
    EXPECT_TRUE(empty.contains(QStringLiteral("Sleep data file is empty")));
    // An object instead of a list, text that is not JSON, and a list whose single record is
    // skipped. The last shows that a file without a usable night gives an empty optional, not an
    // empty vector.
    for (const char *bad : {"{}", "nope", R"([{"calendarDate": "2024-01-14"}])"}) {
        test::RecordingLogger quiet;
        EXPECT_EQ(sleepJson(bad, quiet), std::nullopt) << bad;
    }
}

// A night of eight hours, 23:00 to 07:00, that crosses midnight and belongs to the date it starts
// on. Fields not set here, such as the REM duration, hrvMin and the scores, are left so on purpose
// of the checks on absent values.
ParsedSleep night()
{
    ParsedSleep s;
    s.id = QStringLiteral("garmin_sleep_2024-03-08_23_0");
    s.date = local("2024-03-08T00:00:00");
    s.startTime = local("2024-03-08T23:00:00");
    s.endTime = local("2024-03-09T07:00:00");
    s.duration = Duration::seconds(8 * 3600);
    s.deepSleepDuration = 3600;
    // The last phase begins 28799.6 s after the start and must round to the key "28800"; cutting
    // the fraction would give "28799".
    s.hypnogram = {{local("2024-03-08T23:00:00"), ParsedSleepPhase::light},
        {local("2024-03-09T01:00:00"), ParsedSleepPhase::deep},
        {local("2024-03-09T02:00:00"), ParsedSleepPhase::rem},
        {local("2024-03-09T06:59:59.600"), ParsedSleepPhase::awake}};
    // Offsets of -30 s, 89.5 s and 1000.4 s: one sample before the start, one exact half and one
    // that rounds down.
    s.hrSamples
        = {{local("2024-03-08T22:59:30"), 60}, {s.startTime.add(Duration::milliseconds(89500)), 55},
            {s.startTime.add(Duration::milliseconds(1000400)), 50}};
    // A measured zero must come out as 0, while the unset hrvMin comes out as null.
    s.hrvAverage = 0;
    s.stressMin = 5;
    // An exact half again: the converted average is the whole number 24.
    s.averageStressDuringSleep = 23.5;
    s.device = ParsedDevice {"1", "3113", "42", "watch"};
    return s;
}

TEST(GarminSleepFit, ConvertsAParsedNight)
{
    const ValueMap m = convertParsedSleepToMap(night());
    EXPECT_EQ(m["summaryId"], Value("garmin_sleep_2024-03-08_23_0"));
    EXPECT_EQ(m["calendarDate"], Value("2024-03-08"));
    EXPECT_EQ(m["startTimeInSeconds"], Value(localMs("2024-03-08T23:00:00") / 1000));
    EXPECT_EQ(m["startTimeOffsetInSeconds"], Value(7200)); // Helsinki in winter
    EXPECT_EQ(m["durationInSeconds"], Value(28800));
    EXPECT_EQ(m["deepSleepDurationInSeconds"], Value(3600));
    // An unset sleep duration becomes 0, unlike the unset HRV and stress values, which become
    // null.
    EXPECT_EQ(m["remSleepInSeconds"], Value(0));
    EXPECT_EQ(m["validation"], Value("FIT"));
    // Offsets in whole seconds from the start, halves away from zero, in numeric order.
    EXPECT_EQ(m["heartRateSamples"], Value(ValueMap {{"-30", 60}, {"90", 55}, {"1000", 50}}));
    EXPECT_EQ(m["sleepLevelsMap"],
        Value(ValueMap {{"0", "light"}, {"7200", "deep"}, {"10800", "rem"}, {"28800", "awake"}}));
    EXPECT_EQ(m["hrvAverage"], Value(0));
    EXPECT_EQ(m["hrvMin"], Value());
    EXPECT_EQ(m["hrvSamples"], Value());
    EXPECT_EQ(m["stressAverage"], Value(24));
    EXPECT_EQ(m["stressMin"], Value(5));
    EXPECT_EQ(m["timeOffsetSleepRespiration"], Value());
    EXPECT_EQ(m["overallSleepScore"], Value());
    EXPECT_EQ(m["sleepScores"], Value());
    EXPECT_EQ(m["deviceProduct"], Value("3113"));
    EXPECT_EQ(m["deviceType"], Value("watch"));

    ParsedSleep scored = night();
    // Without an id the converter builds one from a fixed prefix and the calendar date, so the
    // "_23_0" ending is gone.
    scored.id.clear();
    scored.overallSleepScore = 79;
    scored.remSleepScore = 40;
    scored.deepSleepScore = 39;
    const ValueMap s = convertParsedSleepToMap(scored);
    EXPECT_EQ(s["summaryId"], Value("garmin_sleep_2024-03-08"));
    // A FIT night carries no feedback text here, so the qualifier is the grade of the number: 79
    // is GOOD.
    EXPECT_EQ(s["overallSleepScore"], Value(ValueMap {{"value", 79}, {"qualifierKey", "GOOD"}}));
    // Scores that are not set get no entry. 40 and 39 lie on either side of the edge between FAIR
    // and POOR.
    EXPECT_EQ(s["sleepScores"],
        Value(ValueMap {{"remPercentage", ValueMap {{"qualifierKey", "FAIR"}}},
            {"deepPercentage", ValueMap {{"qualifierKey", "POOR"}}}}));
}

TEST(GarminSleepFit, ReadsAFitFileOrGivesNothing)
{
    test::WellnessFile file;
    // Level 1 counts as light and runs from 23:00 to 01:00, hence 7200 s. Level 0 is awake and
    // starts at 06:00, seven hours after the first level, hence the key "25200".
    file.level(localMs("2024-03-08T23:00:00"), 1)
        .level(localMs("2024-03-09T01:00:00"), 2)
        .level(localMs("2024-03-09T06:00:00"), 0);
    test::RecordingLogger log;
    const auto m = parseSleepDataFromFit(MemoryGarminFile(file.bytes(), "/e/sleep.fit"), log);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ((*m)["calendarDate"], Value("2024-03-08"));
    EXPECT_EQ((*m)["lightSleepDurationInSeconds"], Value(7200));
    EXPECT_EQ((*m)["sleepLevelsMap"]["25200"], Value("awake"));

    // A well-formed FIT file without sleep levels and bytes that are no FIT file at all end the
    // same way, with an empty optional.
    test::WellnessFile monitoringOnly;
    monitoringOnly.monitoring(localMs("2024-03-08T10:00:00"), 60);
    EXPECT_EQ(parseSleepDataFromFit(MemoryGarminFile(monitoringOnly.bytes()), log), std::nullopt);
    EXPECT_EQ(parseSleepDataFromFit(MemoryGarminFile("not a fit file"), log), std::nullopt);
}

TEST(GarminMonitoringFit, ConvertsAParsedDay)
{
    ParsedDailyActivity day;
    day.date = local("2024-03-08T00:00:00");
    day.steps = 5000;
    day.distanceInMeters = 3500.5;
    // A negative heart rate must be raised to 0 in the map, while 150 passes unchanged.
    day.minHeartRateInBeatsPerMinute = -1;
    day.maxHeartRateInBeatsPerMinute = 150;
    const ValueMap empty = convertParsedDailyActivityToMap(day);
    EXPECT_EQ(empty["summaryId"], Value("garmin_activity_2024-03-08"));
    EXPECT_EQ(empty["activityType"], Value("DAILY_FIT"));
    // The series is text, not a nested map. Without samples it is "{}", with samples a list of
    // pairs; the merge has to treat "{}" as empty for that reason.
    EXPECT_EQ(empty["timeOffsetHeartRateSamples"], Value("{}"));
    EXPECT_EQ(empty["fitMetadata"], Value(ValueMap {{"activityClassSamples", Value()}}));
    EXPECT_EQ(empty["minHeartRateInBeatsPerMinute"], Value(0));
    EXPECT_EQ(empty["maxHeartRateInBeatsPerMinute"], Value(150));
    EXPECT_EQ(empty["distanceInMeters"], Value(3500.5));
    EXPECT_EQ(empty["stressQualifier"], Value("fit_parsed"));
    // The set of keys does not shrink when values are missing: this day sets five fields and still
    // yields 31 keys.
    EXPECT_EQ(empty.size(), 31);

    day.summaryId = QStringLiteral("garmin_activity_x");
    // Offsets count from local midnight and are rounded, so 29.6 s becomes 30. The sample of the
    // next day is neither dropped nor wrapped: 86400 + 10 = 86410.
    day.hrSamples = {{local("2024-03-08T00:00:29.600"), 58}, {local("2024-03-08T00:01:00"), 61},
        {local("2024-03-09T00:00:10"), 70}};
    // Given latest first; the keys are seconds since midnight, 10:00 being 36000 and 01:00 being
    // 3600.
    day.activityClassSamples
        = {{local("2024-03-08T10:00:00"), 2}, {local("2024-03-08T01:00:00"), 1}};
    const ValueMap m = convertParsedDailyActivityToMap(day);
    EXPECT_EQ(m["summaryId"], Value("garmin_activity_x"));
    EXPECT_EQ(m["timeOffsetHeartRateSamples"], Value("[[30,58],[60,61],[86410,70]]"));
    EXPECT_EQ(
        m["fitMetadata"]["activityClassSamples"], Value(ValueMap {{"3600", 1}, {"36000", 2}}));

    // A day of a clock change still lasts 86400 s and starts at local midnight.
    ParsedDailyActivity spring;
    // Clocks go forward in the early hours of this date, so the day really has 23 hours;
    // subtracting one midnight from the next would give 82800. The offset is the winter one, in
    // force at midnight.
    spring.date = local("2024-03-31T00:00:00");
    const ValueMap d = convertParsedDailyActivityToMap(spring);
    EXPECT_EQ(d["durationInSeconds"], Value(86400));
    EXPECT_EQ(d["startTimeInSeconds"], Value(localMs("2024-03-31T00:00:00") / 1000));
    EXPECT_EQ(d["startTimeOffsetInSeconds"], Value(7200));

    test::WellnessFile file;
    // The heart rate is taken at 09:01, which is 9 * 3600 + 60 = 32460 s after local midnight.
    file.add(test::monitoringInterval(
                 localMs("2024-03-08T09:00:00"), {{3, FitValue(int64_t(1200))}}))
        .monitoring(localMs("2024-03-08T09:01:00"), 72);
    test::RecordingLogger log;
    const auto parsed = parseDailyActivityFromFit(MemoryGarminFile(file.bytes()), log);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ((*parsed)["calendarDate"], Value("2024-03-08"));
    EXPECT_EQ((*parsed)["timeOffsetHeartRateSamples"], Value("[[32460,72]]"));
    EXPECT_EQ(parseDailyActivityFromFit(MemoryGarminFile(""), log), std::nullopt);
}

// The JSON side of the merge. Its zeros, its empty levels map and its null are gaps for the FIT
// side to fill where it can; its other values must win.
ValueMap jsonNight()
{
    return ValueMap {{"summaryId", "garmin_sleep_2024-03-08"}, {"calendarDate", "2024-03-08"},
        {"startTimeInSeconds", 1000}, {"durationInSeconds", 28800}, {"startTimeOffsetInSeconds", 0},
        {"deepSleepDurationInSeconds", 0}, {"lightSleepDurationInSeconds", 3600},
        {"sleepLevelsMap", ValueMap {}}, {"validation", "AUTO"}, {"timeOffsetSleepSpo2", Value()},
        {"overallSleepScore", ValueMap {{"value", 81}, {"qualifierKey", "POSITIVE"}}},
        {"sleepScores", ValueMap {{"totalDuration", ValueMap {{"qualifierKey", "GOOD"}}}}}};
}

// The FIT side of the same night. It starts 60 s later than the JSON night, so offset-keyed
// samples must be moved, and it differs in the shared durations and scores to show which side was
// taken.
ValueMap fitNight()
{
    return ValueMap {{"summaryId", "garmin_sleep_2024-03-08_23_0"}, {"calendarDate", "2024-03-08"},
        {"startTimeInSeconds", 1060}, {"startTimeOffsetInSeconds", -18000},
        {"durationInSeconds", 28000}, {"deepSleepDurationInSeconds", 1200},
        {"lightSleepDurationInSeconds", 1200},
        {"sleepLevelsMap", ValueMap {{"0", "light"}, {"60", "deep"}}}, {"validation", "FIT"},
        {"hrvAverage", 45}, {"stressAverage", 20},
        {"heartRateSamples", ValueMap {{"-30", 60}, {"0", 58}}},
        {"overallSleepScore", ValueMap {{"value", 70}, {"qualifierKey", "GOOD"}}},
        {"sleepScores",
            ValueMap {{"totalDuration", ValueMap {{"qualifierKey", "POOR"}}},
                {"stress", ValueMap {{"qualifierKey", "FAIR"}}}}},
        {"deviceManufacturer", "1"}};
}

TEST(GarminPerDayMerge, NightsKeepTheJsonValuesAndTakeTheFitOnes)
{
    // The order of the arguments matters: JSON first, FIT second.
    const auto merged = GarminDataMerger::mergeSleepData(jsonNight(), fitNight());
    ASSERT_TRUE(merged.has_value());
    const ValueMap &m = *merged;
    // Sample keys move by 1060 - 1000 = 60 s, so "-30" becomes "30" and "60" becomes "120". The
    // overall score is taken whole from the JSON side, whereas sleepScores is joined entry by
    // entry: totalDuration stays GOOD and stress comes from the FIT night.
    const std::pair<const char *, Value> expected[] = {
        {"summaryId", "garmin_sleep_2024-03-08"},
        {"validation", "AUTO"},
        {"startTimeInSeconds", 1000},
        {"durationInSeconds", 28800},
        {"deepSleepDurationInSeconds", 1200}, // 0 is taken for missing
        {"lightSleepDurationInSeconds", 3600},
        // The JSON road's 0 is no offset; the FIT night's stands, also west of UTC.
        {"startTimeOffsetInSeconds", -18000},
        {"hrvAverage", 45},
        {"stressAverage", 20},
        {"hrvMin", Value()},
        {"remSleepInSeconds", Value()},
        // The FIT night's samples moved onto the merged night's start, 60 s earlier.
        {"sleepLevelsMap", ValueMap {{"60", "light"}, {"120", "deep"}}},
        {"heartRateSamples", ValueMap {{"30", 60}, {"60", 58}}},
        {"timeOffsetSleepSpo2", Value()},
        {"overallSleepScore", ValueMap {{"value", 81}, {"qualifierKey", "POSITIVE"}}},
        {"sleepScores",
            ValueMap {{"totalDuration", ValueMap {{"qualifierKey", "GOOD"}}},
                {"stress", ValueMap {{"qualifierKey", "FAIR"}}}}},
        {"deviceManufacturer", "1"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(m[key], value) << key << " = " << m[key].toDisplayString().toStdString();
    // Comparing with null does not prove that a key exists, so presence is checked on its own.
    // Several of these keys, such as totalNapDurationInSeconds, are in neither input.
    for (const char *counter : {"startTimeInSeconds", "startTimeOffsetInSeconds",
             "durationInSeconds", "totalNapDurationInSeconds", "unmeasurableSleepInSeconds",
             "awakeDurationInSeconds", "hrvMin", "hrvMax", "stressMin", "stressMax"})
        EXPECT_TRUE(m.contains(QString::fromLatin1(counter))) << counter;

    // An offset east of UTC, or equal starts, change nothing else.
    ValueMap east = fitNight();
    // Replaces the fixture's values. With both starts at 1000 the shift is zero and the level keys
    // keep their numbers.
    east.insert("startTimeOffsetInSeconds", 7200);
    east.insert("startTimeInSeconds", 1000);
    const auto e = GarminDataMerger::mergeSleepData(jsonNight(), east);
    EXPECT_EQ((*e)["startTimeOffsetInSeconds"], Value(7200));
    EXPECT_EQ((*e)["sleepLevelsMap"], Value(ValueMap {{"0", "light"}, {"60", "deep"}}));

    // One side alone is copied as it is; none gives nothing.
    EXPECT_EQ(GarminDataMerger::mergeSleepData(jsonNight(), std::nullopt), jsonNight());
    // The copy skips the merge rules: equality with the input means that not even the null
    // counters of a two-sided merge are added.
    EXPECT_EQ(GarminDataMerger::mergeSleepData(std::nullopt, fitNight()), fitNight());
    EXPECT_EQ(GarminDataMerger::mergeSleepData(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(GarminDataMerger::mergeDailyActivityData(std::nullopt, std::nullopt), std::nullopt);
}

TEST(GarminPerDayMerge, DaysPreferTheWellnessValuesAndTheFitSeries)
{
    // The zero heart rate, the zero offset, the "{}" series and the empty qualifier act as gaps,
    // while steps is filled on both sides to show that this one wins.
    const ValueMap wellness {{"summaryId", "garmin_uds_2024-03-08"}, {"calendarDate", "2024-03-08"},
        {"activityType", "DAILY_UDS"}, {"steps", 9000}, {"averageHeartRateInBeatsPerMinute", 0},
        {"startTimeOffsetInSeconds", 0}, {"timeOffsetHeartRateSamples", "{}"},
        {"stressQualifier", ""}, {"uuid", "u"}};
    const ValueMap fit {{"summaryId", "garmin_activity_2024-03-08"}, {"activityType", "DAILY_FIT"},
        {"steps", 8000}, {"averageHeartRateInBeatsPerMinute", 62},
        {"startTimeOffsetInSeconds", 7200}, {"timeOffsetHeartRateSamples", "[[0,58]]"},
        {"stressQualifier", "fit_parsed"},
        {"fitMetadata", ValueMap {{"activityClassSamples", Value()}}}};
    const auto merged = GarminDataMerger::mergeDailyActivityData(wellness, fit);
    ASSERT_TRUE(merged.has_value());
    const std::pair<const char *, Value> expected[] = {
        {"summaryId", "garmin_uds_2024-03-08"},
        {"calendarDate", "2024-03-08"},
        {"activityType", "DAILY_UDS"},
        {"steps", 9000},
        {"averageHeartRateInBeatsPerMinute", 62},
        {"startTimeOffsetInSeconds", 7200},
        {"timeOffsetHeartRateSamples", "[[0,58]]"},
        {"stressQualifier", "fit_parsed"},
        {"uuid", "u"},
        {"fitMetadata", ValueMap {{"activityClassSamples", Value()}}},
        {"mediumStressDurationInSeconds", Value()},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ((*merged)[key], value) << key;
    // The inputs share ten distinct keys between them, so the merged day also carries keys that
    // neither side supplied.
    EXPECT_EQ(merged->size(), 32);
}

TEST(GarminPerDayMerge, ValueRules)
{
    using namespace GarminDataMerger;
    const Value none;
    // The prefer functions keep the first value unless it counts as empty. A counter of 0 gives
    // way to 1200 but not to -5, and "x" stays although it is no number. A string must be text and
    // not empty, so 3 gives way to "b". A series of "{}" or "[]" gives way to one with samples,
    // and two nulls end as "{}". mergeStringKeyedMap works the other way round: on a shared key
    // the second map wins, so swapping its arguments changes the result.
    struct Case
    {
        // The rule is already applied while the table is being initialised; the loop below merely
        // compares.
        Value got;
        Value expected;
    } cases[] = {
        {preferCounter(0, 1200), 1200},
        {preferCounter(0.0, 1200), 1200},
        {preferCounter(3600, 1200), 3600},
        {preferCounter(0, 0), 0},
        {preferCounter(0, -5), 0},
        {preferCounter(none, 1200), 1200},
        {preferCounter(none, none), none},
        {preferCounter("x", 5), "x"},
        {preferString("", "b"), "b"},
        {preferString(3, "b"), "b"},
        {preferString("a", "b"), "a"},
        {preferString("", none), none},
        {preferMap(ValueMap {}, ValueMap {{"a", 1}}), ValueMap {{"a", 1}}},
        {preferMap(ValueMap {}, none), ValueMap {}},
        {preferMap(none, ValueMap {}), ValueMap {}},
        {preferTimeSeriesString("{}", "[[0,1]]"), "[[0,1]]"},
        {preferTimeSeriesString("[]", "[[0,1]]"), "[[0,1]]"},
        {preferTimeSeriesString("[]", "{}"), "[]"},
        {preferTimeSeriesString(none, none), "{}"},
        {preferTimeSeriesString(none, ValueList {}), "[]"},
        {preferTimeSeriesString("[[5,1]]", "[[0,1]]"), "[[5,1]]"},
        {mergeStringKeyedMap(ValueMap {{"a", 1}, {"b", 2}}, ValueMap {{"b", 3}, {"c", 4}}),
            ValueMap {{"a", 1}, {"b", 3}, {"c", 4}}},
        {mergeStringKeyedMap(none, 5), none},
        {mergeStringKeyedMap(5, ValueMap {{"c", 4}}), ValueMap {{"c", 4}}},
    };
    // The cases have no names, so the message gives the index, counted from 0 in table order.
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(cases[k].got, cases[k].expected)
            << k << ": " << cases[k].got.toDisplayString().toStdString();
}

} // namespace
} // namespace velmora
