// intervals.icu activities: the record's decoding, the sport of each type, the streams as
// samples, the session built from both, and the sync run against a loopback stand-in.
#include "core/foundation/types/json.h"
#include "features/integrations/intervals/intervals_activity_parser.h"
#include "features/integrations/intervals/intervals_activity_type_mapper.h"
#include "features/integrations/intervals/intervals_streams_parser.h"
#include "features/integrations/intervals/models/intervals_activity.h"
#include "features/integrations/intervals/usecases/intervals_base_sync.h"
#include "integrations_test_support.h"
#include "stores/training/model/training_session.h"
#include "support/fake_backend.h"
#include "support/recording_logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>

namespace velmora::test {
namespace {

// Text that does not parse marks the test as failed but does not stop it; the caller goes on with
// an empty Value.
Value json(const char *text)
{
    auto parsed = parseJson(QByteArrayView(text));
    EXPECT_TRUE(parsed.isSuccess()) << text;
    return parsed.isSuccess() ? parsed.value() : Value();
}

// Returns the Result unopened, so that tests can also check records that must be refused.
Result<IntervalsActivity> decode(const char *text)
{
    return IntervalsActivity::fromJson(json(text));
}

TEST(IntervalsActivityRecord, decodes_each_field_strictly_and_fills_the_end)
{
    struct Case
    {
        const char *name;
        const char *json;
        // Called only after decoding succeeded, so a check can read the record directly.
        std::function<void(const IntervalsActivity &)> check;
    };
    const std::vector<Case> cases {
        {"only id and start", R"({"id":"a1","start_date":"2024-03-05T08:00:00Z"})",
            [](const IntervalsActivity &a) {
                EXPECT_EQ(a.id, QStringLiteral("a1"));
                EXPECT_EQ(a.startDateUtc, DateTime::utc(2024, 3, 5, 8));
                // Fields missing from the JSON stay empty instead of becoming zero. An end is not
                // invented here; it is filled only when an elapsed time is given.
                EXPECT_FALSE(a.endDateUtc);
                EXPECT_FALSE(a.type);
                EXPECT_FALSE(a.tags);
                EXPECT_FALSE(a.averageSpeed);
            }},
        {"end from elapsed time",
            R"({"id":"a1","start_date":"2024-03-05T08:00:00Z","elapsed_time":3600})",
            [](const IntervalsActivity &a) {
                // 08:00 plus 3600 seconds gives 09:00.
                EXPECT_EQ(a.endDateUtc, DateTime::utc(2024, 3, 5, 9));
            }},
        {"service speeds in m/s become km/h",
            R"({"id":"a1","start_date":"2024-03-05T08:00:00Z","average_speed":5,"max_speed":10})",
            [](const IntervalsActivity &a) {
                // The snake_case keys of the service are in m/s and are multiplied by 3.6: 5
                // becomes 18 and 10 becomes 36. The camelCase keys are taken as they are, as the
                // next case shows.
                EXPECT_DOUBLE_EQ(*a.averageSpeed, 18);
                EXPECT_DOUBLE_EQ(*a.maxSpeed, 36);
            }},
        {"own camelCase speeds are km/h already",
            R"({"id":"a1","startDateUtc":"2024-03-05T08:00:00.000Z","averageSpeed":18})",
            [](const IntervalsActivity &a) { EXPECT_DOUBLE_EQ(*a.averageSpeed, 18); }},
        {"a doubled Z", R"({"id":"a1","start_date":"2024-03-05T08:00:00ZZ"})",
            [](const IntervalsActivity &a) {
                EXPECT_EQ(a.startDateUtc, DateTime::utc(2024, 3, 5, 8));
            }},
        {"a non-text or empty start falls to the second key",
            R"({"id":"a1","start_date":"","startDateUtc":"2024-03-05T08:00:00Z"})",
            [](const IntervalsActivity &a) {
                // An empty start_date counts as absent, so it does not fail the record while the
                // second key has a usable value.
                EXPECT_EQ(a.startDateUtc, DateTime::utc(2024, 3, 5, 8));
            }},
        {"local start keeps its wall clock",
            R"({"id":"a1","start_date":"2024-03-05T08:00:00Z","start_date_local":"2024-03-05T10:00:00"})",
            [](const IntervalsActivity &a) {
                ASSERT_TRUE(a.startDateLocal);
                // The text has no zone. Treating it as UTC would lose the difference between local
                // and UTC start, from which the session's offset is worked out.
                EXPECT_FALSE(a.startDateLocal->isUtc());
                EXPECT_EQ(a.startDateLocal->hour(), 10);
            }},
        {"tags", R"({"id":"a1","start_date":"2024-03-05T08:00:00Z","tags":[]})",
            [](const IntervalsActivity &a) { EXPECT_EQ(a.tags, QStringList {}); }},
        {"devices and the rest",
            R"({"id":"a1","start_date":"2024-03-05T08:00:00Z","device_name":"Wahoo ELEMNT","power_meter":"Quarq","average_heartrate":141,"commute":true,"icu_training_load":55.5})",
            [](const IntervalsActivity &a) {
                EXPECT_EQ(a.deviceName, QStringLiteral("Wahoo ELEMNT"));
                EXPECT_EQ(a.powerMeter, QStringLiteral("Quarq"));
                // Heart rate is an integer field. The first refused record below has 141.5 in it,
                // which is not rounded but refused.
                EXPECT_EQ(a.averageHeartrate, 141);
                EXPECT_EQ(a.commute, true);
                EXPECT_DOUBLE_EQ(*a.icuTrainingLoad, 55.5);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto a = decode(c.json);
        // The message is printed on failure, and the assertion keeps value() from being called on
        // a failed result.
        ASSERT_TRUE(a.isSuccess()) << a.error().message.toStdString();
        c.check(a.value());
    }

    // Each of these fails the whole object, so the run can skip it alone.
    for (const char *bad : {
             R"({"id":"a1","start_date":"2024-03-05T08:00:00Z","average_heartrate":141.5})",
             R"({"start_date":"2024-03-05T08:00:00Z"})",
             R"({"id":"a1"})",
             R"({"id":"a1","start_date":"the fifth of March"})",
             R"({"id":"a1","start_date":"2024-03-05T08:00:00Z","tags":["a",1]})",
             R"({"id":7,"start_date":"2024-03-05T08:00:00Z"})",
             R"({"id":"a1","start_date":"2024-03-05T08:00:00Z","commute":"yes"})",
         }) {
        SCOPED_TRACE(bad);
        // In turn: a fraction in an integer field, no id, no start, a start that is no date, a
        // number among the tags, a numeric id and text for a flag. Decoding converts none of these
        // silently.
        EXPECT_TRUE(decode(bad).isFailure());
    }
}

TEST(IntervalsActivityRecord, its_own_json_reads_back_the_same_record)
{
    auto a = decode(R"({"id":"a1","type":"Ride","start_date":"2024-03-05T08:00:00Z",
        "start_date_local":"2024-03-05T10:00:00","elapsed_time":3600,"average_speed":5,"max_speed":9,
        "tags":["x"],"device_name":"Garmin Edge","external_id":"e1","trainer":false})");
    ASSERT_TRUE(a.isSuccess());
    const ValueMap written = a.value().toJson();
    // The record above sets only a few fields, yet 50 keys are written, so empty fields are
    // written too. A new field changes this number.
    EXPECT_EQ(written.size(), 50u);
    // Writing uses the camelCase key and a form with milliseconds, not the key and form that were
    // read.
    EXPECT_EQ(
        written.value(u"startDateUtc").toString(), QStringLiteral("2024-03-05T08:00:00.000Z"));
    // The written speed is already 18 km/h. If reading the camelCase key converted again, it would
    // come back as 64.8 and the comparison would fail.
    auto again = IntervalsActivity::fromJson(Value(written));
    ASSERT_TRUE(again.isSuccess());
    EXPECT_EQ(again.value(), a.value());
}

TEST(IntervalsActivityType, every_key_gives_its_sport_and_others_fall_through)
{
    // The expected mapping, sport by sport. The same key must not appear under two sports, since a
    // lookup gives one answer.
    const std::vector<std::pair<QString, QStringList>> table {
        {"cycling",
            {"ride", "road", "gravel", "virtualride", "e-bike", "ebike", "e_bike", "e-bikeride",
                "mountain_bike", "mountainbike", "mtb", "bmx", "roller"}},
        {"running",
            {"run", "trail_run", "trailrun", "trail run", "virtualrun", "fell_run",
                "obstacle_run"}},
        {"swimming", {"swim", "open_water_swim", "openwaterswim"}},
        {"walking", {"walk", "hike", "hiking"}},
        {"strength",
            {"strength_training", "strength_train", "strengthtraining", "weights", "crossfit",
                "cross_fit", "cross fit", "calisthenics", "pilates", "yoga"}},
        {"rowing", {"rowing", "row"}},
        {"water_sports",
            {"surfing", "surf", "kayaking", "kayak", "paddleboarding", "paddleboard", "sup",
                "windsurfing", "windsurf", "kitesurfing", "kitesurf"}},
        {"skiing",
            {"skiing", "ski", "downhill_ski", "cross_country_ski", "cross_country_skiing", "xc_ski",
                "snowboarding", "snowboard", "ice_skating", "ice_skate"}},
        {"team_sports",
            {"soccer", "football", "basketball", "tennis", "volleyball", "baseball",
                "american_football", "rugby", "hockey", "cricket"}},
        {"racquet_sports", {"badminton", "squash", "racquetball", "table_tennis", "handball"}},
        {"combat_sports",
            {"boxing", "martial_arts", "martial arts", "wrestling", "mma", "karate", "judo"}},
        {"dance", {"dance"}},
        {"workout",
            {"elliptical", "stair_climbing", "stairclimbing", "rope_skipping", "ropeskipping"}},
        {"flexibility", {"stretching", "meditation"}},
    };
    int keys = 0;
    for (const auto &[sport, names] : table)
        for (const QString &key : names) {
            ++keys;
            EXPECT_EQ(mapIntervalsActivityType(key), sport) << key.toStdString();
            // The upper-case form has to give the same sport, so the lookup cannot depend on case.
            EXPECT_EQ(mapIntervalsActivityType(key.toUpper()), sport) << key.toStdString();
        }
    // Guards the table itself: a key dropped from it would otherwise just go untested.
    EXPECT_EQ(keys, 89);

    // A missing or empty type becomes "workout". For the lookup the text is trimmed and
    // lower-cased, so " Swim " is found. A text without a match comes back lower-cased but not
    // trimmed: "Paragliding " keeps its last space, and three spaces stay as they are. Inner
    // spaces and hyphens count, so neither "trail  run" with two spaces nor "ebikeride" matches a
    // key.
    const std::vector<std::pair<std::optional<QString>, QString>> others {{std::nullopt, "workout"},
        {QString(), "workout"}, {"Ride", "cycling"}, {"VirtualRide", "cycling"}, {"Run", "running"},
        {" Swim ", "swimming"}, {"Paragliding ", "paragliding "}, {"   ", "   "},
        {"trail  run", "trail  run"}, {"EBikeRide", "ebikeride"}};
    for (const auto &[in, out] : others)
        EXPECT_EQ(mapIntervalsActivityType(in), out)
            << in.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(IntervalsStreams, each_stream_kind_becomes_samples_one_second_apart)
{
    const DateTime start = DateTime::utc(2024, 3, 5, 10);
    // The time of the value at index s, one second per index.
    auto at = [&](int s) { return start.add(Duration::seconds(s)); };
    // The input mixes usable streams with ones that must be passed over: a second power stream, a
    // time stream and an element that is no object. None of them may stop the parser from reading
    // the rest.
    const IntervalsStreamSamples s = parseIntervalsStreams(json(R"([
        {"type":"heartrate","data":[120,null,130.9]},
        {"type":"POWER","data":[200,"x",210]},
        {"type":"watts","data":[999]},
        {"type":"time","data":[0,1,2]},
        {"type":"velocity_smooth","data":[5]},
        {"type":"elevation","data":[10.5]},
        {"type":"cadence","data":[88]},
        {"type":"distance","data":[0,3.5]},
        {"type":"latlng","data":[60,60.1,60.2,60.3,60.4,60.5,60.6,60.7,60.8,60.9],
                         "data2":[24,24.1,null,24.3,24.4,24.5,24.6,24.7]},
        "not an object"])"),
        start);
    // The null at index 1 leaves a gap and does not shift what follows: the third value stays at
    // second 2. Fractions are cut off, so 130.9 becomes 130.
    EXPECT_EQ(s.hrSamples, (SampleMap<int64_t> {{at(0), 120}, {at(2), 130}}));
    // The type is matched without regard to case, and text among the numbers leaves a gap. The
    // later "watts" stream is also power, but the first one wins, so 999 does not replace 200.
    EXPECT_EQ(s.powerSamples, (SampleMap<double> {{at(0), 200.0}, {at(2), 210.0}}));
    // Stream speeds are converted from m/s as well: 5 becomes 18.
    EXPECT_EQ(s.speedSamples, (SampleMap<double> {{at(0), 18.0}}));
    EXPECT_EQ(s.altitudeSamples, (SampleMap<double> {{at(0), 10.5}}));
    EXPECT_EQ(s.cadenceSamples, (SampleMap<double> {{at(0), 88.0}}));
    EXPECT_EQ(s.distanceSamples.size(), 2u);
    // Latitudes and longitudes come in two arrays and are paired by index up to the shorter one:
    // 10 and 8 values give 8 pairs, and the null longitude at index 2 takes one away.
    EXPECT_EQ(s.positionSamples.size(), 7u); // 8 pairs, one with a gap
    EXPECT_EQ(s.positionSamples.at(at(1)), (GeoPosition {60.1, 24.1}));

    // The object form, and forms the parser cannot read.
    EXPECT_EQ(parseIntervalsStreams(json(R"({"stream":[{"type":"hr","data":[99]}]})"), start)
                  .hrSamples.size(),
        1u);
    // A wrong key, a bare number, an empty list and a stream without data all give empty samples
    // instead of an error.
    for (const char *odd : {R"({"streams":[]})", "42", "[]", R"([{"type":"hr"}])"}) {
        const auto none = parseIntervalsStreams(json(odd), start);
        EXPECT_TRUE(none.hrSamples.empty() && none.positionSamples.empty()) << odd;
    }
}

TEST(IntervalsActivityConversion, one_session_with_one_segment_and_lap)
{
    // Decodes a record and converts it in one go. Without samples the conversion gets an empty
    // optional, as for an activity whose streams could not be fetched.
    auto session
        = [](const char *text, std::optional<IntervalsStreamSamples> samples = std::nullopt) {
              auto a = decode(text);
              EXPECT_TRUE(a.isSuccess()) << text;
              return parseIntervalsActivityToTrainingSession(a.value(), std::move(samples));
          };
    // The heights 3, 5 and 7 differ from the elevations in the record below, so the results show
    // which source was used.
    IntervalsStreamSamples altitudes;
    altitudes.altitudeSamples = {{DateTime::utc(2024, 3, 5, 8), 3.0},
        {DateTime::utc(2024, 3, 5, 8, 0, 1), 5.0}, {DateTime::utc(2024, 3, 5, 8, 0, 2), 7.0}};
    const TrainingSession full
        = session(R"({"id":"a1","type":"Ride","name":"Morning","tags":["a","b"],
        "start_date":"2024-03-05T08:00:00Z","start_date_local":"2024-03-05T10:00:00","end_date":"2024-03-05T12:00:00Z",
        "elapsed_time":3600,"distance":30000,"average_speed":10,"max_speed":0,"calories":512.9,"perceived_exertion":7,
        "icu_training_load":80.5,"average_heartrate":141,"min_elevation":0,"avg_elevation":12,"max_elevation":20,
        "device_name":"wahoo ELEMNT","external_id":"ext9","power_meter":"Quarq DZero","steps":3})",
            altitudes);
    // The prefix goes on the session id alone; segment and lap ids start with the bare activity
    // id.
    EXPECT_EQ(full.id, QStringLiteral("intervals_a1"));
    EXPECT_EQ(full.integration, QStringLiteral("intervals"));
    EXPECT_EQ(full.type, QStringLiteral("cycling"));
    // From the start instant, whatever zone this machine is in; the end from the elapsed time.
    EXPECT_TRUE(full.startTime.isAtSameMomentAs(DateTime::utc(2024, 3, 5, 8)));
    // The record's own end_date says 12:00. It loses to the elapsed time because a local start is
    // given: 08:00 plus 3600 seconds is 09:00.
    EXPECT_TRUE(full.endTime.isAtSameMomentAs(DateTime::utc(2024, 3, 5, 9)));
    EXPECT_EQ(full.duration, Duration::seconds(3600));
    // The offset is the local wall clock minus the UTC start: 10:00 minus 08:00 is 7200 seconds.
    // In the later case west of UTC, 21:30 of the day before minus 02:00 is minus four and a half
    // hours, or -16200.
    EXPECT_EQ(full.startTimeUtcOffset, 7200);
    // The name comes first, and the tags follow on a line of their own.
    EXPECT_EQ(full.notes, QStringLiteral("Morning\nTags: a, b"));
    // The fraction is cut off, not rounded.
    EXPECT_EQ(full.caloriesTotal, 512);
    EXPECT_EQ(full.userRpe, QStringLiteral("7"));
    EXPECT_EQ(full.exerciseLoad, 80.5);
    // 10 m/s was decoded to 36 km/h, and 60 / 36 gives the pace in minutes per kilometre.
    EXPECT_DOUBLE_EQ(full.paceAverage, 60.0 / 36.0);
    // Two steps make a stride, with a half rounded up: 3 steps give 2 strides, and a single step,
    // in a later case, gives 1.
    EXPECT_EQ(full.stridesTotal, 2);
    // The record has no stride length, so it is worked out from the distance: 30000 metres over 2
    // strides.
    EXPECT_DOUBLE_EQ(full.strideLengthAverage, 15000); // metres per stride
    // The record's minimum is 0, which counts as not given, so the lowest sample is used. Average
    // and maximum are set and win over the samples, which would give 5 and 7.
    EXPECT_DOUBLE_EQ(full.altitudeMin, 3);
    EXPECT_DOUBLE_EQ(full.altitudeAverage, 12);
    EXPECT_DOUBLE_EQ(full.altitudeMax, 20);
    ASSERT_TRUE(full.device);
    // The maker is recognised whatever the case of the device name, while the product keeps the
    // text as it came.
    EXPECT_EQ(full.device->manufacturer(), QStringLiteral("Wahoo"));
    EXPECT_EQ(full.device->product(), QStringLiteral("wahoo ELEMNT"));
    // The maker alone does not decide this: a plain "Wahoo" in a later case becomes a watch.
    EXPECT_EQ(full.device->deviceType(), QStringLiteral("bike_computer"));
    // The record's external id serves as the serial number of the main device.
    EXPECT_EQ(full.device->serialNumber(), QStringLiteral("ext9"));
    ASSERT_TRUE(full.sessionDevices);
    ASSERT_EQ(full.sessionDevices->size(), 1u);
    const SessionDevice &pm = full.sessionDevices->front();
    EXPECT_EQ(pm.role, SessionDeviceRole::powerMeter);
    EXPECT_EQ(pm.device.manufacturer(), QStringLiteral("Quarq"));
    // No power_meter_serial was given, so the serial stays empty and does not borrow the external
    // id of the main device.
    EXPECT_EQ(pm.device.serialNumber(), QString());
    EXPECT_FALSE(pm.sourceDeviceSerial);
    ASSERT_EQ(full.sessions.size(), 1u);
    const TrainingSubSession &sub = full.sessions.front();
    EXPECT_EQ(sub.id, QStringLiteral("a1_subsession"));
    // The ids link the three levels: the segment names the session, prefix included, and the lap
    // names the segment.
    EXPECT_EQ(sub.sessionId, QStringLiteral("intervals_a1"));
    EXPECT_EQ(sub.distanceUnits, QStringLiteral("km"));
    ASSERT_EQ(sub.laps.size(), 1u);
    EXPECT_EQ(sub.laps.front().id, QStringLiteral("a1_lap_1"));
    EXPECT_EQ(sub.laps.front().subSessionId, QStringLiteral("a1_subsession"));
    // The samples are placed on the lap, the lowest level, and not lost on the way down.
    EXPECT_EQ(sub.laps.front().altitudeSamples.size(), 3u);
    EXPECT_EQ(sub.laps.front().triggerMethod, QStringLiteral("intervals_icu"));

    struct Case
    {
        const char *name;
        const char *json;
        std::function<void(const TrainingSession &)> check;
    };
    // Two of these cases differ only in the local start. With an end at 08:30 and an elapsed time
    // of 60, the session lasts 1800 seconds without a local start and 60 seconds with one.
    const std::vector<Case> cases {
        {"no end and no elapsed time: one hour",
            R"({"id":"b","start_date":"2024-03-05T08:00:00Z"})",
            [](const TrainingSession &s) {
                // With neither an end nor an elapsed time, one hour is assumed, so that the
                // session has a length. Without a local start the offset is 0.
                EXPECT_EQ(s.duration, Duration::seconds(3600));
                EXPECT_EQ(s.startTimeUtcOffset, 0);
                EXPECT_EQ(s.type, QStringLiteral("workout"));
                EXPECT_FALSE(s.device);
                EXPECT_FALSE(s.sessionDevices);
                EXPECT_FALSE(s.hasAnySamples());
                EXPECT_EQ(s.notes, QString());
            }},
        {"end date without elapsed time",
            R"({"id":"b","start_date":"2024-03-05T08:00:00Z","end_date":"2024-03-05T08:30:00Z"})",
            [](const TrainingSession &s) { EXPECT_EQ(s.duration, Duration::seconds(1800)); }},
        {"without a local start the end date wins over the elapsed time",
            R"({"id":"b","start_date":"2024-03-05T08:00:00Z","end_date":"2024-03-05T08:30:00Z","elapsed_time":60})",
            [](const TrainingSession &s) { EXPECT_EQ(s.duration, Duration::seconds(1800)); }},
        {"a local start: the elapsed time wins",
            R"({"id":"b","start_date":"2024-03-05T08:00:00Z","start_date_local":"2024-03-05T09:00:00","end_date":"2024-03-05T08:30:00Z","elapsed_time":60})",
            [](const TrainingSession &s) { EXPECT_EQ(s.duration, Duration::seconds(60)); }},
        {"a run with a speed: pace, stride length given",
            R"({"id":"b","type":"VirtualRide","start_date":"2024-03-05T08:00:00Z","average_speed":3.3333333333333335,"max_speed":5,"stride_length":1.2,"steps":1,"device_name":"Wahoo"})",
            [](const TrainingSession &s) {
                // 3.33 m/s is 12 km/h, and 60 / 12 gives 5. A tolerance is used because the input
                // is a rounded decimal.
                EXPECT_NEAR(s.paceAverage, 5, 1e-9);
                // The top speed, 5 m/s or 18 km/h, is turned into a pace on the segment, while the
                // session's own field stays 0.
                EXPECT_EQ(s.paceMax, 0);
                EXPECT_NEAR(s.sessions.front().paceMax, 60.0 / 18.0, 1e-9);
                EXPECT_EQ(s.stridesTotal, 1);
                // A stride length in the record is used as it is, without the calculation from
                // distance and strides.
                EXPECT_DOUBLE_EQ(s.strideLengthAverage, 1.2);
                EXPECT_EQ(s.device->deviceType(), QStringLiteral("watch"));
            }},
        {"west of UTC, half-hour zone",
            R"({"id":"b","start_date":"2024-07-01T02:00:00Z","start_date_local":"2024-06-30T21:30:00"})",
            [](const TrainingSession &s) { EXPECT_EQ(s.startTimeUtcOffset, -16200); }},
        {"an empty power meter",
            R"({"id":"b","start_date":"2024-03-05T08:00:00Z","power_meter":"","power_meter_serial":"s1"})",
            [](const TrainingSession &s) { EXPECT_FALSE(s.sessionDevices); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.check(session(c.json));
    }

    // The list: one session per id, the samples of each found by id.
    std::vector<IntervalsActivity> listed;
    // The id x comes twice with different names, so the test can tell which one is kept.
    for (const char *text : {R"({"id":"x","start_date":"2024-03-05T08:00:00Z","name":"first"})",
             R"({"id":"y","start_date":"2024-03-06T08:00:00Z"})",
             R"({"id":"x","start_date":"2024-03-07T08:00:00Z","name":"second"})"})
        listed.push_back(decode(text).value());
    const auto unique = deduplicateActivities(listed);
    ASSERT_EQ(unique.size(), 2u);
    // The first record with an id wins, and the order of the list is preserved.
    EXPECT_EQ(unique[0].name, QStringLiteral("first"));
    IntervalsStreamsByActivity streams;
    IntervalsStreamSamples heartRate;
    heartRate.hrSamples = {{DateTime::utc(2024, 3, 6, 8), 100}};
    // Samples are given for y alone. If they were matched by position instead of id, they would
    // end up on the first session.
    streams.insert(QStringLiteral("y"), heartRate);
    const auto sessions = parseIntervalsActivitiesToTrainingSessions(unique, streams);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_FALSE(sessions[0].hasHrSamples());
    EXPECT_TRUE(sessions[1].hasHrSamples());
}

// The run over stand-ins of its steps and a loopback stand-in of the service.
class IntervalsSyncRun : public ::testing::Test
{
protected:
    // Builds one record as the service would send it. The day is 1 + i % 28, so it stays a valid
    // day of March for a large i: 0 gives 01, 27 gives 28 and 28 gives 01 again. The extra text
    // goes in right before the closing brace and has to begin with a comma.
    static QByteArray activity(int i, const char *extra = "")
    {
        return QStringLiteral(
            R"({"id":"a%1","type":"Run","start_date":"2024-03-%2T07:00:00Z","elapsed_time":3600,"average_heartrate":150,"device_name":"Garmin Forerunner","power_meter":"Stryd"%3})")
            .arg(i)
            .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
            .arg(QLatin1String(extra))
            .toUtf8();
    }
    // Serves the list and, unless told not to, the same small set of streams for each activity.
    // Serving a new list replaces the old one, so a test can call this again between runs.
    void serveActivities(const QList<QByteArray> &objects, bool withStreams = true)
    {
        backend.on("GET", QStringLiteral("/athlete/i123/activities"),
            FakeResponse::json(200, "[" + objects.join(',') + "]"));
        if (!withStreams)
            return;
        for (const QByteArray &o : objects) {
            // A record whose id is missing gets no streams route.
            const QString id = json(o.constData())["id"].toString();
            if (!id.isEmpty())
                backend.on("GET", QStringLiteral("/activity/%1/streams").arg(id),
                    FakeResponse::json(200,
                        R"([{"type":"heartrate","data":[150,151,152]},{"type":"latlng","data":[60,60.001],"data2":[24,24.001]}])"));
        }
    }
    QList<QByteArray> activities(int n)
    {
        QList<QByteArray> out;
        for (int i = 0; i < n; ++i)
            out << activity(i);
        return out;
    }
    // Builds the run's surroundings from the fixture. The callbacks capture the fixture and read
    // its fields when called, so a test can change credentials or failSaveNumber up to the start
    // of a run. The planned workout step is left unset, which the run treats as switched off.
    IntervalsSyncContext context()
    {
        IntervalsSyncContext c;
        c.reporter = &reporter;
        c.shell = &shell;
        c.logger = &log;
        c.credentials
            = [this]() -> Result<std::optional<IntervalsCredentials>> { return credentials; };
        c.clientOptions.baseUrl = QUrl(backend.baseUrl());
        c.clientOptions.logger = &log;
        c.saveSession = [this](TrainingSession &&s) -> Result<bool> {
            std::lock_guard lock(mutex);
            // The left side is the number of the current save, counting from 1 and including
            // failed ones. With failSaveNumber 7 and six sessions saved, 6 + 0 + 1 matches and the
            // save fails; the next would be number 8. The default 0 never matches.
            if (int(saved.size()) + failedSaves + 1 == failSaveNumber) {
                ++failedSaves;
                return Failure(QStringLiteral("disk full"), FailureKind::state);
            }
            saved.push_back(std::move(s));
            return true;
        };
        // The three later steps just note their names, so that a test can check that they ran and
        // in which order.
        c.syncZones = [this](IntervalsApiClient &) -> std::optional<SyncZonesFailure> {
            steps << QStringLiteral("zones");
            return std::nullopt;
        };
        c.syncWellness = [this](IntervalsApiClient &, const DateTimeRange &) {
            steps << QStringLiteral("wellness");
            return WellnessSyncResult {};
        };
        c.refreshCatalogue = [this] { steps << QStringLiteral("catalogue"); };
        // Notes the wait and returns at once, so the batches do not slow the test down. True means
        // go on; false would end the run.
        c.pause = [this](Duration d) {
            pauses.push_back(d);
            return true;
        };
        return c;
    }
    SyncOutcome run()
    {
        // The first call builds the sync function from the context, the second runs it over March
        // 2024.
        return intervalsBaseSync(context())(
            {DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 31)});
    }
    // Progress as the user would read it, in the order it was reported.
    std::vector<QString> progressTexts() const
    {
        std::vector<QString> out;
        for (const auto &p : reporter.progress)
            out.push_back(p.getDisplayText());
        return out;
    }

    FakeBackend backend;
    RecordingLogger log;
    RecordingReporter reporter;
    RecordingShell shell;
    // Has two layers: the Result tells whether the keychain could be read, the optional inside
    // whether anything was stored in it. The tests treat the two failures differently.
    Result<std::optional<IntervalsCredentials>> credentials = std::optional<IntervalsCredentials>(
        IntervalsCredentials {QStringLiteral("key-1"), QStringLiteral("i123")});
    // Guards saved and failedSaves, since the save callback may be called from a worker.
    std::mutex mutex;
    std::vector<TrainingSession> saved;
    int failSaveNumber = 0;
    int failedSaves = 0;
    QStringList steps;
    std::vector<Duration> pauses;
};

TEST_F(IntervalsSyncRun, twelve_activities_come_in_batches_of_five_and_save_with_progress)
{
    serveActivities(activities(12));
    EXPECT_FALSE(run());
    // Twelve activities make batches of 5, 5 and 2. The pause lies between batches and does not
    // follow the last one, hence two.
    EXPECT_EQ(pauses, (std::vector<Duration> {Duration::seconds(2), Duration::seconds(2)}));
    int streamRequests = 0;
    for (const auto &r : backend.requests())
        streamRequests += r.path.endsWith(QLatin1String("/streams"));
    EXPECT_EQ(streamRequests, 12);
    ASSERT_EQ(saved.size(), 12u);
    const TrainingSession &s = saved.front();
    EXPECT_EQ(s.sessions.size(), 1u);
    EXPECT_EQ(s.getLaps().size(), 1u);
    // The three heart rate values and two positions are what serveActivities put into each streams
    // answer.
    EXPECT_EQ(s.getLaps().front()->hrSamples.size(), 3u);
    EXPECT_EQ(s.getLaps().front()->positionSamples.size(), 2u);
    EXPECT_TRUE(s.device && s.sessionDevices);
    // These steps run after the sessions are saved, in this order.
    EXPECT_EQ(steps, (QStringList {"zones", "wellness", "catalogue"}));
    const std::vector<SyncDataTypeProgress> &p = reporter.progress;
    std::vector<std::pair<int, std::optional<int>>> counts;
    for (const auto &e : p)
        counts.push_back({e.count, e.totalCount});
    using C = std::pair<int, std::optional<int>>;
    // The story of the run in order: the start at 0 of 12, the streams after each batch (5, 10,
    // 12), the saves in the same steps, the planned workout step at 0 of 4, its result of 0
    // without a total because it is switched off, and the closing count of 12 of 12.
    EXPECT_EQ(counts,
        (std::vector<C> {C {0, 12}, C {5, 12}, C {10, 12}, C {12, 12}, C {5, 12}, C {10, 12},
            C {12, 12}, C {0, 4}, C {0, std::nullopt}, C {12, 12}}));
    EXPECT_EQ(p.back().status, SyncDataTypeStatus::completed);
    EXPECT_EQ(reporter.statuses,
        (QStringList {"Initializing Intervals.icu sync...",
            "Fetching activities from Intervals.icu...", "Syncing training zones...",
            "Syncing planned workouts...", "Syncing wellness data..."}));
    // Start and finish enclose whatever else was reported.
    EXPECT_EQ(reporter.lines().first(), QStringLiteral("start intervals"));
    EXPECT_EQ(reporter.lines().last(), QStringLiteral("finish intervals"));
    ASSERT_EQ(shell.successes.size(), 1u);
    EXPECT_EQ(shell.successes.front().second,
        QStringLiteral("Successfully imported 12 activities from Intervals.icu"));
    // Neither the fetched list nor a sample value is ever logged.
    EXPECT_TRUE(log.contains(QStringLiteral("Intervals.icu API response: 12 activities")));
    // Both texts are in the served data, the device name in the list and the latitude in the
    // streams, so they would show up if a response body were logged.
    EXPECT_FALSE(log.contains(QStringLiteral("Forerunner")));
    EXPECT_FALSE(log.contains(QStringLiteral("60.001")));
}

TEST_F(IntervalsSyncRun, save_progress_counts_only_completed_saves)
{
    // 0 means that no save fails; 7 makes the last of the seven fail.
    for (int failAt : {0, 7}) {
        SCOPED_TRACE(failAt);
        // Both passes share the fixture. The save number is worked out from saved and failedSaves,
        // so the two have to go back to zero, or the seventh save would not be the one that fails.
        saved.clear();
        failedSaves = 0;
        failSaveNumber = failAt;
        reporter.progress.clear();
        serveActivities(activities(7));
        EXPECT_FALSE(run());
        std::vector<int> saveReports;
        // Seven activities make two batches, so the first three entries are 0, 5 and 7 from the
        // streams, and what follows belongs to the saves and the later steps. The total of 7 tells
        // those apart from the planned workout step.
        for (size_t i = 3; i < reporter.progress.size(); ++i) // after the two stream batches
            if (reporter.progress[i].totalCount == 7)
                saveReports.push_back(reporter.progress[i].count);
        // Without a failure the saves report 5 and 7, and the closing entry repeats 7. With one,
        // no entry may claim 7, since only 6 sessions were stored.
        EXPECT_EQ(saveReports, failAt ? (std::vector<int> {5, 6}) : (std::vector<int> {5, 7, 7}));
        EXPECT_EQ(reporter.progress.back().count, failAt ? 6 : 7);
        // A single failed save does not turn the whole run into a failed one.
        EXPECT_EQ(reporter.progress.back().status, SyncDataTypeStatus::completed);
    }
    // The activities are numbered from 0, so the seventh is a6. The message names the session id
    // with its prefix.
    EXPECT_TRUE(log.contains(QStringLiteral("Error saving activity intervals_a6")));
}

TEST_F(IntervalsSyncRun, early_ends_report_and_run_no_further_step)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString progress;
        QString toast;
    };
    // The cases run in this order on one fixture and change it: the second takes the credentials
    // away, and the third has to put them back to get as far as the list request.
    const std::vector<Case> cases {
        {"no activities", [this] { serveActivities({}); },
            QStringLiteral("0 training sessions synced"), QString()},
        {"no credentials", [this] { credentials = std::optional<IntervalsCredentials>(); },
            QStringLiteral("training sessions sync failed"), QStringLiteral("Not Connected")},
        {"the list fails",
            [this] {
                credentials = std::optional<IntervalsCredentials>(
                    IntervalsCredentials {QStringLiteral("key-1"), QStringLiteral("i123")});

                // Replaces the empty list that the first case served.
                backend.on("GET", QStringLiteral("/athlete/i123/activities"),
                    FakeResponse::json(503, "{}"));
            },
            QStringLiteral("training sessions sync failed"), QStringLiteral("Sync Failed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reporter.progress.clear();
        shell.snackbars.clear();
        steps.clear();
        c.arrange();
        // Missing credentials and a refused list do not show in the outcome; the user learns of
        // them through the progress entry and the toast.
        EXPECT_FALSE(run());
        ASSERT_FALSE(reporter.progress.empty());
        EXPECT_EQ(reporter.progress.back().getDisplayText(), c.progress);
        // An empty list of snackbars stands for an empty title, so a case without a toast compares
        // like the others.
        EXPECT_EQ(shell.snackbars.empty() ? QString() : shell.snackbars.back().first, c.toast);
        EXPECT_TRUE(steps.isEmpty());
        EXPECT_TRUE(shell.successes.empty());
        // The finish report has to come on the early exits too, or the integration would look as
        // if it were still syncing.
        EXPECT_EQ(reporter.lines().last(), QStringLiteral("finish intervals"));
    }
    // A keychain that cannot be read is an error of the run, passed on.
    credentials = Failure(QStringLiteral("keychain locked"), FailureKind::state);
    // Unlike the cases above, this one returns an error: credentials that could not be read are
    // not the same as none stored.
    EXPECT_TRUE(run());
    EXPECT_EQ(shell.snackbars.back().first, QStringLiteral("Sync Error"));
}

TEST_F(IntervalsSyncRun, bad_and_hostile_records_are_skipped_and_the_good_ones_saved)
{
    // Four of these six cannot be decoded: a fractional heart rate, no id, no start and a start
    // that is no date. They stand between and after good ones, so a reader that stopped at the
    // first bad record would miss a3.
    QList<QByteArray> objects {activity(1), activity(2, R"(,"average_heartrate":141.5)"),
        R"({"type":"Run","start_date":"2024-03-05T07:00:00Z"})", R"({"id":"nostart"})",
        R"({"id":"baddate","start_date":"yesterday"})", activity(3)};
    // The id becomes part of the path /activity/<id>/streams. A slash, dots, their percent-encoded
    // form or a question mark would send the request to another address, and the last id is 300
    // characters long.
    const QStringList hostile {QStringLiteral("../athlete/i123/wellness"),
        QStringLiteral("1/../../x"), QStringLiteral("%2e%2e"), QStringLiteral("1?x=1"),
        QString(300, QLatin1Char('7'))};
    for (const QString &id : hostile)
        objects << QStringLiteral(R"({"id":"%1","start_date":"2024-03-05T07:00:00Z"})")
                       .arg(id)
                       .toUtf8();
    // No streams are served by default here, because the odd ids would otherwise be turned into
    // routes; the one for a1 is added by hand.
    serveActivities(objects, false);
    backend.on("GET", QStringLiteral("/activity/a1/streams"),
        FakeResponse::json(200, R"([{"type":"hr","data":[1]}])"));
    // a3's streams are not served: 404, and its session comes without samples.
    EXPECT_FALSE(run());
    QStringList ids;
    for (const auto &s : saved)
        ids << s.id;
    // Both good activities are saved. The missing streams of a3 cost it the samples, not the
    // session.
    EXPECT_EQ(ids, (QStringList {"intervals_a1", "intervals_a3"}));
    EXPECT_TRUE(saved[0].hasHrSamples());
    EXPECT_FALSE(saved[1].hasAnySamples());
    QStringList requested;
    for (const auto &r : backend.requests())
        requested << r.path;
    // The list request always comes first and stays where it is.
    std::sort(requested.begin() + 1, requested.end()); // one batch: in any order
    // No request was made for any of the skipped ids.
    EXPECT_EQ(requested,
        (QStringList {"/athlete/i123/activities", "/activity/a1/streams", "/activity/a3/streams"}));
    int skipped = 0;
    for (const auto &line : log.lines())
        skipped += line.level == Logger::Level::Warning
            && line.message.startsWith(QLatin1String("Skipping"));
    // Four records that do not decode and five ids that are refused, with one warning each.
    EXPECT_EQ(skipped, 9);
    // The total covers the usable activities, so skipped records do not leave the count short.
    EXPECT_EQ(
        reporter.progress.back().getDisplayText(), QStringLiteral("2/2 training sessions synced"));
}

TEST_F(IntervalsSyncRun, five_activities_make_one_batch_and_shutdown_stops_between_batches)
{
    serveActivities(activities(5));
    EXPECT_FALSE(run());
    // Five activities fill one batch exactly, and no empty second one follows that would need a
    // pause.
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(saved.size(), 5u);

    saved.clear();
    serveActivities(activities(12));
    // The requests of the first run would otherwise be counted in the check below.
    backend.clearRequests();
    IntervalsSyncContext c = context();
    c.pause = [](Duration) { return false; }; // the program closes during the first pause
    EXPECT_FALSE(intervalsBaseSync(std::move(c))(
        {DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 31)}));
    // One list request and five streams requests; the false from pause stops the run before the
    // second batch.
    EXPECT_EQ(backend.requests().size(), 6); // the list and one batch
    // Saving starts only after the streams of all batches are in, so a run stopped between batches
    // stores nothing, not even the five activities already fetched.
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(reporter.lines().last(), QStringLiteral("finish intervals"));
}

TEST_F(IntervalsSyncRun, the_planned_workout_step_reads_its_switch_and_reports_its_result)
{
    using R = IntervalsPlanSyncResult;
    struct Case
    {
        const char *name;
        bool enabled;
        // Left null for the switched-off case: calling an empty std::function throws, so the step
        // must not get that far.
        std::function<R()> result;
        QString progress; // the entry the step leaves
        std::pair<QString, QString> toast; // empty: none of the step
        bool success = false;
    };
    // What each result turns into: 0 without a total when switched off, 4/4 on success, 3/4 for
    // partial(3, 1), and the failed text for a failure. An exception reads like a failure but
    // shows no toast, and it does not leave the step.
    const std::vector<Case> cases {
        {"switched off", false, nullptr, QStringLiteral("0 training sessions synced"), {}, false},
        {"success", true, [] { return R::success(2, 3); },
            QStringLiteral("4/4 training sessions synced"),
            {QStringLiteral("Planned Workouts Synced"),
                QStringLiteral("Successfully synced planned workouts with Intervals.icu")},
            true},
        {"partial", true, [] { return R::partial(3, 1); },
            QStringLiteral("3/4 training sessions synced"),
            {QStringLiteral("Partial Sync"),
                QStringLiteral("Partial sync completed: 3/4 phases succeeded")},
            false},
        {"failure", true, [] { return R::failure(QStringLiteral("All sync phases failed")); },
            QStringLiteral("training sessions sync failed"),
            {QStringLiteral("Sync Failed"),
                QStringLiteral("Failed to sync planned workouts: All sync phases failed")},
            false},
        {"throws", true, []() -> R { throw std::runtime_error("store gone"); },
            QStringLiteral("training sessions sync failed"), {}, false},
    };
    serveActivities(activities(2));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reporter.progress.clear();
        shell.snackbars.clear();
        shell.successes.clear();
        int calls = 0;
        // The local variable hides the fixture's function of the same name, hence this->.
        IntervalsSyncContext context = this->context();
        context.planSyncEnabled = [&] { return c.enabled; };
        context.syncPlannedSessions = [&](IntervalsApiClient &, const DateTimeRange &range) {
            ++calls;
            // The step must get the range of the run unchanged.
            EXPECT_EQ(range.start, DateTime::local(2024, 3, 1));
            return c.result();
        };
        // Whatever the step returns or throws, the run ends without an error.
        EXPECT_FALSE(intervalsBaseSync(std::move(context))(
            {DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 31)}));
        EXPECT_EQ(calls, c.enabled ? 1 : 0);
        // 0 of 4 while it runs, its outcome until the final count overwrites it.
        const auto texts = progressTexts();
        // Keeps the index size() - 3 below from wrapping around, since the size is unsigned.
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts[texts.size() - 3], QStringLiteral("Syncing training sessions (0/4)"));
        EXPECT_EQ(texts[texts.size() - 2], c.progress);
        EXPECT_EQ(texts.back(), QStringLiteral("2/2 training sessions synced"));
        // Errors and successes are kept in separate lists, so the step's success toast is added at
        // the end to be the one compared.
        std::vector<std::pair<QString, QString>> toasts = shell.snackbars;
        if (c.success)
            toasts.push_back(shell.successes.front());
        using Toast = std::pair<QString, QString>;
        EXPECT_EQ(toasts.empty() ? Toast() : toasts.back(), c.toast);
        EXPECT_TRUE(steps.contains(QStringLiteral("wellness")));
    }
}

} // namespace
} // namespace velmora::test
