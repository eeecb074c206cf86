// The health-store channel as the workout import sees it: unanswered on the desktop, and the
// shapes of the replies when something does answer.

#include "apple_health_fakes.h"
#include "core/foundation/common/channels/method_channel.h"
#include "features/import/apple_health/health_kit_channel_client.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::RecordingLogger;

// Runs the health-store channel client against an in-memory channel registry and a recording
// logger. Until a test sets an answer nothing handles the channel and fetches fail; afterwards one
// method gets a fixed reply and other methods count as not implemented. The client is tested
// through two kinds of fetch: some return a Result that tells a failure from an empty answer, the
// others return plain values, where only the log shows that something failed. The registry and the
// logger are declared before the client because it is constructed from them.
struct ChannelFixture
{
    MethodChannelRegistry registry;
    RecordingLogger log;
    HealthKitChannelClient client {registry, &log};
    QStringList calls;

    // Calling this again replaces the handler, so only the method named last is answered. Each
    // request is noted as method, space and workout id, for example "getWorkoutHeartRate U1". The
    // handler captures this fixture by pointer, so the fixture must not be copied or moved once an
    // answer is set.
    void answer(const QString &method, Value reply)
    {
        registry.setMethodCallHandler(QString::fromLatin1(HealthKitChannelClient::channelName),
            [this, method, reply](const QString &m, const Value &args) -> Result<Value> {
                calls << m + QLatin1Char(' ') + args[u"workoutUuid"].toString();
                if (m != method)
                    return MethodChannel::notImplemented(m);
                return reply;
            });
    }
};

// The kind of number passed in matters: 3 is stored as an integer and 3.0 as a real, and the speed
// and cadence series treat them differently.
ValueMap record(const char *timestamp, const char *key, Value value)
{
    return ValueMap {{QStringLiteral("timestamp"), QString::fromLatin1(timestamp)},
        {QString::fromLatin1(key), value}};
}

TEST(HealthKitChannelClient, an_unanswered_channel_fails_every_fetch_and_logs_one_line_each)
{
    ChannelFixture f;
    const QString uuid = QStringLiteral("U1");
    int failures = 0;
    // Walks the series by their enumerator numbers, so it relies on workoutHeartRate being the
    // first, vo2Max the last and no gaps between. The 13 series, the route and the device info
    // make the 15 failures expected below; a new series in this range changes that count.
    for (int s = int(HealthKitSeries::workoutHeartRate); s <= int(HealthKitSeries::vo2Max); ++s)
        failures += f.client.fetchSeries(HealthKitSeries(s), uuid).isFailure();
    failures += f.client.fetchRouteForWorkout(uuid).isFailure();
    failures += f.client.fetchWorkoutDeviceInfo(uuid).isFailure();
    EXPECT_EQ(failures, 15);
    const QStringList errors = f.log.messages(Logger::Level::Error);
    EXPECT_EQ(errors.size(), 15);
    EXPECT_TRUE(errors.contains(QStringLiteral("Failed to fetch VO2Max for workout U1")));
    EXPECT_TRUE(errors.contains(QStringLiteral("Failed to fetch workout heart rate for U1")));
    EXPECT_TRUE(errors.contains(QStringLiteral(
        "Failed to fetch route for workout U1 (HealthKit route permission missing?)")));
    EXPECT_TRUE(errors.contains(
        QStringLiteral("HealthKitNativeClient: Failed to fetch workout device info for U1")));
}

TEST(HealthKitChannelClient, series_records_are_read_with_local_times_and_whole_heart_rates)
{
    ChannelFixture f;
    f.answer(QStringLiteral("getWorkoutHeartRate"),
        ValueList {record("2024-03-04T08:00:00Z", "bpm", 72.5),
            record("2024-03-04T08:00:01Z", "bpm", 72.4)});
    auto hr = f.client.fetchSeries(HealthKitSeries::workoutHeartRate, QStringLiteral("U1"));
    ASSERT_TRUE(hr.isSuccess());
    ASSERT_EQ(hr.value().size(), 2u);
    // Heart rates are rounded to whole beats, not cut off: 72.5 becomes 73 and 72.4 becomes 72.
    EXPECT_EQ(hr.value()[0].value, 73);
    EXPECT_EQ(hr.value()[1].value, 72);
    // The text ends in Z, yet the time comes back as local. The next check compares moments and
    // not clock fields, so it does not depend on the machine's time zone.
    EXPECT_FALSE(hr.value()[0].timestamp.isUtc());
    EXPECT_TRUE(hr.value()[0].timestamp.isAtSameMomentAs(DateTime::utc(2024, 3, 4, 8)));
    EXPECT_EQ(f.calls, QStringList {QStringLiteral("getWorkoutHeartRate U1")});

    f.answer(QStringLiteral("getVO2Max"), ValueList {record("2024-03-04T08:00:00Z", "vo2Max", 48)});
    auto vo2 = f.client.fetchSeries(HealthKitSeries::vo2Max, QStringLiteral("U1"));
    ASSERT_TRUE(vo2.isSuccess());
    ASSERT_EQ(vo2.value().size(), 1u);
    // VO2 max is not rounded, and the integer 48 in the reply is accepted and read as a real.
    EXPECT_EQ(vo2.value()[0].value, 48.0);
}

TEST(HealthKitChannelClient, a_reply_is_used_whole_or_not_at_all)
{
    struct Case
    {
        const char *what;
        Value reply;
        bool fails;
        size_t records;
    };
    // A null reply means there is no data and succeeds with no records, while a reply of the wrong
    // shape fails. One bad element also discards the good record beside it. The "value missing"
    // case does hold a number, but under bpm, a key that the speed series does not read.
    const std::vector<Case> cases {
        {"null reply", Value(), false, 0},
        {"not a list", Value(ValueMap {}), true, 0},
        {"one bad element",
            ValueList {record("2024-03-04T08:00:00Z", "speedMetersPerSecond", 3.0), Value(1)}, true,
            0},
        {"value missing", ValueList {record("2024-03-04T08:00:00Z", "bpm", 3.0)}, true, 0},
        {"timestamp not text",
            ValueList {ValueMap {
                {QStringLiteral("timestamp"), 5}, {QStringLiteral("speedMetersPerSecond"), 3.0}}},
            true, 0},
        {"good", ValueList {record("2024-03-04T08:00:00Z", "speedMetersPerSecond", 3.0)}, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps the log empty at the start, so the error count below
        // belongs to this case alone.
        ChannelFixture f;
        f.answer(QStringLiteral("getRunningSpeed"), c.reply);
        auto result = f.client.fetchSeries(HealthKitSeries::runningSpeed, QStringLiteral("U1"));
        EXPECT_EQ(result.isFailure(), c.fails);
        if (result.isSuccess()) {
            EXPECT_EQ(result.value().size(), c.records);
        }
        EXPECT_EQ(f.log.messages(Logger::Level::Error).size(), c.fails ? 1 : 0);
    }
}

TEST(HealthKitChannelClient, route_points_may_lack_altitude_but_not_a_coordinate)
{
    ChannelFixture f;
    // Latitude is given as an integer and longitude as a real, since coordinates may arrive as
    // either: 60 is read as 60.0.
    auto location = [](Value altitude) {
        ValueMap m {{QStringLiteral("timestamp"), QStringLiteral("2024-03-04T10:00:00")},
            {QStringLiteral("latitude"), 60}, {QStringLiteral("longitude"), 24.5}};
        m.insert(QStringLiteral("altitude"), altitude); // null: no altitude
        return m;
    };
    f.answer(QStringLiteral("getWorkoutRoute"), ValueList {location(12.5), location(Value())});
    auto route = f.client.fetchRouteForWorkout(QStringLiteral("U1"));
    ASSERT_TRUE(route.isSuccess());
    ASSERT_EQ(route.value().size(), 2u);
    EXPECT_EQ(route.value()[0].latitude, 60.0);
    EXPECT_EQ(route.value()[0].altitude, 12.5);
    EXPECT_FALSE(route.value()[1].altitude.has_value());

    // Takes away one coordinate. The good point in front of it does not save the route: the whole
    // fetch must fail, as it does for a series with one bad element.
    ValueMap noLatitude = location(1.0);
    noLatitude.remove(u"latitude");
    f.answer(QStringLiteral("getWorkoutRoute"), ValueList {location(1.0), noLatitude});
    EXPECT_TRUE(f.client.fetchRouteForWorkout(QStringLiteral("U1")).isFailure());
}

TEST(HealthKitChannelClient, device_info_reads_text_fields_and_a_null_reply_is_none)
{
    ChannelFixture f;
    // The null osVersion stands for a field the device did not report, and must come back as no
    // value without spoiling the other fields.
    f.answer(QStringLiteral("getWorkoutDeviceInfo"),
        ValueMap {{QStringLiteral("productType"), QStringLiteral("Watch6,4")},
            {QStringLiteral("sourceName"), QStringLiteral("Anna's Apple Watch")},
            {QStringLiteral("osVersion"), Value()}});
    auto info = f.client.fetchWorkoutDeviceInfo(QStringLiteral("U1"));
    ASSERT_TRUE(info.isSuccess());
    ASSERT_TRUE(info.value().has_value());
    EXPECT_EQ(info.value()->productType, QStringLiteral("Watch6,4"));
    EXPECT_FALSE(info.value()->osVersion.has_value());

    // A null reply is a success that holds no device info, which callers can tell apart from the
    // failure tested next.
    f.answer(QStringLiteral("getWorkoutDeviceInfo"), Value());
    auto none = f.client.fetchWorkoutDeviceInfo(QStringLiteral("U1"));
    ASSERT_TRUE(none.isSuccess());
    EXPECT_FALSE(none.value().has_value());

    // A number where text is expected fails the whole reply; it is neither converted to "7" nor
    // dropped.
    f.answer(QStringLiteral("getWorkoutDeviceInfo"), ValueMap {{QStringLiteral("productType"), 7}});
    EXPECT_TRUE(f.client.fetchWorkoutDeviceInfo(QStringLiteral("U1")).isFailure());
}

TEST(HealthKitChannelClient, speeds_and_cadence_must_be_reals_other_series_take_any_number)
{
    struct Case
    {
        const char *method;
        const char *key;
        Value value;
        size_t records;
    };
    // The pairs with 3 and 3.0, or 90 and 90.0, differ only in the kind of number. The integer is
    // refused for speed and cadence, while VO2 max, stride length and heart rate accept it.
    const std::vector<Case> cases {
        {"getRunningSpeed", "speedMetersPerSecond", 3, 0},
        {"getRunningSpeed", "speedMetersPerSecond", 3.0, 1},
        {"getCyclingSpeed", "speedMetersPerSecond", 7, 0},
        {"getCyclingCadence", "cadenceRpm", 90, 0},
        {"getCyclingCadence", "cadenceRpm", 90.0, 1},
        {"getVO2Max", "vo2Max", 48, 1},
        {"getRunningStrideLength", "strideMeters", 1, 1},
        {"getWorkoutHeartRate", "bpm", 140, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.value.toDisplayString().toStdString());
        ChannelFixture f;
        f.answer(QString::fromLatin1(c.method),
            ValueList {record("2024-03-04T08:00:00Z", c.key, c.value)});
        const QString uuid = QStringLiteral("U1");
        const QString m = QString::fromLatin1(c.method);
        // Picks the plain fetch that belongs to the method name. Heart rate is the fallback, so a
        // method added to the table needs its own branch here; otherwise the client would ask for
        // a method that the fixture does not answer.
        const auto got = m == u"getRunningSpeed" ? f.client.fetchRunningSpeed(uuid)
            : m == u"getCyclingSpeed"            ? f.client.fetchCyclingSpeed(uuid)
            : m == u"getCyclingCadence"          ? f.client.fetchCyclingCadence(uuid)
            : m == u"getVO2Max"                  ? f.client.fetchVO2Max(uuid)
            : m == u"getRunningStrideLength"     ? f.client.fetchRunningStrideLength(uuid)
                                                 : f.client.fetchWorkoutHeartRate(uuid);
        EXPECT_EQ(got.size(), c.records);
        // These fetches return a bare list, so a refused value looks like an empty answer. The
        // single error line is what tells the two apart.
        EXPECT_EQ(f.log.messages(Logger::Level::Error).size(), c.records ? 0 : 1);
    }
}

// Cadence is an extra on a power record, so a bad one costs only itself. The record with the text
// "fast" keeps its power and loses its cadence, and no error is logged. The integer 88 is accepted
// here and read as 88.0.
TEST(HealthKitChannelClient, power_keeps_a_numeric_cadence_and_drops_any_other)
{
    ChannelFixture f;
    ValueMap withText = record("2024-03-04T08:00:01Z", "powerWatts", 250);
    withText.insert(QStringLiteral("cadenceRpm"), QStringLiteral("fast"));
    ValueMap withNumber = record("2024-03-04T08:00:02Z", "powerWatts", 251.5);
    withNumber.insert(QStringLiteral("cadenceRpm"), 88);
    f.answer(QStringLiteral("getCyclingPower"),
        ValueList {record("2024-03-04T08:00:00Z", "powerWatts", 240), withText, withNumber});
    const auto power = f.client.fetchCyclingPower(QStringLiteral("U1"));
    ASSERT_EQ(power.size(), 3u);
    EXPECT_FALSE(power[0].cadenceRpm.has_value());
    EXPECT_FALSE(power[1].cadenceRpm.has_value());
    EXPECT_EQ(power[2].cadenceRpm, 88.0);
    EXPECT_EQ(power[2].value, 251.5);
    EXPECT_TRUE(f.log.messages(Logger::Level::Error).isEmpty());
}

TEST(HealthKitChannelClient, the_fifteen_methods_give_empty_answers_without_a_native_side)
{
    ChannelFixture f;
    HealthKitNativeClient &c = f.client;
    const QString u = QStringLiteral("U1");
    // Adds up 14 list fetches, the route among them; the device info fetch after them is the
    // fifteenth. One error line for each gives the 15 expected below.
    size_t total = c.fetchVO2Max(u).size() + c.fetchRunningVerticalOscillation(u).size()
        + c.fetchRunningGroundContactTime(u).size() + c.fetchRunningStrideLength(u).size()
        + c.fetchPhysicalEffort(u).size() + c.fetchEstimatedWorkoutEffortScore(u).size()
        + c.fetchWorkoutEffortScore(u).size() + c.fetchRunningSpeed(u).size()
        + c.fetchCyclingSpeed(u).size() + c.fetchCyclingCadence(u).size()
        + c.fetchRunningPower(u).size() + c.fetchCyclingPower(u).size()
        + c.fetchWorkoutHeartRate(u).size() + c.fetchRoute(u).size();
    EXPECT_EQ(total, 0u);
    EXPECT_FALSE(c.fetchDeviceInfo(u).has_value());
    EXPECT_EQ(f.log.messages(Logger::Level::Error).size(), 15);

    // A null reply is an empty answer and no error.
    f.answer(QStringLiteral("getWorkoutDeviceInfo"), Value());
    EXPECT_FALSE(c.fetchDeviceInfo(u).has_value());
    // The log is not cleared in between, so a count that stays at 15 shows that the null reply
    // added no line.
    EXPECT_EQ(f.log.messages(Logger::Level::Error).size(), 15);
}

} // namespace
} // namespace velmora
