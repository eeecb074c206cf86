// FIT activity files into sessions: ids, devices, units, laps to segments and records to laps.

#include "features/import/fit/fit_lap_samples.h"
#include "features/import/fit/fit_parser.h"
#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"
#include "support/fit_activity_fixtures.h"
#include "support/fit_ride.h"
#include "support/fit_shapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace velmora {
namespace {

// Writes small FIT files in memory, or takes larger ones from the support builders, runs parseFit
// over their bytes and checks the session that comes out. Times are seconds counted from kStartMs,
// so a lap, a session and a record with the same offset meet at the same instant. A parse ends in
// one of three ways: a failure, a success without a value for a file that is no activity, or a
// success holding a session. The tests tell these apart before they look inside. Later tests also
// pass in counts or notes, which parseFit fills to say how it read the file.
const int64_t kStartMs = DateTime::utc(2024, 5, 1, 6, 30).millisecondsSinceEpoch();

// Collects messages for one small file; each helper adds one message, in the order of the calls.
// The helpers return void because ASSERT needs that, and a failed ASSERT ends only the helper, so
// the test that called it runs on.
struct FitFixture
{
    FitFileBuilder builder;

    // Leaving out maker or type omits that field altogether rather than writing a zero, which is
    // how tests get a file of no stated kind. With created false the file carries no creation
    // time, and the session id has to come from elsewhere.
    void fileId(std::optional<int64_t> maker, std::optional<int64_t> type = 4, bool created = true)
    {
        FileIdMessage m;
        if (type) {
            ASSERT_TRUE(m.setValue(0, *type));
        }
        if (maker) {
            ASSERT_TRUE(m.setValue(1, *maker));
        }
        // Together with maker 1, this product number is what the first test expects to read back
        // as GarminProduct.fr945.
        ASSERT_TRUE(m.setValue(2, int64_t(3113)));
        if (created) {
            ASSERT_TRUE(m.setValue(4, kStartMs));
        }
        ASSERT_TRUE(builder.add(m));
    }
    // The speed is in metres per second, while the parsed samples are in km/h. A negative offset
    // is allowed and puts the record before kStartMs.
    void record(int64_t offsetSec, int64_t hr, double speedMps)
    {
        RecordMessage m;
        ASSERT_TRUE(m.setValue(253, kStartMs + offsetSec * 1000));
        ASSERT_TRUE(m.setValue(3, hr));
        ASSERT_TRUE(m.setValue(6, speedMps));
        ASSERT_TRUE(builder.add(m));
    }
    // A lap covers elapsedSec from its start, so lap(60, 60) runs from 60 to 120 s.
    void lap(int64_t offsetSec, double elapsedSec, int64_t calories = 0)
    {
        LapMessage m;
        ASSERT_TRUE(m.setValue(2, kStartMs + offsetSec * 1000));
        ASSERT_TRUE(m.setValue(7, elapsedSec));
        ASSERT_TRUE(m.setValue(11, calories));
        // The fixed top speed of 3.5 m/s is 12.6 km/h, above the speeds the tests that check
        // speedMax give their records. A maximum of 12.6 there shows the written figure was kept
        // and not replaced by one from the samples.
        ASSERT_TRUE(m.setValue(14, 3.5));
        ASSERT_TRUE(builder.add(m));
    }
    // The profile name feeds two results: "Trail Run" gives the type "trail run" in lower case,
    // and the segment id "Trail Run_" with the start in milliseconds, its case kept. Calories of 0
    // stand for a session without a total.
    void session(int64_t offsetSec, double elapsedSec, int64_t sport, const QString &profile,
        int64_t calories)
    {
        SessionMessage m;
        ASSERT_TRUE(m.setValue(2, kStartMs + offsetSec * 1000));
        ASSERT_TRUE(m.setValue(7, elapsedSec));
        ASSERT_TRUE(m.setValue(5, sport));
        ASSERT_TRUE(m.setValue(110, profile));
        ASSERT_TRUE(m.setValue(11, calories));
        ASSERT_TRUE(m.setValue(15, 3.5));
        ASSERT_TRUE(builder.add(m));
    }
    // Uses EXPECT because a function that returns a value can't hold an ASSERT. Build and encoding
    // are checked apart, so a failure shows which of the two went wrong.
    QByteArray bytes() const
    {
        auto file = builder.build();
        EXPECT_TRUE(file.isSuccess());
        auto out = file.value().toBytes();
        EXPECT_TRUE(out.isSuccess());
        return out.value();
    }
};

TEST(FitParser, a_garmin_activity_becomes_one_session_with_laps_samples_and_device)
{
    FitFixture f;
    f.fileId(1);
    f.record(10, 120, 2.5);
    f.record(70, 130, 3.0);
    // The odd 0.9 s checks that the duration comes out as 60 whole seconds, neither 60.9 nor
    // rounded up to 61. No record falls between 60 and 60.9 s, so the overlap with the next lap
    // changes no sample count.
    f.lap(0, 60.9, 10);
    f.lap(60, 60, 12);
    f.session(0, 120, 1, QStringLiteral("Trail Run"), 0);
    auto parsed = parseFit(f.bytes());
    ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
    ASSERT_TRUE(parsed.value().has_value());
    const auto &s = *parsed.value();
    EXPECT_EQ(s.id, QString::number(kStartMs));
    EXPECT_EQ(s.integration, QStringLiteral("garmin"));
    EXPECT_EQ(s.type, QStringLiteral("trail run"));
    ASSERT_EQ(s.sessions.size(), 1u);
    EXPECT_EQ(s.sessions[0].id, QStringLiteral("Trail Run_") + QString::number(kStartMs));
    ASSERT_EQ(s.sessions[0].laps.size(), 2u);
    EXPECT_EQ(s.sessions[0].caloriesTotal, 22); // from the laps when the session has none
    EXPECT_EQ(s.sessions[0].laps[0].duration, Duration::seconds(60));
    EXPECT_EQ(s.sessions[0].laps[0].hrSamples.size(), 1u);
    EXPECT_EQ(s.sessions[0].laps[1].hrSamples.size(), 1u);
    // The faster record is 3.0 m/s, or 10.8 km/h, so 12.6 can only come from the 3.5 m/s in the
    // lap and session messages.
    EXPECT_DOUBLE_EQ(s.speedMax, 12.6);
    ASSERT_TRUE(s.device.has_value());
    EXPECT_EQ(s.device->manufacturer(), QStringLiteral("garmin"));
    EXPECT_EQ(s.device->product(), QStringLiteral("GarminProduct.fr945"));
}

TEST(FitParser, speeds_are_km_per_hour_for_every_maker)
{
    // The same file is written for three makers, so a conversion applied to only some of them
    // would fail here. A record of 2.5 m/s is 2.5 * 3.6 = 9.0 km/h, and its pace is 60 / 9.0,
    // about 6.67 minutes per kilometre.
    for (int64_t maker : {int64_t(1), int64_t(123), int64_t(32)}) {
        FitFixture f;
        f.fileId(maker);
        f.record(10, 120, 2.5);
        f.lap(0, 60);
        f.session(0, 60, 1, QStringLiteral("Run"), 100);
        auto parsed = parseFit(f.bytes());
        ASSERT_TRUE(parsed.isSuccess());
        ASSERT_TRUE(parsed.value().has_value());
        const auto &lap = parsed.value()->sessions[0].laps[0];
        EXPECT_DOUBLE_EQ(parsed.value()->speedMax, 12.6) << maker;
        ASSERT_EQ(lap.speedSamples.size(), 1u);
        EXPECT_DOUBLE_EQ(*lap.speedSamples.begin()->second, 9.0) << maker;
        EXPECT_DOUBLE_EQ(*lap.paceSamples.begin()->second, 60.0 / 9.0) << maker;
    }
}

TEST(FitParser, files_of_other_kinds_give_nothing_and_no_error)
{
    // The last entry writes no type at all. Each file does hold a session message, so the kind
    // stated in the file id decides the outcome, not the messages found after it.
    for (std::optional<int64_t> type : {std::optional<int64_t>(1), std::optional<int64_t>(6),
             std::optional<int64_t>(8), std::optional<int64_t>()}) {
        FitFixture f;
        f.fileId(1, type);
        f.session(0, 60, 1, QStringLiteral("Run"), 1);
        auto parsed = parseFit(f.bytes());
        ASSERT_TRUE(parsed.isSuccess());
        EXPECT_FALSE(parsed.value().has_value());
    }
}

TEST(FitParser, an_unknown_maker_gives_an_unknown_device_and_an_id_without_null)
{
    FitFixture f;
    // Without a creation time, only the lap and the session carry kStartMs, so the number at the
    // front of the expected id must come from them.
    f.fileId(9999, 4, /*created*/ false);
    f.lap(0, 60);
    f.session(0, 60, 1, QStringLiteral("Run"), 1);
    auto parsed = parseFit(f.bytes());
    ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
    ASSERT_TRUE(parsed.value().has_value());
    EXPECT_EQ(parsed.value()->device->manufacturer(), QStringLiteral("unknown"));
    EXPECT_EQ(parsed.value()->id, QString::number(kStartMs) + QStringLiteral("_4"));
}

// The laps run 0 to 60 s and 60 to 120 s, as the two sessions do, with one record inside each. Lap
// 60 to 120 touches the first session's end, yet must go to the second only.
TEST(FitParser, a_multisport_file_gives_each_lap_to_one_segment)
{
    FitFixture f;
    f.fileId(1);
    f.record(30, 100, 1.0);
    f.record(90, 150, 8.0);
    f.lap(0, 60);
    f.lap(60, 60);
    f.session(0, 60, 5, QStringLiteral("Swim"), 100);
    f.session(60, 60, 2, QStringLiteral("Bike"), 200);
    auto parsed = parseFit(f.bytes());
    ASSERT_TRUE(parsed.isSuccess());
    const auto &s = *parsed.value();
    // Two sessions of different sports make the whole "multisport" instead of taking either
    // profile's name. Its totals span both legs: calories are 100 + 200 = 300 and the average
    // heart rate is (100 + 150) / 2 = 125.
    EXPECT_EQ(s.type, QStringLiteral("multisport"));
    EXPECT_EQ(s.caloriesTotal, 300);
    ASSERT_EQ(s.sessions.size(), 2u);
    EXPECT_EQ(s.sessions[0].laps.size(), 1u);
    EXPECT_EQ(s.sessions[1].laps.size(), 1u);
    // The lap names its owner by the segment's id, so the two must stay equal when either is
    // changed.
    EXPECT_EQ(s.sessions[1].laps[0].subSessionId, s.sessions[1].id);
    EXPECT_EQ(s.hrAverage, 125);
}

TEST(FitParser, records_outside_laps_go_to_the_nearest_lap_and_a_boundary_to_the_earlier)
{
    FitFixture f;
    f.fileId(1);
    f.record(-5, 90, 1.0); // before every lap
    f.record(60, 100, 1.0); // the boundary of both laps
    f.record(200, 110, 1.0); // after every lap
    f.lap(0, 60);
    f.lap(60, 60);
    f.session(0, 120, 1, QStringLiteral("Run"), 1);
    auto parsed = parseFit(f.bytes());
    ASSERT_TRUE(parsed.isSuccess());
    const auto &laps = parsed.value()->sessions[0].laps;
    ASSERT_EQ(laps.size(), 2u);
    // The records at -5 and 60 s land in the first lap and the one at 200 s in the second. That is
    // three samples for three records, so the shared boundary is counted once.
    EXPECT_EQ(laps[0].hrSamples.size(), 2u);
    EXPECT_EQ(laps[1].hrSamples.size(), 1u);
}

// A record in the times two laps share goes to both, also where the record before went to one of
// them alone: records in order are mostly placed in the lap of the one before.
TEST(FitParser, a_record_in_two_laps_goes_to_both)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<int64_t, double>> laps; // start, seconds
        int64_t lastRecord;
        std::vector<size_t> recordsPerLap;
    };
    // The counts fit a lap that takes what comes after its start, up to and including its end. The
    // lap from 20 to 40 s takes 30 and 40, and the one from 50 to 100 s takes 60 to 100, five
    // records. The record at 0 s falls to the first lap as the nearest. Back to back laps share no
    // record this way: 7 + 6 is the 13 written.
    const Case cases[] = {
        {"a lap inside another", {{0, 100}, {20, 20}}, 100, {11, 2}},
        {"a lap over the end of the one before", {{0, 60}, {50, 50}}, 100, {7, 5}},
        {"laps back to back", {{0, 60}, {60, 60}}, 120, {7, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FitFixture f;
        f.fileId(1);
        for (int64_t t = 0; t <= c.lastRecord; t += 10)
            f.record(t, 100 + t, 3.0);
        for (const auto &[start, seconds] : c.laps)
            f.lap(start, seconds);
        f.session(0, double(c.lastRecord), 1, QStringLiteral("Run"), 1);
        auto parsed = parseFit(f.bytes());
        ASSERT_TRUE(parsed.isSuccess());
        const auto &laps = parsed.value()->sessions[0].laps;
        // Stops here on a wrong lap count, since the loop below indexes recordsPerLap by lap.
        ASSERT_EQ(laps.size(), c.laps.size());
        for (size_t i = 0; i < laps.size(); ++i) {
            EXPECT_EQ(laps[i].hrSamples.size(), c.recordsPerLap[i]) << "lap " << i;
            EXPECT_EQ(laps[i].speedSamples.size(), c.recordsPerLap[i]) << "lap " << i;
        }
    }
}

// A developer field's description is read whatever the walk picks, so the walk over the records
// sees it too: it is no record and gives no sample, wherever it stands in the file.
TEST(FitParser, a_developer_field_description_gives_no_samples)
{
    // With 0 the description stands ahead of every record; with 2 it stands between the second and
    // the third. Both files hold the same four records, at 0, 10, 20 and 30 s, so the expectations
    // don't depend on the round.
    for (const int before : {0, 2}) {
        SCOPED_TRACE(before);
        FitFixture f;
        f.fileId(1);
        for (int t = 0; t < before; ++t)
            f.record(t * 10, 120, 3.0);
        DeveloperDataIdMessage developer;
        ASSERT_TRUE(developer.setValue(3, int64_t(0)));
        ASSERT_TRUE(f.builder.add(developer));
        FieldDescriptionMessage description;
        ASSERT_TRUE(description.setValue(0, int64_t(0)));
        ASSERT_TRUE(description.setValue(1, int64_t(0)));
        ASSERT_TRUE(description.setValue(2, int64_t(0x84)));
        ASSERT_TRUE(description.setValue(3, QStringLiteral("Power")));
        ASSERT_TRUE(description.setValue(6, int64_t(10)));
        ASSERT_TRUE(description.setValue(7, int64_t(3)));
        ASSERT_TRUE(description.setValue(8, QStringLiteral("Watts")));
        ASSERT_TRUE(f.builder.add(description));
        for (int t = before; t < 4; ++t)
            f.record(t * 10, 120, 3.0);
        f.lap(0, 30);
        f.session(0, 30, 1, QStringLiteral("Run"), 1);
        auto parsed = parseFit(f.bytes());
        ASSERT_TRUE(parsed.isSuccess());
        const Lap &lap = parsed.value()->sessions.at(0).laps.at(0);
        EXPECT_EQ(lap.hrSamples.size(), 4u);
        EXPECT_EQ(lap.speedSamples.size(), 4u);
        // The records carry only heart rate and speed, so a position, power or distance sample
        // could come only from the description being taken for a record.
        EXPECT_TRUE(lap.positionSamples.empty());
        EXPECT_TRUE(lap.powerSamples.empty());
        EXPECT_TRUE(lap.distanceSamples.empty());
    }
}

// Records out of time order end up in time order, and of two records at one time the later in
// the file wins, as when the records come in order.
TEST(FitParser, records_out_of_order_are_placed_by_time_and_the_later_of_a_time_wins)
{
    FitFixture f;
    f.fileId(1);
    f.record(30, 130, 1.0);
    f.record(10, 110, 1.0);
    f.record(20, 120, 1.0);
    f.record(10, 111, 2.0); // the same time as the second record
    f.record(70, 170, 1.0);
    f.record(5, 105, 1.0);
    f.lap(0, 60);
    f.lap(60, 60);
    f.session(0, 120, 1, QStringLiteral("Run"), 1);
    auto parsed = parseFit(f.bytes());
    ASSERT_TRUE(parsed.isSuccess());
    const auto &laps = parsed.value()->sessions[0].laps;
    ASSERT_EQ(laps.size(), 2u);
    std::vector<std::pair<int64_t, int64_t>> first;
    // Turns the keys back into second offsets so they compare with the numbers written above. A
    // missing heart rate becomes -1, which matches none of the expected values.
    for (const auto &[t, hr] : laps[0].hrSamples)
        first.emplace_back((t.millisecondsSinceEpoch() - kStartMs) / 1000, hr.value_or(-1));
    EXPECT_EQ(first,
        (std::vector<std::pair<int64_t, int64_t>> {{5, 105}, {10, 111}, {20, 120}, {30, 130}}));
    ASSERT_EQ(laps[0].speedSamples.size(), 4u);
    // The second entry is the one at 10 s. Its 7.2 km/h is the later record's 2.0 m/s; the earlier
    // one would give 3.6. The later record thus wins in every series checked, not in heart rate
    // alone.
    EXPECT_DOUBLE_EQ(*std::next(laps[0].speedSamples.begin())->second, 7.2);
    ASSERT_EQ(laps[1].hrSamples.size(), 1u);
    EXPECT_EQ(laps[1].hrSamples.begin()->second, std::optional<int64_t>(170));
}

// The reader's own bounds, each refused with its name; a file at a bound is read whole, as that
// many segments with every record's heart rate.
TEST(FitParser, laps_sessions_and_samples_past_their_bounds_are_refused)
{
    // The bytes are a function, so each large file is built only when its case runs and is gone
    // after the parse. The segment and heart rate counts are compared only for files that are
    // read.
    struct Case
    {
        const char *what;
        std::function<QByteArray()> bytes;
        const char *refusal; // empty: read
        size_t segments = 1;
        size_t heartRates = 1;
    };
    // Turns a function that fills a fixture into one that returns the bytes. The fill is captured
    // by value because the returned function outlives this call.
    auto built = [](std::function<void(FitFixture &)> fill) {
        return [fill] {
            FitFixture f;
            fill(f);
            return f.bytes();
        };
    };
    // One-second laps back to back with a single record at 1 s, the boundary of the first two. It
    // goes to one lap only, so the default of one heart rate holds.
    auto laps = [&](int64_t count) {
        return built([count](FitFixture &f) {
            f.fileId(1);
            f.record(1, 120, 3.0);
            for (int64_t i = 0; i < count; ++i)
                f.lap(i, 1);
            f.session(0, double(count), 2, QStringLiteral("Road"), 0);
        });
    };
    // Heart rate once a second, a lap each ten minutes, the records shared among the sessions.
    auto recording = [](int64_t records, int64_t sessions) {
        return [=] {
            FitShape shape;
            shape.fields = FitShape::Records::heartRate;
            shape.records = records;
            shape.recordsPerLap = 600;
            shape.sessions = sessions;
            return writeFitShape(shape);
        };
    };
    // The refusals spell the limits out as numbers, so changing a kMaxFit constant means changing
    // its text here as well.
    const Case cases[] = {
        {"laps at the bound", laps(kMaxFitLaps), ""},
        {"laps past the bound", laps(kMaxFitLaps + 1), "FIT file has more than 10000 laps"},
        {"sessions past the bound", built([](FitFixture &f) {
             f.fileId(1);
             // Runs up to and including the bound, which makes one session too many.
             for (int64_t i = 0; i <= kMaxFitSessions; ++i)
                 f.session(i, 1, 2, QStringLiteral("Road"), 0);
         }),
            "FIT file has more than 100 sessions"},
        {"a swimrun's legs", recording(36'000, 60), "", 60, 36'000},
        {"the sessions of a week", recording(100'000, 1'000),
            "FIT file has more than 100 sessions"},
        {"thirty hours at 1 Hz", recording(30 * 3600, 1), "", 1, 30 * 3600},
        {"two days at 1 Hz", recording(2 * 86'400, 1), "", 1, 2 * 86'400},
        {"records at the bound", recording(kMaxFitRecordMessages, 1), "", 1,
            size_t(kMaxFitRecordMessages)},
        {"records past the bound", recording(kMaxFitRecordMessages + 1, 1),
            "FIT file has more than 200000 records"},
        // Twenty laps of one span each take every record: each record counts twenty times.
        {"records that many laps share", built([](FitFixture &f) {
             // 80,000 records and 20 laps are each within their own bounds, but 80,000 * 20 =
             // 1,600,000 passes the 1,500,000 samples. Only the sample bound can refuse this file.
             f.fileId(1);
             for (int64_t i = 0; i < 80'000; ++i)
                 f.record(i, 120, 3.0);
             for (int lap = 0; lap < 20; ++lap)
                 f.lap(0, 80'000);
             f.session(0, 80'000, 2, QStringLiteral("Road"), 0);
         }),
            "FIT file has more than 1500000 samples"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto parsed = parseFit(c.bytes());
        // An empty refusal marks a file that must be read.
        if (*c.refusal == 0) {
            ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
            ASSERT_TRUE(parsed.value().has_value());
            EXPECT_EQ(parsed.value()->sessions.size(), c.segments);
            size_t heartRates = 0;
            for (const auto &segment : parsed.value()->sessions)
                for (const Lap &lap : segment.laps)
                    heartRates += lap.hrSamples.size();
            // The sum over all laps equals the number of records, so none was lost at a lap or
            // session border and none was counted twice.
            EXPECT_EQ(heartRates, c.heartRates);
            continue;
        }
        ASSERT_TRUE(parsed.isFailure());
        EXPECT_TRUE(parsed.error().is(FailureKind::fitTooLarge));
        EXPECT_EQ(parsed.error().message.toStdString(), c.refusal);
    }
}

// The parse's speed rests on these counts: two walks over the bytes, each data message decoded
// once (the few that shape the session in the first, the records in the second), and each
// series allocated once at the size the records' definitions give it.
TEST(FitParser, a_file_is_walked_twice_each_message_decoded_once_and_each_series_sized_once)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        // The ride the FIT benchmarks read.
        {"six hours at 1 Hz without laps",
            buildFitRide({.startMs = kStartMs,
                .seconds = 6 * 3600,
                .temperatureAndBalance = true,
                .lapSeconds = 0,
                .sessionTotals = false})},
        {"two hours with a lap every ten minutes",
            buildFitRide({.startMs = kStartMs,
                .seconds = 2 * 3600,
                .lapSeconds = 600,
                .sessionTotals = true})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Reads the file a second way, apart from parseFit, to learn how many data messages it
        // holds. Definitions are left out because they only describe the messages that follow.
        auto file = FitFile::fromBytes(c.bytes);
        ASSERT_TRUE(file.isSuccess());
        int64_t dataMessages = 0;
        for (const auto &record : file.value().records())
            dataMessages += record.isDefinition() ? 0 : 1;
        FitReadCounts counts;
        auto parsed = parseFit(c.bytes, std::nullopt, std::nullopt, &counts);
        ASSERT_TRUE(parsed.isSuccess() && parsed.value());
        EXPECT_EQ(counts.walks, 2);
        // Equality works in both directions: a message decoded in both walks would raise the
        // count, and one passed over would lower it.
        EXPECT_EQ(counts.messagesDecoded, dataMessages);
        for (const auto &segment : parsed.value()->sessions)
            for (const Lap &lap : segment.laps) {
                // Without this an empty series would meet the capacity check below with 0 == 0.
                EXPECT_GT(lap.hrSamples.size(), 0u);
                // A series that grew while filling, or was reserved too large, would normally be
                // left with spare capacity. A kind of sample the file lacks must have reserved
                // nothing.
                EXPECT_EQ(lap.hrSamples.capacity(), lap.hrSamples.size());
                EXPECT_EQ(lap.positionSamples.capacity(), lap.positionSamples.size());
                EXPECT_EQ(lap.speedSamples.capacity(), lap.speedSamples.size());
                EXPECT_EQ(lap.powerSamples.capacity(), lap.powerSamples.size());
                EXPECT_EQ(lap.altitudeSamples.capacity(), lap.altitudeSamples.size());
            }
    }
}

TEST(FitParser, undecodable_bytes_fail)
{
    // Bytes that are no FIT file are a failure, unlike a readable file of another kind, which
    // succeeds without a value.
    EXPECT_TRUE(parseFit(QByteArray("not a fit file at all")).isFailure());
}

// Every record time a session's laps hold, once each.
std::set<int64_t> recordTimes(const TrainingSession &s)
{
    // A set, so a record that several laps share counts once, and two sessions compare by the
    // times they kept whatever lap holds them. Only records with a heart rate are seen.
    std::set<int64_t> out;
    for (const auto &segment : s.sessions)
        for (const Lap &lap : segment.laps)
            for (const auto &[t, v] : lap.hrSamples)
                out.insert(t.microsecondsSinceEpoch());
    return out;
}

// A multisport watch wrote its first leg's lap and records before that leg's session start: the
// lap goes to the leg it overlaps most, the leg's start moves to the lap's, no record is lost,
// and the read says the file's messages disagreed.
TEST(FitParser, a_lap_that_starts_before_its_session_is_kept_with_its_records)
{
    FitReadNotes notes;
    auto parsed
        = parseFit(test::fitLapBeforeItsSession(), std::nullopt, std::nullopt, nullptr, &notes);
    ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
    ASSERT_TRUE(parsed.value());
    const TrainingSession &s = *parsed.value();
    ASSERT_EQ(s.sessions.size(), 2u);
    ASSERT_EQ(s.sessions[0].laps.size(), 1u);
    ASSERT_EQ(s.sessions[1].laps.size(), 1u);
    EXPECT_EQ(s.sessions[0].laps[0].subSessionId, s.sessions[0].id);
    // Both the first leg and the whole session must start where the early lap does; moving only
    // the leg would leave the session starting after its own first lap.
    EXPECT_EQ(s.sessions[0].startTime, test::kFitFixtureStart);
    EXPECT_EQ(s.startTime, test::kFitFixtureStart);
    EXPECT_EQ(s.duration, Duration::seconds(600));
    EXPECT_EQ(recordTimes(s).size(), 121u); // every record the file holds, 0 to 600 s by 5 s
    EXPECT_EQ(notes.lapsOutsideTheirSessions, 1);

    // The counterpart: records that run past the last lap are no disagreement between laps and
    // sessions, so the notes stay at zero.
    FitReadNotes none;
    ASSERT_TRUE(
        parseFit(test::fitRecordsPastTheLastLap(), std::nullopt, std::nullopt, nullptr, &none)
            .isSuccess());
    EXPECT_EQ(none.lapsOutsideTheirSessions, 0);
    EXPECT_EQ(none.chainedFiles, 0);
}

// Two activities chained in one file: the first is read and the rest is said, damaged or not.
TEST(FitParser, a_chained_file_says_the_rest_was_not_read_and_whether_it_is_damaged)
{
    const QByteArray chained = test::fitChainedActivities();
    // A FIT header holds ".FIT" from its byte 8, so searching from 9 skips the first file's mark
    // and finds the second's. Taking 8 off gives the second file's start, which is also the first
    // one's size. If no second mark is found the result is -9, and the check below stops the test.
    const qsizetype firstSize = chained.indexOf(".FIT", 9) - 8;
    ASSERT_GT(firstSize, 0);
    QByteArray flipped = chained;
    // Byte 30 lies past the second file's header, so it can still be recognised as a file. XOR
    // with a value other than zero is sure to change the byte.
    flipped[firstSize + 30] = char(flipped[firstSize + 30] ^ 0x5A);
    const struct
    {
        const char *what;
        QByteArray bytes;
        // The first count is of files found after the first one, the second of those among them
        // that are damaged. Three in a row therefore gives 2 and 0, and trailing zero bytes count
        // as neither.
        int chained, damaged;
    } cases[] = {
        {"whole", chained, 1, 0},
        {"a byte of the second flipped", flipped, 1, 1},
        {"the second cut short", chained.left(chained.size() - 20), 1, 1},
        {"three in a row", chained + chained.mid(firstSize), 2, 0},
        {"the first alone", chained.left(firstSize), 0, 0},
        {"bytes after it that are no file", chained.left(firstSize) + QByteArray(40, '\0'), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FitReadNotes notes;
        auto parsed = parseFit(c.bytes, std::nullopt, std::nullopt, nullptr, &notes);
        ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
        ASSERT_TRUE(parsed.value());
        // One segment shows that nothing of the later files was merged into the first activity,
        // even when they are whole.
        EXPECT_EQ(parsed.value()->sessions.size(), 1u);
        EXPECT_EQ(parsed.value()->sessions[0].type, QStringLiteral("stand_up_paddleboarding"));
        EXPECT_EQ(notes.chainedFiles, c.chained);
        EXPECT_EQ(notes.chainedDamaged, c.damaged);
    }
}

// A workout file holds a plan, and a file of nothing holds no activity: neither is a session,
// and the read says which.
TEST(FitParser, a_file_without_an_activity_says_what_it_holds)
{
    test::FitActivityWriter empty;
    empty.fileId();
    const struct
    {
        const char *what;
        QByteArray bytes;
        FitReadNotes::Holds holds;
    } cases[] = {
        {"a workout", test::fitWorkoutFile(), FitReadNotes::Holds::workout},
        {"a file-id alone", empty.bytes(), FitReadNotes::Holds::nothing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FitReadNotes notes;
        auto parsed = parseFit(c.bytes, std::nullopt, std::nullopt, nullptr, &notes);
        ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
        EXPECT_FALSE(parsed.value().has_value());
        // The parse result is the same for both files, so only this note tells a plan from an
        // empty file.
        EXPECT_EQ(notes.holds, c.holds);
    }
    // Records without a session are a damaged activity, as before.
    test::FitActivityWriter recordsOnly;
    recordsOnly.fileId().records(0, 10);
    EXPECT_TRUE(parseFit(recordsOnly.bytes()).isFailure());
}

// A data record whose local id no definition names reads with the earliest definition: the
// damaged copy gives the session the whole file gives.
TEST(FitParser, a_record_of_an_undefined_local_id_costs_nothing)
{
    auto whole = parseFit(test::fitRecordsPastTheLastLap());
    auto damaged = parseFit(test::withUndefinedLocalId(test::fitRecordsPastTheLastLap(), 7));
    ASSERT_TRUE(whole.isSuccess() && whole.value());
    ASSERT_TRUE(damaged.isSuccess()) << damaged.error().message.toStdString();
    ASSERT_TRUE(damaged.value());
    EXPECT_EQ(recordTimes(*damaged.value()), recordTimes(*whole.value()));
    // Fixes the size too, since two empty sets would also compare as equal.
    EXPECT_EQ(recordTimes(*whole.value()).size(), 211u);
}

} // namespace
} // namespace velmora
