/*
 * Saves sleep and activity samples in the text and list forms each source delivers, then reads
 * them back through the store's readers. Both kinds of repository find the store through the
 * registry, so the last test can run them without one. Sleep is looked up by source and night id,
 * activity by source and day. Besides the round trip, the tests pin which malformed entries are
 * dropped, how list positions become times, and that saving again replaces what was stored.
 */
#include "sample_store_fixture.h"
#include "stores/samples/duckdb/activity/activity_samples_repository.h"
#include "stores/samples/duckdb/activity/get_activity_samples.h"
#include "stores/samples/duckdb/sleep/get_sleep_samples.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"

namespace velmora {
namespace {

using test::SampleStoreTest;

// Given in UTC, while the sleep reader returns local times; lookups therefore use toLocal().
const DateTime kNight = DateTime::utc(2024, 5, 1, 22, 30);
// Epoch milliseconds as text, the form of the time keys in the JSON sleep samples.
QString ms(const DateTime &t)
{
    return QString::number(t.millisecondsSinceEpoch());
}

// Reads a single night. The lookup by key relies on the reader giving an entry for each night
// asked for, even one it does not know.
SleepSamplesData night(DuckDBService &s, const QString &source, const QString &id)
{
    auto r = getMultipleSleepSamplesFromDuckDB(s, {SleepKey {source, id}});
    EXPECT_TRUE(r.isSuccess());
    return r.isSuccess() ? r.value().at(SleepKey {source, id}) : SleepSamplesData {};
}

TEST_F(SampleStoreTest, sleep_phases_round_trip_for_every_source)
{
    SleepSamplesRepository repo(registry);
    const DateTime t1 = kNight.add(Duration::minutes(5));
    ASSERT_TRUE(repo.saveAppleHealthSleepSamples(
                        "a1", {{0, kNight}, {3, t1}}, {{14.5, kNight}}, {{55, kNight}}, {{42, t1}})
                    .isSuccess());
    // The heart rates mix a number, a number as text, a key that is no time and a fraction; the
    // first two are kept. Phases may be digits or names.
    ASSERT_TRUE(
        repo.saveGarminSleepSamples("g1", std::nullopt, QString("{\"%1\": 20}").arg(ms(kNight)),
                QString("{\"%1\": 55, \"%2\": \"56\", \"x\": 1, \"%3\": 55.5}")
                    .arg(ms(kNight), ms(t1), ms(t1.add(Duration::minutes(1)))),
                QString("{\"%1\": 2, \"%2\": \"rem\"}").arg(ms(kNight), ms(t1)))
            .isSuccess());
    ASSERT_TRUE(repo.savePolarSleepSamples("2024-05-01", QString("{\"%1\": 55}").arg(ms(kNight)),
                        "{}", QString("{\"%1\": 14.5}").arg(ms(kNight)),
                        QString("{\"%1\": 1, \"%2\": 2, \"22:30\": 0}").arg(ms(kNight), ms(t1)))
                    .isSuccess());

    auto apple = night(*service, "apple_health", "a1");
    EXPECT_EQ(apple.sleepPhaseSamples.at(kNight.toLocal()), SleepPhase::rem);
    EXPECT_EQ(apple.sleepPhaseSamples.at(t1.toLocal()), SleepPhase::awake);
    EXPECT_EQ(apple.hrSamples.at(kNight.toLocal()), 55);
    EXPECT_DOUBLE_EQ(apple.breathingSamples.at(kNight.toLocal()), 14.5);
    EXPECT_FALSE(apple.sleepPhaseSamples.begin()->first.isUtc());

    auto garmin = night(*service, "garmin", "g1");
    // Digits depend on the source: 2 is deep for Garmin but light for Polar, where 1 is deep.
    EXPECT_EQ(garmin.sleepPhaseSamples.at(kNight.toLocal()), SleepPhase::deep);
    EXPECT_EQ(garmin.sleepPhaseSamples.at(t1.toLocal()), SleepPhase::rem);
    EXPECT_EQ(garmin.hrSamples.size(), 2u); // "x" and 55.5 are left out
    EXPECT_EQ(garmin.hrSamples.at(t1.toLocal()), 56);
    EXPECT_EQ(garmin.stressSamples.at(kNight.toLocal()), 20);

    auto polar = night(*service, "polar", "2024-05-01");
    EXPECT_EQ(polar.sleepPhaseSamples.at(kNight.toLocal()), SleepPhase::deep);
    EXPECT_EQ(polar.sleepPhaseSamples.at(t1.toLocal()), SleepPhase::light);
    EXPECT_EQ(polar.sleepPhaseSamples.size(), 2u); // a clock-time key is left out
    auto stored = rows(
        "SELECT strftime(timestamp, '%Y-%m-%dT%H:%M') FROM sleep_samples ss JOIN sleep_mapping sm "
        "USING (duckdb_sleep_id) WHERE sm.source = 0 ORDER BY timestamp");
    // The column holds UTC: 22:30 is expected whatever the time zone of the machine, unlike the
    // local times the reader gives.
    EXPECT_EQ(stored.rows[0][0].toString(), "2024-05-01T22:30");
}

TEST_F(SampleStoreTest, oura_sleep_lists_keep_positions_and_split_movement_digits)
{
    SleepSamplesRepository repo(registry);
    // The lists carry no times: an entry's time is its place times the step. The null therefore
    // yields no sample but still holds place 0, which puts 55 at 300 s and 56 at 600 s.
    ASSERT_TRUE(repo.saveOuraSleepSamples("o1", QString("null,55,56"), QString("40"),
                        QString("1234"), kNight, std::nullopt, 300.0, 300.0)
                    .isSuccess());
    auto o = night(*service, "oura", "o1");
    EXPECT_EQ(o.hrSamples.size(), 2u);
    EXPECT_EQ(o.hrSamples.at(kNight.add(Duration::seconds(300)).toLocal()), 55);
    EXPECT_EQ(o.hrSamples.at(kNight.add(Duration::seconds(600)).toLocal()), 56);
    EXPECT_TRUE(o.hrvSamples.empty()); // no HRV start
    EXPECT_EQ(o.movementSamples.size(), 4u);
    // Movement is one digit per 30 s, so the second digit, 2, belongs to 30 s after the start.
    EXPECT_DOUBLE_EQ(o.movementSamples.at(kNight.add(Duration::seconds(30)).toLocal()), 2.0);
}

TEST_F(SampleStoreTest, nights_of_two_sources_with_one_id_stay_apart_and_resave_replaces)
{
    SleepSamplesRepository repo(registry);
    // The quote in the id checks that ids with SQL's own quote sign can be saved and found.
    ASSERT_TRUE(
        repo.savePolarSleepSamples("n'1", QString("{\"%1\": 50}").arg(ms(kNight)), {}, {}, {})
            .isSuccess());
    ASSERT_TRUE(repo.saveGarminSleepSamples("n'1", {}, {},
                        QString("{\"%1\": 70}").arg(ms(kNight.add(Duration::hours(1)))), {})
                    .isSuccess());
    auto both = getMultipleSleepSamplesFromDuckDB(
        *service, {{"polar", "n'1"}, {"garmin", "n'1"}, {"oura", "n'1"}});
    ASSERT_TRUE(both.isSuccess());
    EXPECT_EQ(both.value().at({"polar", "n'1"}).hrSamples.size(), 1u);
    EXPECT_EQ(both.value().at({"garmin", "n'1"}).hrSamples.begin()->second, 70);
    // A night never saved is present but empty, not missing from the map.
    EXPECT_TRUE(both.value().at({"oura", "n'1"}).isEmpty());

    // The new save has no usable value at the old time, so a leftover 50 would show as a second
    // sample.
    ASSERT_TRUE(repo.savePolarSleepSamples("n'1",
                        QString("{\"%1\": 300, \"%2\": 51}")
                            .arg(ms(kNight), ms(kNight.add(Duration::minutes(1)))),
                        {}, {}, {})
                    .isSuccess());
    auto polar = night(*service, "polar", "n'1");
    EXPECT_EQ(polar.hrSamples.size(), 1u); // 300 is nulled, the old row is gone
    EXPECT_EQ(polar.hrSamples.begin()->second, 51);
    // Asking for no nights succeeds with an empty result.
    EXPECT_TRUE(getMultipleSleepSamplesFromDuckDB(*service, {}).value().empty());
}

TEST_F(SampleStoreTest, garmin_nights_saved_together_replace_each_night_as_single_saves_do)
{
    SleepSamplesRepository repo(registry);
    // A text with a single heart rate; its minute tells later which save it came from.
    const auto hr = [](int minutes, int bpm) {
        return QString("{\"%1\": %2}").arg(ms(kNight.add(Duration::minutes(minutes)))).arg(bpm);
    };
    ASSERT_TRUE(repo.saveGarminSleepSamples("stored", {}, {}, hr(0, 50), {}).isSuccess());
    // Not part of the batch below, so it must come through unchanged.
    ASSERT_TRUE(repo.saveGarminSleepSamples("kept", {}, {}, hr(0, 40), {}).isSuccess());
    // A stored night, a new one, one given twice, one without samples.
    ASSERT_TRUE(repo.saveGarminSleepSamples(
                        std::vector<GarminNightSampleTexts> {
                            {"stored", {}, {}, hr(1, 51), {}},
                            {"new", {}, QString("{\"%1\": 20}").arg(ms(kNight)), hr(2, 52),
                                QString("{\"%1\": \"deep\"}").arg(ms(kNight))},
                            {"twice", {}, {}, hr(3, 53), {}},
                            {"twice", {}, {}, hr(4, 54), {}},
                            {"empty", {}, {}, {}, {}},
                        })
                    .isSuccess());

    struct Case
    {
        const char *id;
        int minute; // of the one heart rate left
        int bpm;
    };
    for (const Case &c : {Case {"stored", 1, 51}, Case {"new", 2, 52}, Case {"twice", 4, 54},
             Case {"kept", 0, 40}}) {
        SCOPED_TRACE(c.id);
        const auto n = night(*service, "garmin", c.id);
        // One sample left means the night was replaced; merging would leave "stored" and "twice"
        // with two.
        ASSERT_EQ(n.hrSamples.size(), 1u);
        EXPECT_EQ(n.hrSamples.begin()->first, kNight.add(Duration::minutes(c.minute)).toLocal());
        EXPECT_EQ(n.hrSamples.begin()->second, c.bpm);
    }
    const auto fresh = night(*service, "garmin", "new");
    EXPECT_EQ(fresh.stressSamples.at(kNight.toLocal()), 20);
    EXPECT_EQ(fresh.sleepPhaseSamples.at(kNight.toLocal()), SleepPhase::deep);
    // One id per night, none made twice.
    const auto ids = rows("SELECT COUNT(*), COUNT(DISTINCT duckdb_sleep_id) FROM sleep_mapping "
                          "WHERE source = 2");
    // stored, kept, new, twice and empty: a night without samples still gets an id, and one given
    // twice gets just one.
    EXPECT_EQ(ids.rows[0][0].toInt(), 5);
    EXPECT_EQ(ids.rows[0][1].toInt(), 5);
    // stored, kept and twice have one row each. "new" has two, as its stress and phase share a
    // time and its heart rate is two minutes later.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM sleep_samples").rows[0][0].toInt(), 5);
}

TEST_F(SampleStoreTest, activity_samples_round_trip_for_every_source)
{
    ActivitySamplesRepository repo(registry);
    const DateTime day = DateTime::local(2024, 5, 1);
    const DateTime start = DateTime::local(2024, 5, 1, 6, 0);
    // The keys are seconds from the start. 71.9 is cut to 71, not rounded, and "120" is lost
    // because it follows the bad key.
    ASSERT_TRUE(
        repo.saveGarminActivitySamples("g", day, R"({"0": 60, "60": 71.9, "x": 80, "120": 90})",
                start.secondsSinceEpoch(), 10800)
            .isSuccess());
    const QString t = QString::number(DateTime::local(2024, 5, 1, 8, 15).millisecondsSinceEpoch());
    // Steps take two fields and zones three. The second entry of each list has the wrong number
    // and is dropped, leaving one step entry and two for the zone.
    ASSERT_TRUE(
        repo.savePolarActivitySamples(day, t + ";120," + t + ";1;2", t + ";2;300," + t + ";9")
            .isSuccess());
    ASSERT_TRUE(repo.saveOuraActivitySamples("o", "1.2,null,1.5", "0125", start, 60).isSuccess());

    auto garmin = getMultipleActivitySamplesFromDuckDB(*service, {day}, "garmin").value().at(day);
    ASSERT_EQ(garmin.hrSamples.size(), 2u); // parsing stops at the key that is not a number
    EXPECT_EQ(garmin.hrSamples.at(start.add(Duration::seconds(60))), 71);
    EXPECT_EQ(garmin.hrSamples.begin()->first, start); // wall-clock time read back unchanged

    auto range = repo.getActivitySamplesForRange(day, day.addDays(1), "polar");
    // The range runs to the next day, yet only the day with samples has an entry.
    ASSERT_EQ(range.size(), 1u);
    const auto &entries = range.at(day);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].value(u"metric").toString(), "steps");
    EXPECT_EQ(entries[0].value(u"value").toInt(), 120);
    EXPECT_EQ(entries[1].value(u"metric").toString(), "zone_index");
    EXPECT_EQ(entries[2].value(u"value").toInt(), 300);

    auto oura
        = getMultipleActivitySamplesFromDuckDB(*service, {day, day.addDays(2)}, "oura").value();
    // Unlike the range call above, this reader gives each day asked for an entry, empty if nothing
    // is stored.
    ASSERT_EQ(oura.size(), 2u);
    EXPECT_TRUE(oura.at(day.addDays(2)).isEmpty());
    const auto &o = oura.at(day);
    EXPECT_EQ(o.metSamples.size(), 2u);
    EXPECT_FLOAT_EQ(float(o.metSamples.at(start.add(Duration::seconds(120)))), 1.5f);
    EXPECT_EQ(o.activityClassSamples.at(start), 0);
    // One class digit covers 5 minutes, so the fourth digit of "0125", the 5, falls 15 minutes
    // after the start.
    EXPECT_EQ(
        o.activityClassSamples.at(start.add(Duration::minutes(15))), int(ActivityClass::high));

    // Names and digits give the same codes.
    ASSERT_TRUE(repo.saveOuraActivitySamples("o", "", "non_wear,rest,inactive,high", start, 60)
                    .isSuccess());
    auto named = getMultipleActivitySamplesFromDuckDB(*service, {day}, "oura").value().at(day);
    EXPECT_EQ(named.activityClassSamples, o.activityClassSamples);
    // The second save had an empty MET list, so the values of the first must be gone.
    EXPECT_TRUE(named.metSamples.empty());
}

// With no store registered, saving does nothing but still reports success, and reading gives an
// empty map, so callers need not check for a store first.
TEST(ActivitySamplesWithoutStore, writers_leave_nothing_and_readers_are_empty)
{
    ServiceRegistry empty;
    ActivitySamplesRepository repo(empty);
    EXPECT_TRUE(
        repo.saveOuraActivitySamples("o", "1.0", "", DateTime::local(2024, 5, 1), 60).isSuccess());
    EXPECT_TRUE(repo.getActivitySamplesForRange(
                        DateTime::local(2024, 5, 1), DateTime::local(2024, 5, 2), "oura")
                    .empty());
    EXPECT_TRUE(SleepSamplesRepository(empty)
                    .savePolarSleepSamples("d", QString("{}"), {}, {}, {})
                    .isSuccess());
}

} // namespace
} // namespace velmora
