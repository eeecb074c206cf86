/*
 * Checks how one Polar exercise, given as JSON text, becomes a training session with one segment
 * and one lap, and which bad values are dropped, counted or refused. Text goes through json() into
 * parsePolarJsonSession, and a few tests call parseSampleSimple or parseHeartRateZones directly to
 * reach their skip counts. Two outcomes are kept apart throughout: an unreadable entry in the
 * samples, zones or route costs only itself, while a wrong value under a key of the exercise
 * itself fails the whole parse. Expected sample times are built with at(), which counts seconds
 * from the start time used by most fixtures.
 */
#include "core/foundation/types/json.h"
#include "features/import/polar/polar_exercise_parser.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A fixture that is not valid JSON is reported with its text. The check is an EXPECT because
// gtest's ASSERT macros cannot be used in a function that returns a value, so the caller goes on
// with an empty Value.
Value json(const char *text)
{
    Result<Value> parsed = parseJson(QByteArrayView(text));
    EXPECT_TRUE(parsed.isSuccess()) << text;
    return parsed.valueOr(Value());
}

// A morning ride as the exercise list delivers it.
constexpr const char *kFullExercise = R"({
  "id": "ex-1",
  "start_time": "2026-03-01T08:00:00Z",
  "start_time_utc_offset": 120,
  "duration": "PT1H0M30.5S",
  "sport": "CYCLING",
  "detailed_sport_info": "ROAD_BIKING",
  "distance": 30500,
  "calories": 812,
  "heart_rate": {"average": 141, "maximum": 178},
  "heart_rate_zones": [
    {"index": 1, "lower-limit": 90, "in_zone": "PT10M"},
    {"index": 2, "in_zone": "PT30M"},
    {"index": 3, "in_zone": "PT20M"},
    {"index": 4, "in_zone": null},
    {"index": 0, "in_zone": "PT0S"}
  ],
  "samples": [
    {"sample_type": 0, "recording_rate": 1, "data": "120,121.9,122"},
    {"sample_type": "1", "recording_rate": 1, "data": "25.2,26.4"},
    {"sample_type": 2, "data": "88,90"},
    {"sample_type": 3, "recording_rate": 2, "data": "12.5,13.0"},
    {"sample_type": 4, "data": "210,230"},
    {"sample_type": 10, "data": "0,7.5"},
    {"sample_type": 11, "recording_rate": 0, "data": "800,810"}
  ],
  "route": [
    {"latitude": 60.17, "longitude": 24.94, "time": "PT0S"},
    {"latitude": 60.18, "longitude": 24.95, "time": "PT1S"}
  ],
  "device": "Polar Vantage V3",
  "device_id": "A1B2C3",
  "training_load_pro": {
    "cardio-load": 85, "muscle-load": 12.5, "perceived-load": 40,
    "cardio-load-interpretation": "MEDIUM", "muscle-load-interpretation": "LOW",
    "perceived-load-interpretation": "HIGH", "user-rpe": "HARD"
  },
  "protein_percentage": 10, "fat_percentage": 40, "carbohydrate_percentage": 50,
  "running-index": 55
})";

// Takes seconds after 2026-03-01 08:00 UTC, the start time in most fixtures, so at(5) is 08:00:05.
// A fixture with another start time needs its own base, as the route test has.
DateTime at(int64_t offsetSec)
{
    return DateTime::utc(2026, 3, 1, 8).add(Duration::seconds(offsetSec));
}

TEST(PolarExerciseParser, FullExerciseBecomesOneSessionWithOneSegmentAndOneLap)
{
    PolarExerciseSkips skips;
    Result<TrainingSession> parsed = parsePolarJsonSession(json(kFullExercise), &skips);
    ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
    const TrainingSession &s = parsed.value();
    // Two odd entries in the fixture must not count as skips: zone 4 with a null time, and sample
    // type 11 with recording rate 0. The rate would be refused for a type that is read, as the
    // speed with rate 0 in a later test shows.
    EXPECT_FALSE(skips.any());

    // PT1H0M30.5S is 3600 s + 30.5 s = 3630.5 s, so the fraction of a second has to survive into
    // the duration and the end time.
    const Duration length = Duration::milliseconds(3630500);
    EXPECT_EQ(s.id, QStringLiteral("ex-1"));
    EXPECT_EQ(s.integration, QStringLiteral("polar"));
    EXPECT_EQ(s.type, QStringLiteral("ROAD_BIKING")); // stored as delivered
    // The offset of 120 is carried in its own field and does not move the start, which stays at
    // 08:00 UTC.
    EXPECT_EQ(s.startTime, at(0));
    EXPECT_EQ(s.date, at(0));
    EXPECT_EQ(s.duration, length);
    EXPECT_EQ(s.endTime, at(0).add(length));
    EXPECT_EQ(s.startTimeUtcOffset, 120);
    EXPECT_DOUBLE_EQ(s.totalDistance, 30500.0);
    EXPECT_EQ(s.caloriesTotal, 812);
    EXPECT_EQ(s.hrAverage, 141);
    EXPECT_EQ(s.hrMax, 178);
    EXPECT_EQ(s.deviceId, std::optional<QString>(QStringLiteral("A1B2C3")));
    ASSERT_TRUE(s.device.has_value());
    EXPECT_EQ(*s.device,
        Device(std::nullopt, QStringLiteral("A1B2C3"), std::nullopt, QStringLiteral("Polar"),
            QStringLiteral("Polar Vantage V3"), QStringLiteral("Polar Vantage V3")));
    EXPECT_EQ(s.polarCardioLoad, std::optional<double>(85.0));
    EXPECT_EQ(s.polarMuscleLoad, std::optional<double>(12.5));
    EXPECT_EQ(s.polarPerceivedLoad, std::optional<double>(40.0));
    EXPECT_EQ(s.polarCardioLoadInterpretation, std::optional<QString>(QStringLiteral("MEDIUM")));
    EXPECT_EQ(s.polarPerceivedLoadInterpretation, std::optional<QString>(QStringLiteral("HIGH")));
    EXPECT_EQ(s.userRpe, std::optional<QString>(QStringLiteral("HARD")));
    EXPECT_EQ(s.proteinPercentage, std::optional<int64_t>(10));
    EXPECT_EQ(s.carbsPercentage, std::optional<int64_t>(50));
    EXPECT_EQ(s.runningIndex, std::optional<int64_t>(55));
    // The session holds zone times as whole seconds: PT10M is 600, PT30M is 1800 and PT20M is
    // 1200.
    EXPECT_EQ(s.hrZone1, std::optional<int64_t>(600));
    EXPECT_EQ(s.hrZone2, std::optional<int64_t>(1800));
    EXPECT_EQ(s.hrZone3, std::optional<int64_t>(1200));
    EXPECT_EQ(s.hrZone4, std::nullopt); // its time in zone was null
    // The fixture has no entry with index 5. Its entry with index 0 reaches the lap's zone map but
    // none of the numbered session fields.
    EXPECT_EQ(s.hrZone5, std::nullopt);
    EXPECT_FALSE(s.sessionDevices.has_value());

    ASSERT_EQ(s.sessions.size(), 1u);
    const TrainingSubSession &segment = s.sessions[0];
    // The exercise has a single id, which the session, the segment and the lap all share, and
    // which also fills the references to their parents.
    EXPECT_EQ(segment.id, QStringLiteral("ex-1"));
    EXPECT_EQ(segment.sessionId, QStringLiteral("ex-1"));
    EXPECT_EQ(segment.type, QStringLiteral("ROAD_BIKING"));
    EXPECT_EQ(segment.startTime, at(0));
    EXPECT_EQ(segment.endTime, s.endTime);
    EXPECT_EQ(segment.caloriesTotal, 812);
    EXPECT_EQ(segment.hrMax, 178);

    ASSERT_EQ(segment.laps.size(), 1u);
    const Lap &lap = segment.laps[0];
    EXPECT_EQ(lap.id, QStringLiteral("ex-1"));
    EXPECT_EQ(lap.subSessionId, QStringLiteral("ex-1"));
    EXPECT_EQ(lap.sessionId, QStringLiteral("ex-1"));
    // The lap takes the plain sport, while the session and the segment take the detailed one.
    EXPECT_EQ(lap.type, QStringLiteral("CYCLING"));
    EXPECT_EQ(lap.duration, length);
    EXPECT_DOUBLE_EQ(lap.totalDistance, 30500.0);
    EXPECT_EQ(lap.hrAverage, 141);

    // Zones keep the order in which they were delivered, so zone_0 comes last. The null time
    // leaves zone_4 out, whereas the zero time of zone_0 is a real value and stays.
    const ZoneMap<Duration> zones
        = {{"zone_1", Duration::minutes(10)}, {"zone_2", Duration::minutes(30)},
            {"zone_3", Duration::minutes(20)}, {"zone_0", Duration()}};
    EXPECT_EQ(lap.hrDurationInZones, zones);
    // Shares are taken of the 60 minutes in all zones together: 10/60 gives 16.67 %, 30/60 gives
    // 50 % and zone_0 gives 0 %. Position 3 is zone_0, as the order follows the durations.
    ASSERT_EQ(lap.hrPercentageInZones.size(), 4u);
    EXPECT_EQ(lap.hrPercentageInZones[0].first, QStringLiteral("zone_1"));
    EXPECT_NEAR(lap.hrPercentageInZones[0].second, 100.0 / 6, 1e-9);
    EXPECT_NEAR(lap.hrPercentageInZones[1].second, 50.0, 1e-9);
    EXPECT_DOUBLE_EQ(lap.hrPercentageInZones[3].second, 0.0);

    // Heart rates are whole numbers and the fraction is cut off, not rounded: 121.9 becomes 121.
    EXPECT_EQ(lap.hrSamples, (SampleMap<int64_t> {{at(0), 120}, {at(1), 121}, {at(2), 122}}));
    // Speeds come as km/h and stay so.
    EXPECT_EQ(lap.speedSamples, (SampleMap<double> {{at(0), 25.2}, {at(1), 26.4}}));
    // This sample object names no recording rate, so its values are placed one second apart.
    EXPECT_EQ(lap.cadenceSamples, (SampleMap<double> {{at(0), 88.0}, {at(1), 90.0}}));
    // The recording rate is the number of seconds between values: with 2, the second altitude
    // belongs to 08:00:02.
    EXPECT_EQ(lap.altitudeSamples, (SampleMap<double> {{at(0), 12.5}, {at(2), 13.0}}));
    EXPECT_EQ(lap.powerSamples, (SampleMap<double> {{at(0), 210.0}, {at(1), 230.0}}));
    EXPECT_EQ(lap.distanceSamples, (SampleMap<double> {{at(0), 0.0}, {at(1), 7.5}}));
    EXPECT_EQ(lap.positionSamples,
        (SampleMap<GeoPosition> {
            {at(0), GeoPosition {60.17, 24.94}}, {at(1), GeoPosition {60.18, 24.95}}}));
    EXPECT_TRUE(lap.stepSamples.empty());
}

// A value's time comes from its position in the list, so one that cannot be read must still use up
// its place. In "1,,3" the 3 stays at second 2; closing the gap would move every later value to a
// wrong time.
TEST(PolarExerciseParser, SampleValuesThatDoNotParseLeaveGapsNotZeros)
{
    struct Case
    {
        const char *sample;
        SampleMap<double> expected;
        // Counts only text that is there but is not a finite decimal number. Empty or blank places
        // leave a gap without being counted, so a trailing comma is no error.
        int skippedValues;
    };
    // In the first case the rate is 5: 100 lands at 0 s, " 101" is trimmed and lands at 5 s, and x
    // would be at 10 s but is counted instead. In the case with nan, both infinities and the
    // overflowing 1e999, four values are counted and 7 keeps its place at 4 s. Hexadecimal text is
    // refused, while an exponent is read, so 1.5e1 is 15.
    const Case cases[] = {
        {R"({"recording_rate": 5, "data": "100, 101,x"})", {{at(0), 100.0}, {at(5), 101.0}}, 1},
        {R"({"data": "1,,3"})", {{at(0), 1.0}, {at(2), 3.0}}, 0},
        {R"({"data": "1,2,"})", {{at(0), 1.0}, {at(1), 2.0}}, 0},
        {R"({"data": ""})", {}, 0},
        {R"({"data": " , "})", {}, 0},
        {R"({"data": "nan,inf,-inf,1e999,7"})", {{at(4), 7.0}}, 4},
        {R"({"data": "0x10,1.5e1,-2"})", {{at(1), 15.0}, {at(2), -2.0}}, 1},
        {R"({"recording_rate": null, "data": "4"})", {{at(0), 4.0}}, 0},
    };
    for (const auto &c : cases) {
        int skipped = 0;
        Result<SampleMap<double>> values
            = parseSampleSimple(json(c.sample).toMap(), at(0), &skipped);
        ASSERT_TRUE(values.isSuccess()) << c.sample;
        EXPECT_EQ(values.value(), c.expected) << c.sample;
        EXPECT_EQ(skipped, c.skippedValues) << c.sample;
    }
}

// A rate must be a whole JSON number above zero, and 86401 is already too large. Text such as "1"
// is not converted. Only a null or absent rate falls back to one second; data has no fallback and
// must be text.
TEST(PolarExerciseParser, SampleObjectWithoutUsableDataOrRateIsRefused)
{
    for (const char *sample : {R"({"recording_rate": 0, "data": "1"})",
             R"({"recording_rate": -1, "data": "1"})", R"({"recording_rate": 1.5, "data": "1"})",
             R"({"recording_rate": "1", "data": "1"})", R"({"recording_rate": 86401, "data": "1"})",
             R"({"data": 5})", R"({"recording_rate": 1})"}) {
        Result<SampleMap<double>> values = parseSampleSimple(json(sample).toMap(), at(0));
        EXPECT_TRUE(values.isFailure()) << sample;
    }
}

// The argument is pasted in as raw JSON, so it has to be a complete value. A mistake in it shows
// up only when json() parses the result.
QByteArray withSamples(const char *samples)
{
    return QByteArray(
               R"({"id": "s", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": )")
        + samples + "}";
}

// The type may be a number or text, but 10.0 matches nothing: otherwise its 9 would have replaced
// the distances. Objects with an unused type, with no type, or that are not objects at all are
// passed over without being counted.
TEST(PolarExerciseParser, SampleTypesPickTheirSeriesAndTheLaterObjectOfATypeWins)
{
    PolarExerciseSkips skips;
    // The pointer from constData() belongs to a temporary byte array, which lives until this whole
    // statement ends and so outlasts the parse. Keeping the pointer in a variable first would
    // leave it dangling.
    Result<TrainingSession> parsed = parsePolarJsonSession(json(withSamples(R"([
        {"sample_type": "0", "recording_rate": 5, "data": "100, 101.7,x,-3.9"},
        {"sample_type": 10, "data": "1"},
        {"sample_type": "10", "data": "5,6"},
        {"sample_type": 5, "data": "9"}, {"sample_type": 9, "data": "9"}, {"sample_type": 11, "data": "9"},
        {"sample_type": 10.0, "data": "9"},
        {"recording_rate": 1, "data": "9"},
        {"sample_type": 1, "recording_rate": 0, "data": "9"},
        {"sample_type": 4, "data": ["9"]},
        "not a sample"
    ])")
                                                                    .constData()),
        &skips);
    ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
    const Lap &lap = parsed.value().sessions.at(0).laps.at(0);
    // With rate 5 the values fall at 0, 5, 10 and 15 s. The x leaves 10 s empty, 101.7 becomes
    // 101, and -3.9 becomes -3 because the cut goes towards zero.
    EXPECT_EQ(lap.hrSamples, (SampleMap<int64_t> {{at(0), 100}, {at(5), 101}, {at(15), -3}}));
    // Types 10 and "10" name the same series. The later object replaces the earlier one whole; its
    // values are not merged in.
    EXPECT_EQ(lap.distanceSamples, (SampleMap<double> {{at(0), 5.0}, {at(1), 6.0}}));
    EXPECT_TRUE(lap.speedSamples.empty());
    EXPECT_TRUE(lap.powerSamples.empty());
    EXPECT_TRUE(lap.cadenceSamples.empty());
    EXPECT_EQ(skips.sampleValues, 1);
    EXPECT_EQ(skips.samples, 2); // the speed with rate 0 and the power with a list for data
}

TEST(PolarExerciseParser, ZoneTimesPercentagesAndSessionZoneSeconds)
{
    struct Case
    {
        const char *zones;
        ZoneMap<Duration> durations;
        std::vector<double> percentages;
        std::optional<int64_t> zone1, zone2;
        int skipped;
    };
    // When all times are zero the percentages stay empty, since there is no total to divide by,
    // yet the session zones are 0 and not unset. In the second case whole seconds are used: 60 of
    // 240 gives exactly 25 %, where 60.9 of 240.9 would give about 25.3 %. In the third, index 1
    // and "1" are one zone and the later time wins. In the last, a missing index makes zone_null,
    // P1M and the number 60 are counted as skipped, and the text "x" is not counted.
    const Case cases[] = {
        {R"([{"index": 1, "in_zone": "PT0S"}, {"index": 2, "in_zone": "PT0S"}])",
            {{"zone_1", Duration()}, {"zone_2", Duration()}}, {}, 0, 0, 0},
        {R"([{"index": 1, "in_zone": "PT1M0.9S"}, {"index": 2, "in_zone": "PT3M"}])",
            {{"zone_1", Duration::milliseconds(60900)}, {"zone_2", Duration::minutes(3)}},
            {25.0, 75.0}, 60, 180, 0},
        {R"([{"index": 1, "in_zone": "PT1M"}, {"index": "1", "in_zone": "PT2M"}])",
            {{"zone_1", Duration::minutes(2)}}, {100.0}, 120, std::nullopt, 0},
        {R"([{"in_zone": "PT1M"}, {"index": 2, "in_zone": "P1M"}, {"index": 1, "in_zone": 60}, "x"])",
            {{"zone_null", Duration::minutes(1)}}, {100.0}, std::nullopt, std::nullopt, 2},
    };
    for (const auto &c : cases) {
        Result<TrainingSession> parsed = parsePolarJsonSession(json(
            (QByteArray(
                 R"({"id": "z", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0,
                "samples": [], "heart_rate_zones": )")
                + c.zones + "}")
                .constData()));
        ASSERT_TRUE(parsed.isSuccess()) << c.zones;
        const Lap &lap = parsed.value().sessions.at(0).laps.at(0);
        EXPECT_EQ(lap.hrDurationInZones, c.durations) << c.zones;
        std::vector<double> percentages;
        for (const auto &entry : lap.hrPercentageInZones)
            percentages.push_back(entry.second);
        EXPECT_EQ(percentages, c.percentages) << c.zones;
        EXPECT_EQ(parsed.value().hrZone1, c.zone1) << c.zones;
        EXPECT_EQ(parsed.value().hrZone2, c.zone2) << c.zones;
        int skipped = 0;
        // The session parse above was given no skip counter, so the zones are parsed again on
        // their own to get the count.
        parseHeartRateZones(json(c.zones).toList(), &skipped);
        EXPECT_EQ(skipped, c.skipped) << c.zones;
    }
}

// A point without a time is not unusable: it is placed at the start. Of two points at the same
// second the later one wins, and the lost one is not counted. The four counted are the latitude
// given as text, the latitude of 91, the time "soon" and the missing latitude.
TEST(PolarExerciseParser, RoutePointsAreTimedFromTheStartAndUnusablePointsLeftOut)
{
    PolarExerciseSkips skips;
    Result<TrainingSession> parsed = parsePolarJsonSession(json(R"({"id": "r",
        "start_time": "2026-03-01T10:00:00", "start_time_utc_offset": 120, "samples": [], "route": [
        {"latitude": 60, "longitude": 25},
        {"latitude": 60.5, "longitude": 25.5, "time": "PT2S"},
        {"latitude": 61.5, "longitude": 26.5, "time": "PT2S"},
        {"latitude": "60", "longitude": 25, "time": "PT3S"},
        {"latitude": 91, "longitude": 25, "time": "PT4S"},
        {"latitude": 60, "longitude": 25, "time": "soon"},
        {"longitude": 25, "time": "PT6S"}
    ]})"),
        &skips);
    ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
    // The expected start is built in local time too, so the test holds in whatever time zone it
    // runs. The offset of 120 in the fixture plays no part in reading the start.
    const DateTime start = DateTime::local(2026, 3, 1, 10); // no zone designator: local time
    EXPECT_EQ(parsed.value().startTime, start);
    EXPECT_EQ(parsed.value().sessions.at(0).laps.at(0).positionSamples,
        (SampleMap<GeoPosition> {{start, GeoPosition {60, 25}},
            {start.add(Duration::seconds(2)), GeoPosition {61.5, 26.5}}}));
    EXPECT_EQ(skips.routePoints, 4);
}

TEST(PolarExerciseParser, OptionalValuesDefaultAndDeviceNeedsItsName)
{
    Result<TrainingSession> parsed = parsePolarJsonSession(json(R"({"id": "m",
        "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": -300, "samples": [],
        "sport": "RUNNING", "detailed_sport_info": null, "device_id": "D9", "duration": null})"));
    ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
    const TrainingSession &s = parsed.value();
    // A null detailed sport counts as absent, so the plain sport takes its place.
    EXPECT_EQ(s.type, QStringLiteral("RUNNING"));
    EXPECT_EQ(s.sessions.at(0).type, QStringLiteral("RUNNING"));
    // A null duration is read as zero, which puts the end at the start.
    EXPECT_EQ(s.duration, Duration());
    EXPECT_EQ(s.endTime, s.startTime);
    EXPECT_EQ(s.startTimeUtcOffset, -300);
    // An id alone makes no device, as the device name is missing, but the id is still kept on the
    // session.
    EXPECT_FALSE(s.device.has_value());
    EXPECT_EQ(s.deviceId, std::optional<QString>(QStringLiteral("D9")));
    // Absent totals and heart rates become 0, while absent loads, ratings and zone times stay
    // unset, so a reader can tell only the latter from a delivered zero.
    EXPECT_EQ(s.caloriesTotal, 0);
    EXPECT_EQ(s.hrAverage, 0);
    EXPECT_FALSE(s.polarCardioLoad.has_value());
    EXPECT_FALSE(s.userRpe.has_value());
    EXPECT_FALSE(s.hrZone1.has_value());
    EXPECT_TRUE(s.sessions.at(0).laps.at(0).hrPercentageInZones.empty());

    Result<TrainingSession> bare = parsePolarJsonSession(json(R"({"id": "b",
        "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": []})"));
    ASSERT_TRUE(bare.isSuccess());
    EXPECT_EQ(bare.value().type, QString());
    EXPECT_EQ(bare.value().sessions.at(0).type, QString());
    EXPECT_EQ(bare.value().sessions.at(0).laps.at(0).type, QString());
    EXPECT_FALSE(bare.value().deviceId.has_value());
}

// Optional keys may be missing, but one that is present with a wrong type fails the whole exercise
// just as a required one does. Nothing is converted: an id of 7, an offset of 7200.0 and calories
// of 512.5 are all refused.
TEST(PolarExerciseParser, MissingOrMistypedRequiredValueFailsNamingTheKey)
{
    // Each pair holds the exercise and a piece of text the error message must contain. For a
    // nested value that is the inner key, such as "average" and not "heart_rate". The duration P1M
    // is refused because a month has no fixed length, and a blank id counts as missing.
    const std::pair<const char *, const char *> cases[] = {
        {R"({"start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": []})",
            "\"id\""},
        {R"({"id": 7, "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": []})",
            "\"id\""},
        {R"({"id": " ", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": []})",
            "\"id\""},
        {R"({"id": "a", "start_time_utc_offset": 0, "samples": []})", "\"start_time\""},
        {R"({"id": "a", "start_time": "yesterday", "start_time_utc_offset": 0, "samples": []})",
            "\"start_time\""},
        {R"({"id": "a", "start_time": "10000-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": []})",
            "\"start_time\" is outside the years 1 to 9999"},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "samples": []})",
            "\"start_time_utc_offset\""},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 7200.0, "samples": []})",
            "\"start_time_utc_offset\""},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0})",
            "\"samples\""},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": {}})",
            "\"samples\""},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": [],
            "calories": 512.5})",
            "\"calories\""},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": [],
            "duration": "P1M"})",
            "\"duration\""},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": [],
            "duration": "-PT5S"})",
            "\"duration\""},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": [],
            "duration": 3600})",
            "\"duration\""},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": [],
            "heart_rate": 140})",
            "\"heart_rate\""},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": [],
            "heart_rate": {"average": 140.5}})",
            "\"average\""},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": [],
            "distance": "10 km"})",
            "\"distance\""},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": [],
            "training_load_pro": {"cardio-load": "high"}})",
            "\"cardio-load\""},
        {R"({"id": "a", "start_time": "2026-03-01T08:00:00Z", "start_time_utc_offset": 0, "samples": [],
            "route": "none"})",
            "\"route\""},
        {R"([1, 2])", "object"},
        {R"("exercise")", "object"},
    };
    for (const auto &[exercise, named] : cases) {
        Result<TrainingSession> parsed = parsePolarJsonSession(json(exercise));
        ASSERT_TRUE(parsed.isFailure()) << exercise;
        EXPECT_TRUE(parsed.error().message.contains(QString::fromLatin1(named)))
            << exercise << " -> " << parsed.error().message.toStdString();
    }
}

} // namespace
} // namespace velmora
