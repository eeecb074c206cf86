// Stored rows to nights, the lookups, the metric rows through the engine, Apple Health
// sessions and their vitals.
#include "sleep_fixture.h"

#include "features/sleep/data/queries/get_sleep_for_range_map.h"
#include "features/sleep/data/queries/sleep_lookups.h"
#include "features/sleep/data/repositories/save_sleep.h"
#include "features/sleep/domain/mappers/sleep_mappers.h"
#include "features/sleep/integrations/apple_health/apple_health_sleep_processor.h"
#include "features/sleep/integrations/apple_health/apple_health_sleep_queries.h"
#include "features/sleep/sleep_services.h"
#include "query/engine/metric_query.h"
#include "query/engine/metric_query_services.h"

namespace velmora::test {
namespace {

// Files the night under the local date of its end. The total of 999 deliberately disagrees with
// the bedtimes, and the heart rate of 57.9 shows whether the fraction is cut or rounded. A failed
// insert ends only this helper, not the calling test, though the test is still marked as failed.
void insertOura(VelmoraDatabase &db, const QString &id, const DateTime &start, const DateTime &end,
    const QString &type = "long_sleep")
{
    auto r = db.upsert(sleepRowFromColumns(VelmoraDatabase::ouraSleeps(),
        {{"id", id}, {"average_breath", 14.0}, {"average_heart_rate", 57.9}, {"awake_time", 600},
            {"bedtime_end", end}, {"bedtime_start", start}, {"day", sleepCalendarDateString(end)},
            {"deep_sleep_duration", 3600}, {"efficiency", 90}, {"latency", 300},
            {"light_sleep_duration", 14400}, {"low_battery_alert", false},
            {"rem_sleep_duration", 5400}, {"restless_periods", 1}, {"sleep_phase5_min", "4321"},
            {"time_in_bed", 30000}, {"total_sleep_duration", 999}, {"type", type}}));
    ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
}

// The row has no id of its own: its date serves as one, and the converter adds the "-polar"
// suffix. The score of 80 and the interruption of 400 are read back by tests below.
void insertPolar(
    VelmoraDatabase &db, const QString &date, const DateTime &start, const DateTime &end)
{
    auto r = db.upsert(sleepRowFromColumns(VelmoraDatabase::polarSleeps(),
        {{"date", date}, {"start_time", start}, {"end_time", end}, {"device_id", ""},
            {"continuity", 3.0}, {"continuity_class", 3}, {"light_sleep", 100}, {"deep_sleep", 200},
            {"rem_sleep", 300}, {"unrecognized_sleep", 0}, {"sleep_score", 80},
            {"total_interruption_duration", 400}, {"short_interruption_duration", 0},
            {"long_interruption_duration", 0}, {"sleep_charde", 0}, {"sleep_goal", 0},
            {"hypnogram", R"({"23:00": 1})"}}));
    ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
}

// Durations here are in minutes, unlike the seconds in the other two tables: 420 is 7 hours. The
// "snoring" label is there to show how an unknown phase is read.
void insertApple(VelmoraDatabase &db, const QString &id, const DateTime &start, const DateTime &end)
{
    auto r = db.upsert(sleepRowFromColumns(VelmoraDatabase::appleHealthSleeps(),
        {{"id", id}, {"bedtime_start", start}, {"bedtime_end", end},
            {"day", sleepCalendarDateString(end)}, {"total_sleep_duration", 420},
            {"rem_sleep_duration", 90}, {"latency", 12}, {"time_in_bed", 480},
            {"awake_percentage", 5.0}, {"source_device_id", ""}, {"source_name", ""},
            {"recording_method", "automatic"},
            {"hypnogram_json",
                R"({"2024-03-04T23:10:00.000": "deep", "2024-03-04T23:40:00.000": "snoring"})"}}));
    ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
}

TEST_F(
    SleepStoreTest, converters_shift_oura_mornings_suffix_polar_ids_and_give_apple_health_seconds)
{
    struct Case
    {
        DateTime start;
        int64_t minutes;
        int64_t hours;
        int64_t seconds;
    };
    // A start after midnight is counted from the midnight before, so that bedtimes on either side
    // of it compare in order: 01:30 gives 90 + 1440 = 1530 minutes and 25 hours. The seconds are
    // not shifted and stay at 5400. A 23:30 start needs no shift: 1410 minutes, 23 hours, 84600
    // seconds.
    for (const Case &c : {Case {DateTime::local(2024, 3, 5, 1, 30), 1530, 25, 5400},
             Case {DateTime::local(2024, 3, 4, 23, 30), 1410, 23, 84600}}) {
        // Both passes use the same id, so the second upsert replaces the first row and the lookup
        // finds the current case.
        insertOura(*db, "o", c.start, DateTime::local(2024, 3, 5, 7, 0));
        auto row = db->selectFirst(VelmoraDatabase::ouraSleeps(), Where::equals({{"id", "o"}}));
        auto s = sleepFromOura(*row.value());
        ASSERT_TRUE(s.isSuccess());
        EXPECT_EQ(s.value().startTimeFromMidnightMinutes, c.minutes);
        EXPECT_EQ(s.value().startTimeFromMidnightHours, c.hours);
        EXPECT_EQ(s.value().startTimeFromMidnightSeconds, c.seconds);
        // 57.9 is cut to 57, not rounded to 58.
        EXPECT_EQ(s.value().hrAvg, 57);
    }
    insertPolar(
        *db, "2024-03-05", DateTime::local(2024, 3, 4, 23, 0), DateTime::local(2024, 3, 5, 7, 0));
    // The suffixed id is understood only when the integration is named, here in any case. Without
    // it, the bare date finds the night and the suffixed form finds nothing.
    auto polar = getSleepById(*db, "2024-03-05-polar", QString("Polar"));
    ASSERT_TRUE(polar.isSuccess() && polar.value());
    EXPECT_EQ(polar.value()->id, "2024-03-05-polar");
    EXPECT_EQ(polar.value()->readinessScore, 0);
    EXPECT_TRUE(polar.value()->hypnogram.empty()); // the text column is not read here
    EXPECT_FALSE(getSleepById(*db, "2024-03-05-polar").value().has_value());
    EXPECT_TRUE(getSleepById(*db, "2024-03-05").value().has_value());

    insertApple(*db, "a1", DateTime::local(2024, 3, 4, 23, 0), DateTime::local(2024, 3, 5, 7, 0));
    auto apple = getSleepById(*db, "a1", QString("apple_health"));
    ASSERT_TRUE(apple.isSuccess() && apple.value());
    const Sleep &a = *apple.value();
    EXPECT_EQ(a.duration, 420 * 60); // 7 h, not 00:07:00
    EXPECT_EQ(a.remDuration, 90 * 60);
    EXPECT_EQ(a.latency, 12 * 60);
    // Apple Health nights don't get the offset that Oura nights do: this one starts at 23:00 and
    // still has 0.
    EXPECT_EQ(a.startTimeFromMidnightHours, 0);
    // Taken from the day the night ends, 5 March; it began on a Monday.
    EXPECT_EQ(a.weekday, "Tuesday");
    EXPECT_EQ(a.integrationData->value(u"awake_sleep_percentage"), Value(5.0));
    // The stored ISO times become the keys, and the unknown "snoring" is kept as awake.
    EXPECT_EQ(a.hypnogram,
        (PhaseSamples {{DateTime::local(2024, 3, 4, 23, 10), SleepPhase::deep},
            {DateTime::local(2024, 3, 4, 23, 40), SleepPhase::awake}}));
    EXPECT_EQ(a.providerLabel(), "Apple Health / Unknown Source");
}

TEST_F(SleepStoreTest, lookups_keep_two_sources_of_one_date_apart_latest_end_first)
{
    insertOura(*db, "nap", DateTime::local(2024, 3, 5, 14, 0), DateTime::local(2024, 3, 5, 14, 30),
        "sleep");
    insertOura(*db, "main", DateTime::local(2024, 3, 4, 23, 0), DateTime::local(2024, 3, 5, 7, 0));
    insertPolar(
        *db, "2024-03-05", DateTime::local(2024, 3, 4, 23, 30), DateTime::local(2024, 3, 5, 7, 30));
    auto all
        = getSleepForRange(*db, DateTime::local(2024, 3, 4), DateTime::local(2024, 3, 5, 23, 59));
    ASSERT_TRUE(all.isSuccess());
    QStringList ids;
    for (const Sleep &s : all.value())
        ids << s.id;
    // Ordered by end time, latest first: 14:30, 07:30, 07:00. The Polar and Oura nights share a
    // date and both stay.
    EXPECT_EQ(ids, (QStringList {"nap", "2024-03-05-polar", "main"}));
    // The last argument drops the Oura nap, whose type is "sleep". The Polar night has no such
    // type and is kept.
    auto longOnly = getSleepForRange(
        *db, DateTime::local(2024, 3, 4), DateTime::local(2024, 3, 5, 23, 59), {}, true);
    EXPECT_EQ(longOnly.value().size(), 2u);
    EXPECT_TRUE(getSleepForRange(
        *db, DateTime::local(2024, 3, 4), DateTime::local(2024, 3, 6), QString("intervals"))
                    .value()
                    .empty());
    // The range lookup matches integration names with their case, while getSleepById above
    // accepted "Polar". A name that doesn't match gives an empty list, not a failure.
    EXPECT_TRUE(getSleepForRange(
        *db, DateTime::local(2024, 3, 4), DateTime::local(2024, 3, 6), QString("OURA"))
                    .value()
                    .empty());
    auto results = getSleepSearchResults(*db);
    ASSERT_TRUE(results.isSuccess());
    EXPECT_EQ(results.value().size(), 3u);
    auto averages
        = getAverageForSleepFields(*db, {"sleep_score", "hr_average"}, DateTime::local(2024, 3, 6));
    // Only the Polar night has a score, and the average is 80. Nights without one are left out
    // rather than counted as 0, which would have pulled it down.
    EXPECT_EQ(averages.value().value(u"sleep_score"), Value(80.0));
}

TEST_F(SleepStoreTest, a_polar_night_is_found_under_the_date_it_ends_on)
{
    // Begun the evening before: last night's sleep as the day's card and menu ask for it.
    insertPolar(
        *db, "2024-03-05", DateTime::local(2024, 3, 4, 22, 45), DateTime::local(2024, 3, 5, 6, 50));
    insertPolar(
        *db, "2024-03-06", DateTime::local(2024, 3, 5, 23, 10), DateTime::local(2024, 3, 6, 7, 0));
    struct Case
    {
        DateTime asked;
        std::optional<QString> integration;
        QStringList ids;
    };
    // Only the calendar date of the asked time matters, not whether it falls within the night.
    // 23:00 on 4 March lies inside the first night, yet finds nothing because that night ends on
    // the 5th; midnight and 09:00 on the 5th both find it. An integration without nights gives an
    // empty list, not a failure.
    const std::vector<Case> cases {
        {DateTime::local(2024, 3, 5, 9, 0), std::nullopt, {"2024-03-05-polar"}},
        {DateTime::local(2024, 3, 5, 0, 0), QString("polar"), {"2024-03-05-polar"}},
        {DateTime::local(2024, 3, 6, 23, 0), QString("polar"), {"2024-03-06-polar"}},
        {DateTime::local(2024, 3, 4, 23, 0), std::nullopt, {}},
        {DateTime::local(2024, 3, 5, 9, 0), QString("garmin"), {}},
        {DateTime::local(2024, 3, 5, 9, 0), QString("whoop"), {}},
    };
    for (const Case &c : cases) {
        auto nights = getSleepForDate(*db, c.asked, c.integration);
        ASSERT_TRUE(nights.isSuccess()) << nights.error().message.toStdString();
        QStringList ids;
        for (const Sleep &s : nights.value())
            ids << s.id;
        EXPECT_EQ(ids, c.ids) << c.asked.toIso8601String().toStdString();
    }
}

TEST_F(SleepStoreTest, metric_rows_through_the_engine_carry_seconds_and_requested_columns_only)
{
    insertOura(
        *db, "o1", DateTime::local(2024, 3, 4, 23, 10, 30), DateTime::local(2024, 3, 5, 7, 5));
    insertPolar(
        *db, "2024-03-05", DateTime::local(2024, 3, 4, 23, 0), DateTime::local(2024, 3, 5, 7, 0));
    insertApple(*db, "a1", DateTime::local(2024, 3, 4, 23, 0), DateTime::local(2024, 3, 5, 7, 0));
    // Must come before the readers are taken from the registry, since this is what puts the sleep
    // reader there.
    registerSleepQueryServices(*registry);
    const MetricQueryReaders readers = metricQueryReadersFromRegistry(*registry);
    ASSERT_TRUE(bool(readers.sleep));
    // The range ends at 00:00 on 5 March, but nights that end at about 07:00 that day still count,
    // so the end date is included as a whole day.
    MetricReadRequest request {DateTime::local(2024, 3, 4), DateTime::local(2024, 3, 5),
        {"sleep.duration", "sleep.awake_duration", "sleep.rem_sleep_duration", "sleep.latency"}, {},
        false};
    auto rows = readers.sleep(request);
    ASSERT_TRUE(rows.isSuccess()) << rows.error().message.toStdString();
    ASSERT_EQ(rows.value().size(), 3u);
    QHash<QString, ValueMap> bySource;
    for (const ValueMap &r : rows.value())
        bySource.insert(r.value(u"integration").toString(), r);
    // 23:10:30 to 07:05:00 is 7 h, 54 min and 30 s, or 28470 seconds. The stored total of 999 is
    // not used.
    EXPECT_EQ(bySource["oura"].value(u"sleep.duration"), Value(28470)); // end minus start
    // The date was not requested and is left out. The calendar date and the integration come along
    // without being asked for.
    EXPECT_FALSE(bySource["oura"].contains(u"sleep.date"));
    EXPECT_EQ(bySource["oura"].value(u"sleep.calendar_date"), Value("2024-03-05"));
    // Polar answers the request for awake time under the name of its own column.
    EXPECT_EQ(bySource["polar"].value(u"sleep.total_interruption_duration"), Value(400));
    // Metric rows carry the plain date as id, without the "-polar" suffix that the lookups add.
    EXPECT_EQ(bySource["polar"].value(u"id"), Value("2024-03-05"));
    // The stored 90 minutes come out as 5400 seconds, so the three sources share one unit.
    EXPECT_EQ(bySource["apple_health"].value(u"sleep.rem_sleep_duration"), Value(90 * 60));
    EXPECT_EQ(bySource["apple_health"].value(u"sleep.latency"), Value(12 * 60));
    EXPECT_EQ(bySource["apple_health"].value(u"sleep.provider_key"), Value("apple_health:unknown"));

    request.integrations = {"intervals"};
    EXPECT_TRUE(readers.sleep(request).value().empty());
    MetricQueryOptions perNight;
    // The three nights share one date. With combining off, each keeps a row of its own.
    perNight.performDateCombining = false;
    auto engine = velmoraMetricQuery(readers, {"sleep.rem_sleep_duration"},
        DateTime::local(2024, 3, 4), DateTime::local(2024, 3, 5), perNight);
    ASSERT_TRUE(engine.isSuccess()) << engine.error().message.toStdString();
    EXPECT_EQ(engine.value().size(), 3u);
}

TEST(AppleHealthProcessor, sessions_split_at_two_hour_gaps_per_source)
{
    auto sample = [](AppleHealthSleepCategory c, DateTime a, DateTime b, const char *device = "w") {
        AppleHealthSleepSample s;
        s.category = c;
        s.start = a;
        s.end = b;
        s.sourceDeviceId = device;
        return s;
    };
    using C = AppleHealthSleepCategory;
    const DateTime d = DateTime::local(2024, 3, 4);
    // Hours count from midnight on 4 March and may pass 24: h(25) is 01:00 on the 5th.
    auto h = [&](int hour, int minute = 0) {
        return d.add(Duration::hours(hour) + Duration::minutes(minute));
    };
    // The gap from 01:00 to 03:30 is two and a half hours and starts a new session.
    EXPECT_EQ(AppleHealthSleepProcessor::processSleepData(
                  {sample(C::light, h(23), h(25)), sample(C::deep, h(27, 30), h(30))})
                  .size(),
        2u);
    // A gap of exactly two hours doesn't split: only a longer one does.
    EXPECT_EQ(AppleHealthSleepProcessor::processSleepData(
                  {sample(C::light, h(23), h(25)), sample(C::deep, h(27), h(30))})
                  .size(),
        1u);
    // Same times but different devices: sessions are formed per source, so overlapping sleep from
    // two devices is not merged.
    EXPECT_EQ(AppleHealthSleepProcessor::processSleepData(
                  {sample(C::light, h(23), h(25)), sample(C::light, h(23), h(25), "phone")})
                  .size(),
        2u);

    // Only in-bed and awake: the in-bed minutes count as light sleep.
    auto inBed = AppleHealthSleepProcessor::processSleepData({sample(C::inBed, h(22), h(23)),
        sample(C::awake, h(23), h(23, 10)), sample(C::inBed, h(23, 10), h(24))});
    ASSERT_EQ(inBed.size(), 1u);
    // 60 minutes from 22:00 to 23:00 plus 50 from 23:10 to 24:00. The 10 awake minutes are left
    // out of both the sleep and the time in bed, which is why the efficiency is 110 / 110, or 100.
    // With no recorded sleep stage there is no latency.
    EXPECT_EQ(inBed[0].value(u"light_sleep_duration"), Value(110));
    EXPECT_EQ(inBed[0].value(u"time_in_bed"), Value(110));
    EXPECT_EQ(inBed[0].value(u"sleep_efficiency"), Value(100.0));
    EXPECT_FALSE(inBed[0].contains(u"latency"));

    auto late = AppleHealthSleepProcessor::processSleepData(
        {sample(C::inBed, h(22), h(30)), sample(C::light, h(22, 20), h(23))});
    // In bed at 22:00 and first asleep at 22:20 gives 20 minutes. The bedtime start is then the
    // first sleep, not the moment of going to bed.
    EXPECT_EQ(late[0].value(u"latency"), Value(20));
    EXPECT_EQ(late[0].value(u"bedtime_start"), Value(h(22, 20)));
}

TEST_F(SleepStoreTest, vitals_fill_the_night_they_fall_in)
{
    const DateTime start = DateTime::local(2024, 3, 4, 23, 0);
    const DateTime end = DateTime::local(2024, 3, 5, 7, 0);
    // Gives each row its own id, since several vitals share a type.
    int n = 0;
    auto vital = [&](const DateTime &t, const char *type, double v) {
        auto r = db->execute(
            "INSERT INTO apple_health_vitals (id, timestamp, data_type, value, unit, "
            "source_device_id, source_name, recording_method) VALUES (?, ?, ?, ?, '', '', '', '')",
            {QString::number(++n), t, QString::fromLatin1(type), v});
        ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
    };
    vital(start.add(Duration::hours(1)), "heart_rate", 52.4);
    // The type is matched without regard to case, so this reading counts with the others.
    vital(start.add(Duration::hours(2)), "HEART_RATE", 47.5);
    // A reading at the exact end of the night belongs to it; the next one, a second later, does
    // not, and its 99 must not show up as the maximum.
    vital(end, "heart_rate", 61.0);
    vital(end.add(Duration::seconds(1)), "heart_rate", 99);
    vital(start.add(Duration::hours(3)), "respiratory_rate", 14.5);
    vital(start.add(Duration::hours(4)), "respiratory_rate", 15.0);
    vital(start.add(Duration::hours(5)), "heart_rate_variability_sdnn", 40);
    Sleep night;
    night.id = "n";
    night.startTime = start;
    night.endTime = end;
    auto r = enrichAppleHealthSleepWithVitals(*db, night);
    ASSERT_TRUE(r.isSuccess());
    EXPECT_EQ(r.value().hrSamples.size(), 3u);
    // Heart rates are rounded: 47.5 becomes 48, and the mean of 52.4, 47.5 and 61.0, about 53.6,
    // becomes 54. The breathing rate below keeps its fraction, (14.5 + 15.0) / 2 = 14.75.
    EXPECT_EQ(r.value().hrMin, 48);
    EXPECT_EQ(r.value().hrMax, 61);
    EXPECT_EQ(r.value().hrAvg, 54);
    EXPECT_EQ(r.value().breathingAvg, 14.75);
    EXPECT_EQ(r.value().hrvAvg, 40);
}

} // namespace
} // namespace velmora::test
