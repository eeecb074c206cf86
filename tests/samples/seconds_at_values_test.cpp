/*
 * Checks how many seconds a training session spent at each heart rate, speed and power, which the
 * store can answer in two ways. Saving a session also writes its sums to training_sample_seconds,
 * with one row of NULL value per series marking that series' set as whole. Where that marker is
 * absent, the reader walks the session's stored rows instead. The tests save sessions, remove or
 * rebuild sums through SQL, and demand the same answer from both ways.
 */
#include "sample_store_fixture.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"

#include <algorithm>
#include <functional>

namespace velmora {
namespace seconds_at_values_test {
namespace {

using test::SampleStoreTest;

// One case's SQL spells out 06:30:10, which is at(10) from this start; moving the start means
// changing that text too.
const DateTime kT0 = DateTime::utc(2024, 5, 1, 6, 30);
// The series that have sums; their number is the 3 that sets() is compared with.
const std::vector<SampleColumn> kSummed
    = {SampleColumn::hr, SampleColumn::speed, SampleColumn::power};

// Works in microseconds to keep fractions of a second: at(1.5) is 1,500,000 after kT0, in UTC.
DateTime at(double seconds)
{
    return DateTime::fromMicrosecondsSinceEpoch(
        kT0.microsecondsSinceEpoch() + int64_t(seconds * 1e6), true);
}

TrainingSessionSamples sessionWith(const QString &id, std::vector<LapSampleMaps> laps)
{
    return TrainingSessionSamples {id, {TrainingSubSessionSamples {std::move(laps)}}};
}

class SecondsAtValuesTest : public SampleStoreTest
{
protected:
    // A failed read is reported and gives an empty map, so tests comparing two results also need a
    // check that one has content.
    std::map<QString, SecondsAtValues> seconds(const QStringList &ids, SampleColumn column)
    {
        auto r = getSecondsAtValuesFromDuckDB(*service, ids, column);
        EXPECT_TRUE(r.isSuccess()) << (r.isFailure() ? r.error().message.toStdString() : "");
        std::map<QString, SecondsAtValues> out = r.isSuccess() ? r.value() : decltype(out) {};
        // Sorted so that two results compare equal by content, whatever order the sums and the
        // walk list their values in.
        for (auto &[id, sums] : out)
            std::sort(sums.begin(), sums.end());
        return out;
    }
    // What the walk over the stored rows gives: the sessions' sums taken away first.
    std::map<QString, SecondsAtValues> walked(const QStringList &ids, SampleColumn column)
    {
        // Without the NULL-value markers no set counts as whole, which forces the walk. They are
        // removed for every session, not just the ids asked for, and wait in a temp table. DuckDB
        // keeps temp tables per connection, so both transactions must run on the same one.
        auto r = service->executeInTransaction([](DuckDBConnection &c) {
            return c.execute(QStringLiteral("CREATE TEMP TABLE kept_sets AS FROM "
                                            "training_sample_seconds WHERE value IS NULL; DELETE "
                                            "FROM training_sample_seconds WHERE value IS NULL"));
        });
        EXPECT_TRUE(r.isSuccess()) << r.error().message.toStdString();
        auto out = seconds(ids, column);
        // The markers go back so that later reads in the same test use the sums again.
        r = service->executeInTransaction([](DuckDBConnection &c) {
            return c.execute(QStringLiteral(
                "INSERT INTO training_sample_seconds FROM kept_sets; DROP TABLE kept_sets"));
        });
        EXPECT_TRUE(r.isSuccess()) << r.error().message.toStdString();
        return out;
    }
    // With no session list given, the tests expect the sums of what is stored to be rebuilt from
    // its rows.
    VoidResult sumAgain(const std::optional<std::vector<int64_t>> &sessions = std::nullopt)
    {
        return service->executeInTransaction(
            [&](DuckDBConnection &c) { return sumStoredSecondsAtValues(c, sessions); });
    }
    // Counts the whole-set markers of one session, 3 when each summed series has one. The join
    // turns the text id into the store's numeric one.
    int64_t sets(const QString &id)
    {
        return rows(QStringLiteral("SELECT count(*) FROM training_sample_seconds s JOIN "
                                   "session_mapping m USING (duckdb_session_id) WHERE "
                                   "m.sqlite_session_id = ? AND s.value IS NULL"),
            {Value(id)})
            .rows.front()
            .front()
            .toInt();
    }
    void execute(const QString &sql)
    {
        // ASSERT leaves only this helper, and GoogleTest allows it only where the function returns
        // void; the calling test runs on.
        auto r = service->executeInTransaction([&](DuckDBConnection &c) { return c.execute(sql); });
        ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
    }
};

// One kind of series: the laps to save, an optional change to the stored rows, and optional heart
// rate sums worked out by hand. Without the last, the case only demands that sums and walk agree.
struct SeriesCase
{
    const char *name;
    std::function<std::vector<LapSampleMaps>()> laps;
    // Rows changed in the store after the save, as older stores or a repaired one hold them:
    // the writer's sums no longer apply, the summing of stored rows must.
    const char *rewrite = nullptr;
    // The seconds expected at each heart rate, where the case pins them.
    std::optional<SecondsAtValues> hr = std::nullopt;
};

const std::vector<SeriesCase> &seriesCases()
{
    static const std::vector<SeriesCase> cases = {
        {"gaps_and_fractions_of_seconds",
            [] {
                LapSampleMaps lap;
                // 1.4 s, 0.6 s, 95 s and 2.9 s apart: whole seconds of each gap, the last 0.
                for (auto [t, hr] : std::vector<std::pair<double, int>> {
                         {0, 100}, {1.4, 110}, {2.0, 100}, {97.0, 120}, {99.9, 110}})
                    lap.hrSamples[at(t)] = hr;
                // 100 gets 1 s from the first gap and 95 s from the third, 96 in all. 110 gets 0
                // from the 0.6 s gap and 0 as the last sample, yet stays listed. 120 gets 2 of its
                // 2.9 s.
                return std::vector<LapSampleMaps> {lap};
            },
            nullptr, SecondsAtValues {{100, 96}, {110, 0}, {120, 2}}},
        {"nulls_in_the_column_and_values_the_column_cannot_hold",
            [] {
                LapSampleMaps lap;
                for (int s = 0; s < 120; ++s) {
                    if (s % 4 != 0)
                        lap.hrSamples[at(s)] = s == 7 ? 300 : 90 + s % 30; // 300 is stored NULL
                    // Steps of 0.337 give speeds such as 7.837, finer than hundredths, so the
                    // writer's sums must use the value as stored, not as given.
                    lap.speedSamples[at(s)] = s % 9 == 0 ? std::nan("") : 7.5 + (s % 13) * 0.337;
                    if (s % 3 != 0)
                        lap.powerSamples[at(s)] = s == 10 ? -5 : 100 + (s * 37) % 300;
                    lap.altitudeSamples[at(s + 0.5)] = 10; // rows with none of the three
                }
                return std::vector<LapSampleMaps> {lap};
            }},
        {"a_single_sample",
            [] {
                LapSampleMaps lap;
                // A last sample has no gap after it, so a lone one is listed with 0 seconds.
                lap.hrSamples[at(0)] = 150;
                lap.speedSamples[at(0)] = 10.0;
                lap.powerSamples[at(0)] = 200;
                return std::vector<LapSampleMaps> {lap};
            },
            nullptr, SecondsAtValues {{150, 0}}},
        {"no_values_of_two_series",
            [] {
                LapSampleMaps lap;
                // 30 samples have 29 gaps of 2 s, hence 58; speed and power have no values but
                // still need whole sets.
                for (int s = 0; s < 30; ++s)
                    lap.hrSamples[at(s * 2)] = 140;
                return std::vector<LapSampleMaps> {lap};
            },
            nullptr, SecondsAtValues {{140, 58}}},
        {"laps_over_one_another_the_first_wins",
            [] {
                LapSampleMaps a, b;
                // Both laps have a heart rate from second 30 to 59, where the first lap's 130
                // stands. 130 thus holds 60 gaps of 1 s, and 170 has the 30 samples left, with 29
                // gaps. The speed rows at half seconds carry no heart rate and must not cut those
                // gaps short.
                for (int s = 0; s < 60; ++s) {
                    a.hrSamples[at(s)] = 130;
                    b.hrSamples[at(s + 30)] = 170;
                    b.speedSamples[at(s + 30.5)] = 12.0;
                }
                return std::vector<LapSampleMaps> {a, b};
            },
            nullptr, SecondsAtValues {{130, 60}, {170, 29}}},
        {"speeds_whose_floats_are_one",
            [] {
                // Hundredths this large read as one float: their seconds sum into one value.
                LapSampleMaps lap;
                // 16777216 is 2 to the 24th, from where neighbouring floats lie 2 apart, so adding
                // 0.01 or 0.02 changes nothing once read as float.
                for (int s = 0; s < 10; ++s)
                    lap.speedSamples[at(s)] = 16777216.0 + (s % 3) * 0.01;
                // 3.335 falls midway between two hundredths, so both ways must round it alike.
                lap.speedSamples[at(10)] = 3.335;
                return std::vector<LapSampleMaps> {lap};
            }},
        {"rows_stored_out_of_time_order",
            [] {
                LapSampleMaps lap;
                for (int s = 0; s < 90; ++s) {
                    lap.hrSamples[at(s * 1.5)] = 100 + (s * 7) % 40;
                    lap.powerSamples[at(s * 1.5)] = 180 + s % 5;
                }
                // The rewrite puts the rows back newest first. Only reading them by timestamp
                // gives the right gaps, each of 1.5 s counting as 1.
                return std::vector<LapSampleMaps> {lap};
            },
            "CREATE TEMP TABLE newest_first AS SELECT * FROM training_samples ORDER BY timestamp "
            "DESC; DELETE FROM training_sample_rows; INSERT INTO training_sample_rows "
            "(duckdb_session_id, "
            "timestamp, hr, speed_e2, power) SELECT duckdb_session_id, timestamp, hr, speed_e2, "
            "power FROM newest_first; DROP TABLE newest_first"},
        {"a_time_stored_twice_the_first_row_counts",
            [] {
                LapSampleMaps lap;
                for (int s = 0; s < 20; ++s)
                    lap.hrSamples[at(s)] = 100;
                // The rewrite adds a second row of 180 at each of the seconds 10 to 19. These must
                // add no time, leaving 19 gaps at 100.
                return std::vector<LapSampleMaps> {lap};
            },
            "INSERT INTO training_sample_rows (duckdb_session_id, timestamp, hr) SELECT "
            "duckdb_session_id, timestamp, 180 FROM training_samples WHERE timestamp >= TIMESTAMP "
            "'2024-05-01 06:30:10'",
            SecondsAtValues {{100, 19}}},
    };
    return cases;
}

// Every case is saved (the writer's sums), then summed again from the stored rows (the upgrade's
// and the repair's sums); both must be what the walk over the rows gives.
TEST_F(SecondsAtValuesTest, sums_equal_the_walk_over_the_stored_rows_for_every_kind_of_series)
{
    for (const SeriesCase &c : seriesCases()) {
        SCOPED_TRACE(c.name);
        const QString id = QString::fromLatin1(c.name);
        // The rewrites act on the whole table, so rows of an earlier case would be changed along
        // with this one's.
        execute(QStringLiteral(
            "DELETE FROM training_sample_rows; DELETE FROM training_sample_seconds"));
        ASSERT_TRUE(
            saveTrainingSessionSamplesToDuckDB(*service, sessionWith(id, c.laps())).isSuccess());
        if (c.rewrite)
            execute(QString::fromLatin1(c.rewrite));
        // The writer's sums are checked first, because summing again replaces them. Rewritten
        // cases skip that pass, as their rows no longer match what was saved.
        for (const bool summedAgain : {false, true}) {
            SCOPED_TRACE(summedAgain ? "summed from the stored rows" : "summed by the writer");
            if (summedAgain)
                ASSERT_TRUE(sumAgain().isSuccess());
            else if (c.rewrite)
                continue;
            // This gives the comparison below its meaning: without whole sets, seconds() would
            // walk too and the walk would be compared with itself.
            EXPECT_EQ(sets(id), 3);
            for (const SampleColumn column : kSummed) {
                SCOPED_TRACE(int(column));
                const auto walk = walked({id}, column);
                EXPECT_EQ(seconds({id}, column), walk);
                if (column == SampleColumn::hr && c.hr) {
                    ASSERT_TRUE(walk.count(id));
                    EXPECT_EQ(walk.at(id), *c.hr);
                }
            }
        }
    }
}

TEST_F(SecondsAtValuesTest, saving_again_and_deleting_keep_one_right_set_of_sums)
{
    // One sample per second, so n samples give n - 1 seconds at the rate, and power is twice the
    // rate.
    auto steady = [](int hr, int n) {
        LapSampleMaps lap;
        for (int s = 0; s < n; ++s) {
            lap.hrSamples[at(s)] = hr;
            lap.powerSamples[at(s)] = hr * 2;
        }
        return sessionWith(QStringLiteral("ride"), {lap});
    };
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service, steady(120, 100)).isSuccess());
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service, steady(150, 50)).isSuccess());
    // Still 3, not 6: the second save replaces the first one's sets, and its 50 samples leave 49
    // s.
    EXPECT_EQ(sets("ride"), 3);
    EXPECT_EQ(seconds({"ride"}, SampleColumn::hr)["ride"], (SecondsAtValues {{150, 49}}));
    EXPECT_EQ(seconds({"ride"}, SampleColumn::power)["ride"], (SecondsAtValues {{300, 49}}));
    // Saved with no samples: whole sets with nothing in them, so nothing is walked.
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service, sessionWith("ride", {LapSampleMaps()}))
                    .isSuccess());
    EXPECT_EQ(sets("ride"), 3);
    // Only the three markers are left in the table, so the former values are gone, and a session
    // without values is absent from the result.
    EXPECT_EQ(count(QStringLiteral("training_sample_seconds")), 3);
    EXPECT_TRUE(seconds({"ride"}, SampleColumn::hr).empty());
    // Saved in one batch beside another session, the one given last wins.
    auto other = steady(90, 10);
    other.id = QStringLiteral("walk");
    // The lap pointer leads into a temporary session that ends with this statement, while the
    // prepared samples are used further down.
    const PreparedSessionSamples a
        = prepareTrainingSessionSamples({&steady(120, 100).sessions[0].laps[0]});
    const PreparedSessionSamples b
        = prepareTrainingSessionSamples({&steady(100, 20).sessions[0].laps[0]});
    const PreparedSessionSamples c = prepareTrainingSessionSamples({&other.sessions[0].laps[0]});
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service,
        {{QStringLiteral("ride"), &a}, {QStringLiteral("walk"), &c}, {QStringLiteral("ride"), &b}})
                    .isSuccess());
    EXPECT_EQ(sets("ride"), 3);
    EXPECT_EQ(sets("walk"), 3);
    // The 20 samples of b give 19 s at 100; nothing of a, at 120, may remain.
    EXPECT_EQ(seconds({"ride", "walk"}, SampleColumn::hr),
        (std::map<QString, SecondsAtValues> {{"ride", {{100, 19}}}, {"walk", {{90, 9}}}}));
}

// A session whose set is not whole (as an interrupted repair leaves it) is walked from its rows,
// beside sessions read from their sums in the same call.
TEST_F(SecondsAtValuesTest, a_session_without_whole_sums_is_walked_from_its_rows)
{
    QStringList ids;
    for (int n = 0; n < 70; ++n) {
        LapSampleMaps lap;
        for (int s = 0; s < 40; ++s) {
            // Each session starts 100 s after the one before and lasts 40 s, so no two share a
            // time.
            lap.hrSamples[at(n * 100 + s)] = 100 + (n + s) % 50;
            lap.speedSamples[at(n * 100 + s)] = 8.0 + (n * s % 11) * 0.25;
        }
        ids << QStringLiteral("s%1").arg(n);
        ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service, sessionWith(ids.back(), {lap}))
                        .isSuccess());
    }
    // Read while all sets are whole, as the reference for the reads after the deletes.
    std::map<SampleColumn, std::map<QString, SecondsAtValues>> summed;
    for (const SampleColumn column : kSummed)
        summed[column] = seconds(ids, column);
    // Sums of one series taken away from some, the set record alone from others, and rows
    // changed under a session without whole sums.
    execute(QStringLiteral(
        "DELETE FROM training_sample_seconds WHERE series = 0 AND value IS NULL AND "
        "duckdb_session_id % 3 = 0; "
        "DELETE FROM training_sample_seconds WHERE series = 1 AND duckdb_session_id % 5 = 0; "
        "DELETE FROM training_sample_seconds WHERE series = 1 AND value IS NULL AND "
        "duckdb_session_id % 5 = 0"));
    // Sessions now differ in which series lost its marker or all its sums; an id divisible by 15
    // is hit in both series. One call must mix walked and summed sessions without a change in the
    // result.
    for (const SampleColumn column : kSummed)
        EXPECT_EQ(seconds(ids, column), summed[column]) << int(column);
    EXPECT_EQ(summed[SampleColumn::power].size(), 0u);
    // Shows that the comparisons above did not merely match empty maps.
    EXPECT_EQ(summed[SampleColumn::hr].size(), 70u);
}

} // namespace
} // namespace seconds_at_values_test
} // namespace velmora
