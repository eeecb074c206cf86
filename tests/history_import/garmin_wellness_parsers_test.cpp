/*
 * Feeds small JSON texts, held in memory, to the parsers of Garmin's daily summaries, heart rate
 * zones and power zones, and checks the values and the log messages that come back. Text is
 * wrapped in a MemoryGarminFile and handed to a parser with a RecordingLogger; the parser answers
 * with an optional, where an empty one means the file gave nothing usable. Most tests run a table
 * of cases, each with its own logger, so messages of one case can't satisfy another. The optional
 * is asserted before it is read, since a failed parse leaves nothing to dereference.
 */
#include "core/foundation/types/json.h"
#include "features/integrations/garmin/history_file_parsing/garmin_uds_parser.h"
#include "features/integrations/garmin/history_file_parsing/garmin_zone_parser.h"
#include "history_import/memory_garmin_file.h"
#include "support/recording_logger.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::MemoryGarminFile;

// Parses one text as a daily summary file. The caller keeps the logger, so it can look at the
// messages after the call. No path is passed here, yet the messages expected below name
// /export/file.json.
std::optional<std::vector<ValueMap>> uds(const char *json, test::RecordingLogger &log)
{
    return parseGarminUdsJsonData(MemoryGarminFile(QByteArray(json)), log);
}

// Pins the full shape of a parsed day: a date alone is enough for a record, and the keys the file
// lacks are still filled in, mostly with zeros.
TEST(GarminUdsParser, ADayWithOnlyItsDateTakesEveryDefault)
{
    test::RecordingLogger log;
    const auto days = uds(R"([{"calendarDate": "2024-03-08"}])", log);
    ASSERT_TRUE(days.has_value());
    ASSERT_EQ(days->size(), 1u);
    const ValueMap &d = days->front();
    // The table below checks only some of the keys, so this count is what notices a key added to
    // or lost from the rest.
    EXPECT_EQ(d.size(), 49);
    // The first and last keys show that the map keeps an order of its own: sorted by name,
    // activityType would come before summaryId.
    EXPECT_EQ(d.keys().first(), QStringLiteral("summaryId"));
    EXPECT_EQ(d.keys().last(), QStringLiteral("includesSleepPulseOx"));
    // Some defaults hang together: the summary id is built from the date, and the goal of 9000
    // seconds is the 150 minute goal times 60.
    const std::pair<const char *, Value> expected[] = {
        {"summaryId", "garmin_uds_2024-03-08"},
        {"calendarDate", "2024-03-08"},
        {"activityType", "DAILY_UDS"},
        {"steps", 0},
        {"distanceInMeters", 0.0},
        {"durationInSeconds", 86400},
        {"floorsClimbedGoal", 10},
        {"intensityDurationGoalInSeconds", 9000},
        {"userIntensityMinutesGoal", 150},
        {"startTimeInSeconds", 0},
        {"startTimeOffsetInSeconds", 0},
        {"averageStressLevel", 0},
        {"mediumStressDurationInSeconds", 0},
        {"averageHeartRateInBeatsPerMinute", 0},
        {"timeOffsetHeartRateSamples", "{}"},
        {"stressQualifier", "uds_parsed"},
        {"avgRespirationValue", 0.0},
        {"hydrationIntakeInMl", 0.0},
        {"uuid", ""},
        {"includesWellnessData", false},
        {"bodyBatteryData",
            R"({"chargedValue":0,"drainedValue":0,"bodyBatteryVersion":0.0,"statList":[]})"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(d[key], value) << key << " = " << d[key].toDisplayString().toStdString();
    // A missing device name leaves its key out altogether, unlike the uuid, which is present as an
    // empty text.
    EXPECT_FALSE(d.contains(QStringLiteral("deviceName")));
}

TEST(GarminUdsParser, ValuesOfOneDay)
{
    // Each case adds a fragment to a dated day and reads back one key. Steps and durations lose
    // their fraction (1000.7 gives 1000, 3600.9 gives 3600), while floors are rounded: 29.9 /
    // 3.048 is about 9.8 and gives 10, and 3.0 / 3.048 is about 0.98 and gives 1. Stress comes
    // from the aggregator typed exactly TOTAL, so the AWAKE entry before it is passed over and a
    // lower-case total leaves 0. A body battery entry that can't be read is left out of the list
    // whole, not half filled.
    struct Case
    {
        const char *day; // the day object's keys after calendarDate
        const char *key;
        // Start times are computed with DateTime rather than written as numbers, because a text
        // without a zone is read as local time and its seconds depend on where the test runs. The
        // same text ending in Z is read as UTC.
        Value expected;
    } cases[] = {
        {R"("totalSteps": 1000.7)", "steps", 1000},
        {R"("moderateIntensityMinutes": 10)", "moderateIntensityDurationInSeconds", 600},
        {R"("userIntensityMinutesGoal": 100)", "intensityDurationGoalInSeconds", 6000},
        {R"("userProfilePK": 42)", "userProfilePk", 42},
        {R"("hydration": {"valueInML": 1500})", "hydrationIntakeInMl", 1500.0},
        // Floors are given in metres, ten feet to the floor.
        {R"("floorsAscendedInMeters": 30.48)", "floorsClimbed", 10},
        {R"("floorsAscendedInMeters": 29.9)", "floorsClimbed", 10},
        {R"("floorsAscendedInMeters": 3.0)", "floorsClimbed", 1},
        // No average made of the extremes: 0 is unknown.
        {R"("minHeartRate": 50, "maxHeartRate": 151)", "averageHeartRateInBeatsPerMinute", 0},
        {R"("minHeartRate": 50, "maxHeartRate": 151)", "maxHeartRateInBeatsPerMinute", 151},
        {R"("allDayStress": {"aggregatorList": [{"type": "AWAKE", "averageStressLevel": 10},
            {"type": "TOTAL", "averageStressLevel": 31, "restDuration": 3600.9}]})",
            "averageStressLevel", 31},
        {R"("allDayStress": {"aggregatorList": [{"type": "TOTAL", "restDuration": 3600.9}]})",
            "restStressDurationInSeconds", 3600},
        {R"("allDayStress": {"aggregatorList": [{"type": "total", "averageStressLevel": 31}]})",
            "averageStressLevel", 0},
        {R"("wellnessStartTimeLocal": "2024-03-08T00:00:00.0")", "startTimeInSeconds",
            DateTime::local(2024, 3, 8).secondsSinceEpoch()},
        {R"("wellnessStartTimeLocal": "2024-03-08T00:00:00Z")", "startTimeInSeconds",
            DateTime::utc(2024, 3, 8).secondsSinceEpoch()},
        {R"("wellnessStartTimeLocal": "yesterday")", "startTimeInSeconds", 0},
        // A wrong type inside a sub-object keeps what was read before it.
        {R"("respiration": {"avgWakingRespirationValue": 15.5, "highestRespirationValue": "x",
            "lowestRespirationValue": 9})",
            "avgRespirationValue", 15.5},
        {R"("respiration": {"avgWakingRespirationValue": 15.5, "highestRespirationValue": "x",
            "lowestRespirationValue": 9})",
            "minRespirationValue", 0.0},
        {R"("bodyBattery": {"chargedValue": 40, "bodyBatteryVersion": 2, "bodyBatteryStatList":
            [{"bodyBatteryStatType": "HIGHEST", "statsValue": 90, "statTimestamp": "t"}, 3]})",
            "bodyBatteryData",
            R"({"chargedValue":40,"drainedValue":0,"bodyBatteryVersion":2.0,"statList":[{"type":"HIGHEST","value":90,"status":"","timestamp":"t"}]})"},
        {R"("bodyBattery": {"chargedValue": 40, "bodyBatteryStatList": [{"statsValue": "x"}]})",
            "bodyBatteryData",
            R"({"chargedValue":40,"drainedValue":0,"bodyBatteryVersion":0.0,"statList":[]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day);
        test::RecordingLogger log;
        // The fragment lands right after the date and its comma, so it must hold at least one key
        // and neither start nor end with a comma.
        const QByteArray json
            = QByteArray(R"([{"calendarDate": "2024-03-08", )") + c.day + QByteArray("}]");
        const auto days = uds(json.constData(), log);
        // This ends the whole test, not just the case, because front() below needs a parsed day.
        ASSERT_TRUE(days.has_value());
        EXPECT_EQ(days->front()[c.key], c.expected)
            << days->front()[c.key].toDisplayString().toStdString();
    }
}

// Separates three sizes of damage. A wrong type directly in the day, including a sub-object that
// is really a list, costs that day. A wrong type inside respiration costs only a warning, and the
// day stays. A file without one usable day gives no result at all.
TEST(GarminUdsParser, BadDaysAreDroppedAloneAndBadFilesGiveNothing)
{
    test::RecordingLogger log;
    const auto days = uds(R"([
        {"calendarDate": "2024-03-01", "totalSteps": "1000"},
        {"calendarDate": "2024-03-02", "allDayStress": []},
        {"calendarDate": "2024-03-03", "includesWellnessData": 1},
        {"totalSteps": 5},
        7,
        {"calendarDate": "2024-03-04", "totalSteps": 5},
        {"calendarDate": "2024-03-04", "totalSteps": 6},
        {"calendarDate": "2024-03-05", "respiration": {"lowestRespirationValue": true}}
    ])",
        log);
    ASSERT_TRUE(days.has_value());
    // Of the eight elements, three survive: both entries for March 4 and the one for March 5. The
    // size must be asserted before the indexing below.
    ASSERT_EQ(days->size(), 3u);
    // Days come out in file order, and two with the same date are both kept, not merged.
    EXPECT_EQ((*days)[0]["steps"], Value(5));
    EXPECT_EQ((*days)[1]["steps"], Value(6)); // the driver decides which one survives
    EXPECT_EQ((*days)[2]["calendarDate"], Value("2024-03-05"));
    // Five elements are dropped but these two messages add up to four, so not every dropped
    // element is reported by one of them.
    EXPECT_EQ(log.count(Logger::Level::Error, QStringLiteral("Failed to parse UDS record")), 3);
    EXPECT_EQ(
        log.count(Logger::Level::Warning, QStringLiteral("UDS record missing calendarDate")), 1);
    EXPECT_EQ(
        log.count(Logger::Level::Warning, QStringLiteral("Failed to parse respiration data")), 1);
    // The number in the message counts the days kept, not the elements in the file.
    EXPECT_TRUE(
        log.contains(QStringLiteral("Successfully parsed 3 UDS records from /export/file.json")));

    // The last two texts are valid JSON lists without a usable day. They too give nullopt rather
    // than an empty vector, so a caller can't take them for a successful import of nothing.
    for (const char *bad : {R"({"calendarDate": "2024-03-08"})", "not json", "[]", "[1, 2]"}) {
        test::RecordingLogger quiet;
        EXPECT_EQ(uds(bad, quiet), std::nullopt) << bad;
    }
    test::RecordingLogger errors;
    // The byte 0xFF can't occur in UTF-8 text, so this is unreadable as JSON even though its
    // brackets match.
    EXPECT_EQ(parseGarminUdsJsonData(MemoryGarminFile(QByteArray("[\xff]")), errors), std::nullopt);
    EXPECT_TRUE(
        errors.contains(QStringLiteral("Failed to parse UDS JSON file: /export/file.json")));
}

// Copies the bounds out of the zones, which are reached through pointers, so that a whole list can
// be compared by value in one check.
std::vector<std::pair<int64_t, int64_t>> boundsOf(const ZoneList<HeartRateZone> &zones)
{
    std::vector<std::pair<int64_t, int64_t>> bounds;
    for (const auto &z : zones)
        bounds.emplace_back(z->lowerBound, z->upperBound);
    return bounds;
}

TEST(GarminZoneFiles, HeartRateZonesFromTheFirstObject)
{
    using Bounds = std::vector<std::pair<int64_t, int64_t>>;
    // The file gives only floors, so a zone ends one beat below the next floor: zone 2 starts at
    // 120, hence zone 1 ends at 119. The last zone has no next floor and ends at the maximum heart
    // rate, 190.
    const Bounds standard {{0, 119}, {120, 139}, {140, 159}, {160, 174}, {175, 190}};
    // Empty bounds mean the parse must fail, and the log text then tells which failure it was. An
    // absent floor is reported as missing data, while a floor of the wrong type or with a
    // fraction, such as 120.5, is a parse failure. The case with two objects fails although the
    // second is complete, since the first one lacks zone5Floor.
    struct Case
    {
        const char *json;
        std::optional<Bounds> bounds;
        const char *log;
    } cases[] = {
        {R"([{"zone1Floor": 0, "zone2Floor": 120, "zone3Floor": 140, "zone4Floor": 160,
             "zone5Floor": 175, "maxHeartRateUsed": 190}])",
            standard, "Successfully parsed heart rate zones from /export/file.json: Max HR: 190"},
        // Whole numbers are whole numbers however they are written.
        {R"([{"zone1Floor": 0.0, "zone2Floor": 120.0, "zone3Floor": 140, "zone4Floor": 160,
             "zone5Floor": 175, "maxHeartRateUsed": 190.0}])",
            standard, "Max HR: 190"},
        {R"([{"zone1Floor": 0, "zone2Floor": 120.5, "zone3Floor": 140, "zone4Floor": 160,
             "zone5Floor": 175, "maxHeartRateUsed": 190}])",
            std::nullopt, "Failed to parse heart rate zones from /export/file.json"},
        {R"([{"zone1Floor": 0, "zone2Floor": 120, "zone3Floor": 140, "zone4Floor": 160,
             "maxHeartRateUsed": 190}, {"zone1Floor": 0, "zone2Floor": 120, "zone3Floor": 140,
             "zone4Floor": 160, "zone5Floor": 175, "maxHeartRateUsed": 190}])",
            std::nullopt, "Missing required heart rate zone data in file: /export/file.json"},
        {R"([{"zone1Floor": "0"}])", std::nullopt, "Failed to parse heart rate zones"},
        {R"([])", std::nullopt, "Heart rate zones file is empty"},
        {R"([3])", std::nullopt, "Failed to parse heart rate zones"},
        {R"({})", std::nullopt, "Failed to parse heart rate zones"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        test::RecordingLogger log;
        const auto result = parseGarminHeartRateZones(MemoryGarminFile(QByteArray(c.json)), log);
        // Checked before the early continue so that failing cases have their message tested too. A
        // part of the message is enough, as "Max HR: 190" shows.
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.log)));
        ASSERT_EQ(result.has_value(), c.bounds.has_value());
        if (!result)
            continue;
        EXPECT_EQ(boundsOf(result->zones), *c.bounds);
        // A fixed number works because the cases that succeed share the same maximum.
        EXPECT_EQ(result->maxHeartRate, 190);
        EXPECT_EQ(result->zones[0]->name, QStringLiteral("Zone 1"));
        EXPECT_EQ(result->zones[4]->color, 0xFFF44336u);
    }
}

// Builds one sport's JSON object. The FTP is inserted as raw JSON text, not as a number, so cases
// can choose between 250, 250.0 and 250.5.
QByteArray powerElement(const char *sport, const char *ftp, bool floors = true)
{
    QByteArray e
        = QByteArray(R"({"sport": ")") + sport + R"(", "functionalThresholdPower": )" + ftp;
    // Without floors the object still carries its sport and FTP, which lets a case show what the
    // parser keeps of such an element.
    if (floors)
        e += R"(, "zone1Floor": 0.0, "zone2Floor": 111.0, "zone3Floor": 151.0, "zone4Floor": 181,
                 "zone5Floor": 211.0, "zone6Floor": 241.0, "zone7Floor": 301.0)";
    return e + "}";
}

// Covers which sports get zones, which FTP stands for the file, and how watts are turned into
// percent.
TEST(GarminZoneFiles, PowerZonesBySportInPercentOfTheirFtp)
{
    // CYCLING's FTP is taken wherever it stands in the list, even when its floors are missing and
    // it gets no zones. Otherwise the first sport's is used: "Cycling" doesn't match, so RUNNING's
    // 300 wins, although the name still comes out in lower case. Missing floors drop one element,
    // but an FTP given as text fails the whole file, including the good element before it.
    struct Case
    {
        QByteArray json;
        std::vector<QString> sports;
        // Empty when the parse must give nothing; otherwise the whole number expected, so 250.5 in
        // the file comes out as 250.
        std::optional<int64_t> ftp;
    } cases[] = {
        {"[" + powerElement("RUNNING", "300.0") + "," + powerElement("CYCLING", "250.0") + "]",
            {"running", "cycling"}, 250},
        {"[" + powerElement("CYCLING", "250.0") + "," + powerElement("RUNNING", "300.0") + "]",
            {"cycling", "running"}, 250},
        {"[" + powerElement("RUNNING", "300.0") + "]", {"running"}, 300},
        {"[" + powerElement("CYCLING", "250.0", false) + "," + powerElement("RUNNING", "300.0")
                + "]",
            {"running"}, 250},
        {"[" + powerElement("RUNNING", "300.0") + "," + powerElement("Cycling", "250.0") + "]",
            {"running", "cycling"}, 300},
        {"[" + powerElement("CYCLING", "250.5") + "]", {"cycling"}, 250},
        {"[" + powerElement("CYCLING", "250") + "]", {"cycling"}, 250},
        {"[" + powerElement("CYCLING", "0") + "]", {}, std::nullopt},
        {R"([{"functionalThresholdPower": 250.0}])", {}, std::nullopt},
        {R"([{"sport": 3, "functionalThresholdPower": 250.0}])", {}, std::nullopt},
        {"[" + powerElement("CYCLING", "250.0") + R"(, {"sport": "RUNNING",
            "functionalThresholdPower": "300"}])",
            {}, std::nullopt},
        {"[]", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        test::RecordingLogger log;
        const auto result = parseGarminPowerZones(MemoryGarminFile(c.json), log);
        ASSERT_EQ(result.has_value(), c.ftp.has_value());
        if (!result)
            continue;
        EXPECT_EQ(result->ftp, *c.ftp);
        // The loop indexes both lists together, so their sizes must agree first. The order of the
        // sports is that of the file.
        ASSERT_EQ(result->zonesBySport.size(), c.sports.size());
        for (size_t k = 0; k < c.sports.size(); ++k) {
            EXPECT_EQ(result->zonesBySport[k].first, c.sports[k]);
            EXPECT_EQ(result->zonesBySport[k].second.size(), 7u);
        }
    }

    // The file's watts become percent of the sport's own FTP; zone 7 ends at 150 %.
    test::RecordingLogger log;
    const auto result = parseGarminPowerZones(
        MemoryGarminFile("[" + powerElement("CYCLING", "200.0") + "]"), log);
    ASSERT_TRUE(result.has_value());
    const ZoneList<PowerZone> &zones = result->zonesBySport[0].second;
    // With an FTP of 200, zone 2's floor of 111 W is 55.5 %. Zone 1 ends one watt lower, at 110 W,
    // which is 55 %; the one is taken off in watts, before the division.
    const std::pair<double, double> percent[] = {{0.0, 55.0}, {55.5, 75.0}, {75.5, 90.0},
        {90.5, 105.0}, {105.5, 120.0}, {120.5, 150.0}, {150.5, 150.0}};
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_DOUBLE_EQ(zones[k]->lowerBound, percent[k].first) << k;
        EXPECT_DOUBLE_EQ(zones[k]->upperBound, percent[k].second) << k;
        EXPECT_EQ(zones[k]->color, 0xFFFF9800u);
    }
    EXPECT_EQ(zones[0]->name, QStringLiteral("Z1 Active Recovery"));
    EXPECT_EQ(zones[6]->name, QStringLiteral("Z7 Neuromuscular"));
    // The message keeps the sport as the file spells it and the FTP with its decimal, whereas the
    // result holds a lower-case name and a whole number.
    EXPECT_TRUE(
        log.contains(QStringLiteral("Parsed power zones for CYCLING (FTP: 200.0): 7 zones")));
}

} // namespace
} // namespace velmora
