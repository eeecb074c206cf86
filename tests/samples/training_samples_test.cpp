/*
 * Saves training samples with saveTrainingSessionSamplesToDuckDB and checks them both by SQL on
 * the stored tables and through getSessionSamplesFromDuckDB. A save merges the laps of a session
 * into one row per time and replaces what the session had before. Session ids are translated
 * through session_mapping, and the less common series live in a side table,
 * training_sample_extras. The tests cover rounding, missing and out-of-range values, row order,
 * and saves that run at the same time as another save or a delete.
 */
#include "sample_store_fixture.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

namespace velmora {
namespace {

using test::SampleStoreTest;

// The base of nearly all sample times here. Several SQL texts below repeat it as the literal
// 2024-05-01 06:30:00 to compute offsets in seconds, so the two have to change together.
const DateTime kT0 = DateTime::utc(2024, 5, 1, 6, 30);

// Puts the laps into a single sub-session in the order given. That order matters, because at a
// time found in several laps the first one with a value wins.
TrainingSessionSamples sessionWith(const QString &id, std::vector<LapSampleMaps> laps)
{
    return TrainingSessionSamples {id, {TrainingSubSessionSamples {std::move(laps)}}};
}

// Two threads save 600 samples of one session at once, one set at 100 bpm and one at 150.
void saveTwoSetsAtOnce(DuckDBService &service, const QString &id)
{
    // Both sets cover the same 600 seconds and differ only in heart rate. Sets stored side by side
    // would show as 1200 rows, and a mixture as two distinct heart rates.
    LapSampleMaps a, b;
    for (int i = 0; i < 600; ++i) {
        a.hrSamples[kT0.add(Duration::seconds(i))] = 100;
        b.hrSamples[kT0.add(Duration::seconds(i))] = 150;
    }
    // Each thread writes its own result. The one set by the other thread is read only after the
    // join, which also keeps the captured locals alive while that thread uses them.
    VoidResult ra, rb;
    std::thread other(
        [&] { ra = saveTrainingSessionSamplesToDuckDB(service, sessionWith(id, {a})); });
    rb = saveTrainingSessionSamplesToDuckDB(service, sessionWith(id, {b}));
    other.join();
    // Both saves have to succeed: a writer that loses the race is not allowed to report a conflict
    // to its caller.
    EXPECT_TRUE(ra.isSuccess()) << ra.error().message.toStdString();
    EXPECT_TRUE(rb.isSuccess()) << rb.error().message.toStdString();
}

// The columns asked for in the read-back of the first test. The effort score can be asked for too,
// but is not among them.
const std::set<SampleColumn> kAllColumns = {SampleColumn::hr, SampleColumn::altitude,
    SampleColumn::position, SampleColumn::distance, SampleColumn::speed, SampleColumn::steps,
    SampleColumn::activeEnergy, SampleColumn::cadence, SampleColumn::power};

TEST_F(SampleStoreTest, training_samples_store_all_columns_and_read_back_by_session)
{
    // The values all differ from one another, so two columns swapped on the way in or out would be
    // noticed.
    LapSampleMaps lap;
    lap.hrSamples[kT0] = 142;
    lap.altitudeSamples[kT0] = 120.5;
    lap.positionSamples[kT0] = GeoPosition {60.1699, 24.9384};
    lap.distanceSamples[kT0] = 1000.25;
    lap.speedSamples[kT0] = 3.5;
    lap.stepSamples[kT0] = 12;
    lap.activeEnergySamples[kT0] = 4.25;
    lap.cadenceSamples[kT0] = 88;
    lap.powerSamples[kT0] = 250;
    lap.effortScoreSamples[kT0] = 55.5;
    lap.estimatedEffortScoreSamples[kT0] = 54.5;
    lap.physicalEffortSamples[kT0] = 6.5;
    lap.runningStrideLengthSamples[kT0] = 1.25;
    lap.runningGroundContactTimeSamples[kT0] = 240.5;
    lap.runningVerticalOscillationSamples[kT0] = 8.5;
    lap.stanceTimeBalanceSamples[kT0] = 50.5;
    lap.leftRightBalanceSamples[kT0] = 49.5;
    lap.leftTorqueEffectivenessSamples[kT0] = 70.5;
    lap.rightTorqueEffectivenessSamples[kT0] = 71.5;
    lap.leftPedalSmoothnessSamples[kT0] = 20.5;
    lap.rightPedalSmoothnessSamples[kT0] = 21.5;
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service, sessionWith("s1", {lap})).isSuccess());

    // The join brings in the columns kept in the side table. It is a left join, so a main row
    // without a side row would still appear, with NULL in those columns.
    auto stored = rows(
        "SELECT timestamp, hr, altitude, latitude, longitude, distance, speed, cadence, power, "
        "steps, active_energy, effort_score, estimated_effort_score, physical_effort, "
        "running_stride_length, running_ground_contact_time, running_vertical_oscillation, "
        "stance_time_balance, left_right_balance, left_torque_effectiveness, "
        "right_torque_effectiveness, left_pedal_smoothness, right_pedal_smoothness FROM "
        "training_samples LEFT JOIN training_sample_extras USING (duckdb_session_id, timestamp)");
    ASSERT_EQ(stored.rows.size(), 1u);
    const ValueList &r = stored.rows[0];
    EXPECT_EQ(r[0].toDateTime(), kT0);
    // In the order of the SELECT above without its timestamp, hence the offset of one when the
    // values are compared below.
    const std::vector<double> expected = {142, 120.5, 60.1699, 24.9384, 1000.25, 3.5, 88, 250, 12,
        4.25, 55.5, 54.5, 6.5, 1.25, 240.5, 8.5, 50.5, 49.5, 70.5, 71.5, 20.5, 21.5};
    ASSERT_EQ(r.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(float(r[i + 1].toDouble()), float(expected[i]))
            << stored.columns[int(i) + 1].toStdString();

    // An id asked for twice gives one entry, and an unknown id gives an empty entry, so three ids
    // asked for make a result of two.
    auto read = getSessionSamplesFromDuckDB(*service, {"s1", "s1", "none"}, kAllColumns);
    ASSERT_TRUE(read.isSuccess());
    ASSERT_EQ(read.value().size(), 2u);
    const LapSamplesData &d = read.value().at("s1");
    EXPECT_EQ(d.hrSamples.at(kT0), 142);
    EXPECT_FLOAT_EQ(float(d.altitudeSamples.at(kT0)), 120.5f);
    EXPECT_EQ(d.positionSamples.at(kT0), (GeoPosition {60.1699, 24.9384}));
    EXPECT_DOUBLE_EQ(d.cadenceSamples.at(kT0), 88);
    EXPECT_DOUBLE_EQ(d.powerSamples.at(kT0), 250);
    // The SQL above finds steps and active energy in the store, but the reader leaves both series
    // empty even when they are asked for.
    EXPECT_TRUE(d.stepSamples.empty());
    EXPECT_TRUE(d.activeEnergySamples.empty());
    EXPECT_TRUE(d.hrSamples.begin()->first.isUtc());
    EXPECT_TRUE(read.value().at("none").isEmpty());
}

// Distance, speed and the effort score are stored as whole hundredths: each reads back as the
// float of its value rounded to the hundredth (finer than any of them is shown), a long ride's
// distance as the float it was, and a value too large for the store or not a number is left
// out rather than failing the save.
TEST_F(SampleStoreTest, training_distance_speed_and_effort_keep_hundredths)
{
    // A value to save and the float it must read back as, or nothing when the column must be NULL.
    struct Case
    {
        double given;
        std::optional<float> stored;
    };
    // 3.456 is 345.6 hundredths, stored as 346 and read as 3.46. 0.0032 is 0.32 hundredths and
    // becomes a real 0, not NULL. A float widened to double, such as 2021.37, is slightly off its
    // decimal and rounds back to it. 3e7 would be 3,000,000,000 hundredths, which is too large.
    const Case cases[] = {{1000.25, 1000.25f}, {1000.254, 1000.25f}, {3.456, 3.46f}, {0.0032, 0.0f},
        {12.4092, 12.41f}, {-1.234, -1.23f}, {173988.6, 173988.6f}, {float(2021.37), 2021.37f},
        {3e7, std::nullopt}, {std::nan(""), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt}};
    LapSampleMaps lap;
    int k = 0;
    for (const Case &c : cases) {
        const DateTime t = kT0.add(Duration::seconds(k++));
        // Gives each row one value that the store can keep, also where the other three are left
        // out.
        lap.hrSamples[t] = 120;
        lap.distanceSamples[t] = c.given;
        lap.speedSamples[t] = c.given;
        lap.effortScoreSamples[t] = c.given;
    }
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service, sessionWith("s1", {lap})).isSuccess());
    auto stored
        = rows("SELECT distance, speed, effort_score FROM training_samples ORDER BY timestamp");
    ASSERT_EQ(stored.rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].given);
        // The same number went into all three columns, so all three must give the same result.
        for (const Value &v : stored.rows[i]) {
            if (!cases[i].stored) {
                EXPECT_TRUE(v.isNull());
                continue;
            }
            ASSERT_FALSE(v.isNull());
            // Compared exactly as floats. A tolerance would hide a value that came back as the
            // neighbouring float.
            EXPECT_EQ(float(v.toDouble()), *cases[i].stored);
        }
    }
    auto read = getSessionSamplesFromDuckDB(
        *service, {"s1"}, {SampleColumn::distance, SampleColumn::speed});
    ASSERT_TRUE(read.isSuccess());
    const LapSamplesData &d = read.value().at("s1");
    // Second 1 is the case 1000.254 and second 4 the case 12.4092, so the reader returns the
    // rounded values and not those given.
    EXPECT_EQ(float(d.distanceSamples.at(kT0.add(Duration::seconds(1)))), 1000.25f);
    EXPECT_EQ(float(d.speedSamples.at(kT0.add(Duration::seconds(4)))), 12.41f);
}

// Positions are stored as whole nanodegrees: one given to nine decimals reads back as the same
// double, a device's binary fraction (a FIT semicircle) to within half a nanodegree, and a
// coordinate that is not a number is left out rather than failing the save.
TEST_F(SampleStoreTest, training_positions_keep_nine_decimals_and_drop_what_is_not_a_number)
{
    // Semicircles divide 180 degrees into 2^31 parts, so their values are binary fractions that
    // seldom end within nine decimals.
    const double semicircle = 180.0 / 2147483648.0;
    struct Case
    {
        GeoPosition given;
        bool exact;
    };
    // The third case is one nanodegree inside the limits of latitude and longitude, the fourth is
    // the smallest step on either side of zero. The semicircle pair is about 60 and -25 degrees.
    // The last two each have one coordinate that is not finite.
    const std::vector<Case> cases = {
        {{60.1699, 24.9384}, true},
        {{-33.868819812, 151.209295991}, true},
        {{89.999999999, -179.999999999}, true},
        {{0.000000001, -0.000000001}, true},
        {{715827882 * semicircle, -298261617 * semicircle}, false},
        {{std::nan(""), 24.5}, false},
        {{61.5, std::numeric_limits<double>::infinity()}, false},
    };
    LapSampleMaps lap;
    for (size_t i = 0; i < cases.size(); ++i)
        lap.positionSamples[kT0.add(Duration::seconds(int(i)))] = cases[i].given;
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service, sessionWith("p", {lap})).isSuccess());

    auto read = getSessionSamplesFromDuckDB(*service, {"p"}, {SampleColumn::position});
    ASSERT_TRUE(read.isSuccess());
    const auto &positions = read.value().at("p").positionSamples;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const GeoPosition &given = cases[i].given;
        auto it = positions.find(kT0.add(Duration::seconds(int(i))));
        // A position needs both coordinates, so one that is not finite removes the whole point
        // from the series, even though the other is stored.
        if (!std::isfinite(given.latitude) || !std::isfinite(given.longitude)) {
            EXPECT_EQ(it, positions.end());
            continue;
        }
        ASSERT_NE(it, positions.end());
        if (cases[i].exact) {
            EXPECT_EQ(it->second, given);
        } else {
            // Rounding to whole nanodegrees moves a value by at most half of 1e-9.
            EXPECT_NEAR(it->second.latitude, given.latitude, 5e-10);
            EXPECT_NEAR(it->second.longitude, given.longitude, 5e-10);
        }
    }
    // The non-finite coordinate is NULL beside its finite partner.
    auto stored = rows("SELECT latitude, longitude FROM training_samples ORDER BY timestamp");
    ASSERT_EQ(stored.rows.size(), cases.size());
    // Rows 5 and 6 are the cases with NaN as latitude and infinity as longitude.
    EXPECT_TRUE(stored.rows[5][0].isNull());
    EXPECT_DOUBLE_EQ(stored.rows[5][1].toDouble(), 24.5);
    EXPECT_TRUE(stored.rows[6][1].isNull());
}

TEST_F(SampleStoreTest, training_samples_first_lap_wins_and_sparse_columns_stay_null)
{
    // Lap a comes first in the save, so at the base time its 100 is kept over the 150 of lap b. At
    // second 3 it has an entry without a value, which does not count as first, and the 90 of lap b
    // is stored.
    LapSampleMaps a, b;
    a.hrSamples[kT0] = 100;
    b.hrSamples[kT0] = 150;
    b.powerSamples[kT0.add(Duration::seconds(1))] = 300;
    a.positionSamples[kT0.add(Duration::seconds(2))] = GeoPosition {1.5, 2.5};
    a.hrSamples[kT0.add(Duration::seconds(3))] = std::nullopt; // a time with no value
    b.hrSamples[kT0.add(Duration::seconds(3))] = 90;
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service, sessionWith("s", {a, b})).isSuccess());

    auto r = rows("SELECT hr, power, latitude FROM training_samples ORDER BY timestamp");
    // Seconds 0 to 3 each have one row, although no series covers them all.
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.rows[0][0].toInt(), 100);
    EXPECT_TRUE(r.rows[1][0].isNull());
    EXPECT_EQ(r.rows[1][1].toInt(), 300);
    EXPECT_TRUE(r.rows[2][0].isNull());
    EXPECT_DOUBLE_EQ(r.rows[2][2].toDouble(), 1.5);
    EXPECT_EQ(r.rows[3][0].toInt(), 90);

    auto read
        = getSessionSamplesFromDuckDB(*service, {"s"}, {SampleColumn::hr, SampleColumn::position});
    const LapSamplesData &d = read.value().at("s");
    // Heart rate exists at seconds 0 and 3 only. The rows at seconds 1 and 2 hold NULL there, and
    // the reader leaves such times out of the series instead of returning empty values.
    EXPECT_EQ(d.hrSamples.size(), 2u);
    EXPECT_EQ(d.positionSamples.size(), 1u);
    EXPECT_FALSE(d.hrSamples.count(kT0.add(Duration::seconds(2))));

    // The session is known but has no effort score, so its entry is present and empty.
    auto effortOnly = getSessionSamplesFromDuckDB(*service, {"s"}, {SampleColumn::effortScore});
    EXPECT_TRUE(effortOnly.value().at("s").isEmpty());
}

// Laps out of time order, overlapping, with series that cover different times: every time is
// stored once, in time order (which the store's pruning and compression rely on), each column
// with the first value given for it.
// Stores written by older builds hold a session's rows in no particular order; they read back
// as time-ordered series with every row.
TEST_F(SampleStoreTest, training_rows_stored_out_of_time_order_read_back_in_time_order)
{
    // The rows are inserted by SQL because the writer would put them in time order. The id 41 is
    // set by hand and has to match the one used in the next statement.
    rows("INSERT INTO session_mapping VALUES (41, 'old')");
    // 7919 and 3000 have no common factor, so the 3000 rows fall on 3000 different seconds in
    // scattered order. Latitude and longitude are given in whole nanodegrees, so row k lies k
    // nanodegrees away from 60 and 24 degrees.
    rows("INSERT INTO training_sample_rows (duckdb_session_id, timestamp, hr, power, latitude_e9, "
         "longitude_e9) "
         "SELECT 41, TIMESTAMP '2024-05-01 06:30:00' + to_seconds((k * 7919) % 3000), (100 + k % "
         "50)::UTINYINT, "
         "CASE WHEN k % 3 = 0 THEN NULL ELSE 200 END, 60000000000 + k, 24000000000 - k FROM "
         "range(0, 3000) r(k)");
    auto read = getSessionSamplesFromDuckDB(
        *service, {"old"}, {SampleColumn::hr, SampleColumn::power, SampleColumn::position});
    ASSERT_TRUE(read.isSuccess());
    const LapSamplesData &d = read.value().at("old");
    EXPECT_EQ(d.hrSamples.size(), 3000u);
    // Every third row has no power, which takes 1000 of the 3000 away.
    EXPECT_EQ(d.powerSamples.size(), 2000u);
    EXPECT_EQ(d.positionSamples.size(), 3000u);
    EXPECT_TRUE(std::is_sorted(d.hrSamples.begin(), d.hrSamples.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; }));
    EXPECT_EQ(d.hrSamples.begin()->first, kT0);
    // Second 7919 mod 3000 = 1919 came from row 1.
    EXPECT_EQ(d.hrSamples.at(kT0.add(Duration::seconds(1919))), 101);
    EXPECT_DOUBLE_EQ(d.positionSamples.at(kT0.add(Duration::seconds(1919))).latitude, 60.000000001);
}

TEST_F(
    SampleStoreTest, training_samples_of_laps_out_of_order_are_stored_once_per_time_in_time_order)
{
    // Saved in the order late, early, overlap. The early lap has heart rate at even seconds and
    // power at odd ones, and the overlap covers seconds 90 to 109 of both others.
    LapSampleMaps late, early, overlap;
    for (int i = 100; i < 200; ++i)
        late.hrSamples[kT0.add(Duration::seconds(i))] = 120;
    for (int i = 0; i < 100; i += 2)
        early.hrSamples[kT0.add(Duration::seconds(i))] = 110;
    for (int i = 1; i < 100; i += 2)
        early.powerSamples[kT0.add(Duration::seconds(i))] = 250;
    for (int i = 90; i < 110; ++i) {
        overlap.hrSamples[kT0.add(Duration::seconds(i))]
            = 199; // kept only where nothing came before
        overlap.cadenceSamples[kT0.add(Duration::seconds(i))] = 85;
    }
    ASSERT_TRUE(
        saveTrainingSessionSamplesToDuckDB(*service, sessionWith("s", {late, early, overlap}))
            .isSuccess());

    // Ordering by rowid shows the rows in the order in which they were written. Ordering by time
    // would hide a writer that stores them unsorted.
    auto r = rows("SELECT epoch(timestamp)::BIGINT - epoch(TIMESTAMP '2024-05-01 "
                  "06:30:00')::BIGINT, hr, power, "
                  "cadence FROM training_sample_rows ORDER BY rowid");
    // The early lap gives 100 times and the late one another 100. The overlap adds columns to
    // existing times but no new ones.
    ASSERT_EQ(r.rows.size(), 200u);
    for (size_t k = 0; k < r.rows.size(); ++k) {
        const auto &row = r.rows[k];
        ASSERT_EQ(row[0].toInt(), int64_t(k)) << "row " << k;
        // Second 105 keeps the 120 of the late lap and second 92 the 110 of the early one. Second
        // 91 had only power so far, so it takes 199 from the overlap, while at second 51 no lap
        // gives a heart rate and -1 stands for NULL.
        const int expectedHr = k >= 100 ? 120 : k % 2 == 0 ? 110 : k >= 90 ? 199 : -1;
        if (expectedHr < 0)
            EXPECT_TRUE(row[1].isNull()) << "row " << k;
        else
            EXPECT_EQ(row[1].toInt(), expectedHr) << "row " << k;
        EXPECT_EQ(row[2].isNull(), k >= 100 || k % 2 == 0) << "row " << k;
        EXPECT_EQ(row[3].isNull(), k < 90 || k >= 110) << "row " << k;
    }
}

TEST_F(SampleStoreTest, training_samples_local_times_are_stored_as_their_utc_instant)
{
    LapSampleMaps lap;
    const DateTime local = DateTime::local(2024, 5, 1, 9, 30); // Helsinki, UTC+3 in May
    lap.hrSamples[local] = 120;
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service, sessionWith("s", {lap})).isSuccess());
    // Formatted by the database itself, so this shows the stored time before the reader has a
    // chance to convert it.
    auto r = rows("SELECT strftime(timestamp, '%H:%M') FROM training_samples");
    EXPECT_EQ(r.rows[0][0].toString(), "06:30");
    auto read = getSessionSamplesFromDuckDB(*service, {"s"}, {SampleColumn::hr});
    const DateTime back = read.value().at("s").hrSamples.begin()->first;
    // What comes back is in UTC, so it is compared with the local time as an instant.
    EXPECT_TRUE(back.isAtSameMomentAs(local));
    EXPECT_EQ(back, DateTime::utc(2024, 5, 1, 6, 30));
}

TEST_F(SampleStoreTest, training_samples_resave_replaces_and_empty_save_clears)
{
    LapSampleMaps first, second;
    for (int i = 0; i < 10; ++i)
        first.hrSamples[kT0.add(Duration::seconds(i))] = 100 + i;
    // Second 5 was in the first save too. A save that merged would leave 10 rows, one that only
    // added would leave 11.
    second.hrSamples[kT0.add(Duration::seconds(5))] = 77;
    ASSERT_TRUE(
        saveTrainingSessionSamplesToDuckDB(*service, sessionWith("s", {first})).isSuccess());
    ASSERT_TRUE(
        saveTrainingSessionSamplesToDuckDB(*service, sessionWith("s", {second})).isSuccess());
    auto r = rows("SELECT hr FROM training_samples");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toInt(), 77);
    // The second save found the id given by the first and did not add another.
    EXPECT_EQ(count("session_mapping"), 1);

    // A lap without samples is a valid save. It removes the session's rows and adds none.
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service, sessionWith("s", {LapSampleMaps {}}))
                    .isSuccess());
    EXPECT_EQ(count("training_samples"), 0);
}

// The series most rides leave empty go to the side table, a row only for a time holding one
// of them; each save of a session replaces its side rows as it does its main rows, in the same
// transaction, and leaves other sessions' alone.
TEST_F(SampleStoreTest, training_sample_extras_hold_only_times_with_one_and_follow_each_save)
{
    // A run of 60 s: heart rate every second, a stride length every third second, and from
    // second 30 a left/right balance every fifth.
    LapSampleMaps run;
    for (int i = 0; i < 60; ++i) {
        const DateTime t = kT0.add(Duration::seconds(i));
        run.hrSamples[t] = 140;
        // The stride length depends on the second, so a value stored at the wrong time does not
        // match below.
        if (i % 3 == 0)
            run.runningStrideLengthSamples[t] = 1.0 + i / 100.0;
        if (i >= 30 && i % 5 == 0)
            run.leftRightBalanceSamples[t] = 50.5;
    }
    // The same run again with only two stride lengths, and a ride with none of the series.
    LapSampleMaps shorter;
    for (int i = 0; i < 60; ++i)
        shorter.hrSamples[kT0.add(Duration::seconds(i))] = 141;
    shorter.runningStrideLengthSamples[kT0.add(Duration::seconds(7))] = 1.5;
    // Steps belong to the side table as well, so second 8 gets a side row without a stride length.
    shorter.stepSamples[kT0.add(Duration::seconds(8))] = 12;
    LapSampleMaps ride;
    for (int i = 0; i < 60; ++i) {
        ride.hrSamples[kT0.add(Duration::seconds(i))] = 130;
        ride.powerSamples[kT0.add(Duration::seconds(i))] = 200;
        ride.effortScoreSamples[kT0.add(Duration::seconds(i))] = 2.5;
    }
    // Returns a session's side rows in time order: seconds since the base time, stride length,
    // left/right balance and steps.
    auto sideRows = [&](const char *id) {
        return rows(QStringLiteral("SELECT CAST(epoch(x.timestamp) - epoch(TIMESTAMP '2024-05-01 "
                                   "06:30:00') AS INTEGER), x.running_stride_length, "
                                   "x.left_right_balance, x.steps FROM training_sample_extras x "
                                   "JOIN session_mapping m USING (duckdb_session_id) WHERE "
                                   "m.sqlite_session_id = ? ORDER BY x.timestamp"),
            {Value(QString::fromLatin1(id))})
            .rows;
    };
    // Counts a session's rows as seen through training_samples, to show that changes to the side
    // rows leave the number of samples alone.
    auto mainRows = [&](const char *id) {
        return rows(QStringLiteral("SELECT COUNT(*) FROM training_samples t JOIN session_mapping "
                                   "m USING (duckdb_session_id) WHERE m.sqlite_session_id = ?"),
            {Value(QString::fromLatin1(id))})
            .rows[0][0]
            .toInt();
    };
    ASSERT_TRUE(
        saveTrainingSessionSamplesToDuckDB(*service, sessionWith("run", {run})).isSuccess());
    ASSERT_TRUE(
        saveTrainingSessionSamplesToDuckDB(*service, sessionWith("ride", {ride})).isSuccess());
    // The same data under another id. Only the session named run is saved again later, so this one
    // shows whether a save reaches beyond its own session.
    ASSERT_TRUE(
        saveTrainingSessionSamplesToDuckDB(*service, sessionWith("other", {run})).isSuccess());
    EXPECT_EQ(mainRows("run"), 60);
    const auto first = sideRows("run");
    // Seconds 0, 3, ..., 57 (20) and the balance at 30, 35, ..., 55 of which 30, 45 share one.
    ASSERT_EQ(first.size(), 24u);
    for (const ValueList &row : first) {
        const int at = int(row[0].toInt());
        EXPECT_TRUE(at % 3 == 0 || (at >= 30 && at % 5 == 0)) << at;
        if (at % 3 == 0)
            EXPECT_FLOAT_EQ(float(row[1].toDouble()), float(1.0 + at / 100.0)) << at;
        else
            EXPECT_TRUE(row[1].isNull()) << at;
        // The balance is checked apart from the stride length, since seconds 30 and 45 hold both
        // in one row.
        EXPECT_EQ(row[2].isNull(), !(at >= 30 && at % 5 == 0)) << at;
        EXPECT_TRUE(row[3].isNull());
    }
    EXPECT_EQ(mainRows("ride"), 60);
    EXPECT_TRUE(sideRows("ride").empty()) << "a ride without the series writes no side rows";
    // The effort score stays with every sample.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM training_samples t JOIN session_mapping m USING "
                   "(duckdb_session_id) WHERE m.sqlite_session_id = 'ride' AND effort_score = 2.5")
                  .rows[0][0]
                  .toInt(),
        60);

    // Saved again with fewer: the side rows are those of the new save alone.
    ASSERT_TRUE(
        saveTrainingSessionSamplesToDuckDB(*service, sessionWith("run", {shorter})).isSuccess());
    const auto again = sideRows("run");
    // Seconds 7 and 8 had no side row before, so any row left over from the first save would raise
    // the count.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0][0].toInt(), 7);
    EXPECT_FLOAT_EQ(float(again[0][1].toDouble()), 1.5f);
    EXPECT_TRUE(again[0][3].isNull());
    EXPECT_EQ(again[1][0].toInt(), 8);
    EXPECT_EQ(again[1][3].toInt(), 12);
    EXPECT_EQ(mainRows("run"), 60);
    // Saved again without any: none left.
    ASSERT_TRUE(
        saveTrainingSessionSamplesToDuckDB(*service, sessionWith("run", {ride})).isSuccess());
    EXPECT_TRUE(sideRows("run").empty());
    EXPECT_EQ(sideRows("other").size(), 24u) << "another session's side rows stay";
}

TEST_F(SampleStoreTest, training_samples_of_one_session_saved_at_once_from_two_threads_keep_one_set)
{
    // Both writers may find no id and add one; the later is run again alone and replaces.
    for (int round = 0; round < 5; ++round) {
        // A new id in each round, so both writers start from a session that session_mapping does
        // not know yet.
        const QString id = QStringLiteral("same-%1").arg(round);
        saveTwoSetsAtOnce(*service, id);
        auto r = rows(
            "SELECT COUNT(*), COUNT(DISTINCT hr) FROM training_samples ts JOIN session_mapping m "
            "USING (duckdb_session_id) WHERE m.sqlite_session_id = ?",
            {Value(id)});
        // One complete set: 600 rows rather than 1200, and a single heart rate, so the sets were
        // not mixed either.
        EXPECT_EQ(r.rows[0][0].toInt(), 600);
        EXPECT_EQ(r.rows[0][1].toInt(), 1);
    }
    // One id for each of the five rounds. A second id for the same session would make this larger.
    EXPECT_EQ(count("session_mapping"), 5);
}

TEST_F(SampleStoreTest,
    training_samples_of_a_session_with_an_id_and_no_rows_saved_from_two_threads_keep_one_set)
{
    // Neither writer finds a row to delete, and the table has no key to catch a second set.
    for (int round = 0; round < 5; ++round) {
        const QString id = QStringLiteral("empty-%1").arg(round);
        // Saving an empty lap first gives the session its id without any rows, which is the state
        // this race has to start from.
        ASSERT_TRUE(
            saveTrainingSessionSamplesToDuckDB(*service, sessionWith(id, {LapSampleMaps {}}))
                .isSuccess());
        saveTwoSetsAtOnce(*service, id);
        auto r
            = rows("SELECT COUNT(*), COUNT(DISTINCT hr), COUNT(DISTINCT timestamp) FROM "
                   "training_samples ts "
                   "JOIN session_mapping m USING (duckdb_session_id) WHERE m.sqlite_session_id = ?",
                {Value(id)});
        EXPECT_EQ(r.rows[0][0].toInt(), 600);
        EXPECT_EQ(r.rows[0][1].toInt(), 1);
        // As many distinct times as rows, so no time is stored twice.
        EXPECT_EQ(r.rows[0][2].toInt(), 600);
    }
}

TEST_F(SampleStoreTest, training_samples_save_racing_a_delete_leaves_one_set_or_none)
{
    LapSampleMaps lap;
    for (int i = 0; i < 600; ++i)
        lap.hrSamples[kT0.add(Duration::seconds(i))] = 120;
    for (int round = 0; round < 10; ++round) {
        const QString id = QStringLiteral("raced-%1").arg(round);
        // The session is stored before the race, so the delete has rows and an id to remove and
        // the save has something to replace.
        ASSERT_TRUE(
            saveTrainingSessionSamplesToDuckDB(*service, sessionWith(id, {lap})).isSuccess());
        VoidResult saved, deleted;
        std::thread saver(
            [&] { saved = saveTrainingSessionSamplesToDuckDB(*service, sessionWith(id, {lap})); });
        // What the session store's delete runs: the samples and the id together.
        deleted = service->executeInTransaction([&](DuckDBConnection &c) -> VoidResult {
            // The samples go first because their statement finds the store's id through
            // session_mapping. With the id deleted before them, it would match nothing and the
            // rows would stay behind.
            auto d = c.query("DELETE FROM training_sample_rows WHERE duckdb_session_id IN (SELECT "
                             "duckdb_session_id "
                             "FROM session_mapping WHERE sqlite_session_id = ?)",
                {Value(id)});
            if (d.isFailure())
                return d.error();
            auto m
                = c.query("DELETE FROM session_mapping WHERE sqlite_session_id = ?", {Value(id)});
            return m.isFailure() ? VoidResult(m.error()) : VoidResult();
        });
        // The save must be over before its result is read and before the rows are counted.
        saver.join();
        EXPECT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
        EXPECT_TRUE(deleted.isSuccess()) << deleted.error().message.toStdString();
        auto r = rows("SELECT COUNT(*) FROM training_samples ts JOIN session_mapping m USING "
                      "(duckdb_session_id) "
                      "WHERE m.sqlite_session_id = ?",
            {Value(id)});
        const int64_t n = r.rows[0][0].toInt();
        // None if the delete took effect last, all 600 if the save did. A number in between would
        // mean that one of them was seen half done.
        EXPECT_TRUE(n == 0 || n == 600) << n;
    }
    // No sample row outlives its id.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM training_samples WHERE duckdb_session_id NOT IN "
                   "(SELECT duckdb_session_id FROM session_mapping)")
                  .rows[0][0]
                  .toInt(),
        0);
}

TEST_F(SampleStoreTest, training_samples_out_of_range_values_are_nulled_not_failing_the_write)
{
    LapSampleMaps lap;
    // Heart rate is kept in an unsigned 8-bit column, which ends at 255, so 300 does not fit.
    lap.hrSamples[kT0] = 300;
    lap.powerSamples[kT0] = -5;
    lap.speedSamples[kT0] = std::nan("");
    // A good value one second later shows that the bad ones do not take the rest of the save with
    // them.
    lap.hrSamples[kT0.add(Duration::seconds(1))] = 120;
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service, sessionWith("s", {lap})).isSuccess());
    auto r = rows("SELECT hr, power, speed FROM training_samples ORDER BY timestamp");
    // The first time keeps its row even though none of its three values could be stored.
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_TRUE(r.rows[0][0].isNull());
    EXPECT_TRUE(r.rows[0][1].isNull());
    EXPECT_TRUE(r.rows[0][2].isNull());
    EXPECT_EQ(r.rows[1][0].toInt(), 120);
}

TEST_F(SampleStoreTest, training_samples_writer_and_reader_on_a_closed_store)
{
    service->close();
    // Even a save without samples fails on a closed store. It has to come before the read, which
    // opens the store again.
    auto saved = saveTrainingSessionSamplesToDuckDB(*service, sessionWith("s", {LapSampleMaps {}}));
    ASSERT_TRUE(saved.isFailure());
    EXPECT_EQ(saved.error().message, "DuckDB is not initialized");
    // The reader opens the store again.
    auto read = getSessionSamplesFromDuckDB(*service, {}, {SampleColumn::hr});
    ASSERT_TRUE(read.isSuccess());
    EXPECT_TRUE(read.value().empty());
    EXPECT_TRUE(service->isInitialized());
}

} // namespace
} // namespace velmora
