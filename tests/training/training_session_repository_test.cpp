/*
 * Tests the training-session repository against two stores at once: relational rows in m_db and
 * per-second samples in m_samples, a DuckDB store. Sessions built by makeSession() or ride() go in
 * through the repository or a save batch, then are read back with load() and counted by SQL in
 * either store, so a save that reached just one of them shows. Failures are forced by dropping or
 * renaming a sample table, by a refusing trigger, or by hook classes whose derived step fails
 * after writing. The hooks also record when derived figures are written relative to the two
 * stores. The map round-trip test at the end uses neither store.
 */
#include "core/foundation/registry/service_registry.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "stores/training/data/training_session_repository.h"
#include "stores/training/model/session_entity_mapper.h"
#include "support/session_stores_test.h"

#include <QSet>

#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace velmora {
namespace {

DateTime atTrainingSessionRepository(int64_t secondsSinceEpoch)
{
    return DateTime::fromSecondsSinceEpoch(secondsSinceEpoch, true);
}

// Base instant the tests offset in seconds. Sessions meant to be distinct activities are placed at
// least their own length apart, such as +100 for a 40-second session.
constexpr int64_t kTrainingSessionRepositoryStart = 1767254400; // 2026-01-01 08:00 UTC

// Builds a lap with one sample per second in each series. Both ends are inclusive: start 0 and
// length 10 give samples at seconds 0 to 9, an end time of 9 and a duration of 10, so neighbouring
// laps share no second.
Lap makeLap(const QString &id, const QString &segmentId, int64_t start, int64_t lengthSec)
{
    Lap lap(id, atTrainingSessionRepository(start),
        atTrainingSessionRepository(start + lengthSec - 1), Duration::seconds(lengthSec));
    lap.subSessionId = segmentId;
    lap.type = QStringLiteral("manual");
    lap.totalDistance = 1000.5;
    lap.hrAverage = 140;
    lap.powerAverage = 210;
    lap.strideLengthAverage = 1.2;
    lap.stridesTotal = 300;
    // Values change with the offset, so samples shifted in time or swapped between series break an
    // equality check. At offset 4 the heart rate is 124, altitude 102.0, distance 14.0, speed 16.5
    // and steps 2 + 4 % 3 = 3.
    for (int64_t t = start; t < start + lengthSec; ++t) {
        const double i = double(t - start);
        lap.hrSamples[atTrainingSessionRepository(t)] = 120 + (t - start);
        lap.altitudeSamples[atTrainingSessionRepository(t)] = 100.0 + i / 2;
        // Decimal degrees as a file gives them; the store keeps positions to a nanodegree.
        lap.positionSamples[atTrainingSessionRepository(t)]
            = GeoPosition {(60100 + i) / 1000, (24900 + i) / 1000};
        lap.distanceSamples[atTrainingSessionRepository(t)] = i * 3.5;
        lap.speedSamples[atTrainingSessionRepository(t)] = 12.5 + i;
        lap.cadenceSamples[atTrainingSessionRepository(t)] = 85 + i;
        lap.powerSamples[atTrainingSessionRepository(t)] = 200 + i;
        lap.stepSamples[atTrainingSessionRepository(t)] = 2 + (t - start) % 3;
        lap.activeEnergySamples[atTrainingSessionRepository(t)] = 0.25 * i;
    }
    return lap;
}

// Builds a 40-second session: a ride over seconds 0 to 19 and a run over 20 to 39, each with two
// ten-second laps. The counts expected below follow from this: 2 segments, 4 laps and 40 samples
// per series. The lap and segment ids are the same for every session made here; only the session
// id and the start vary, and the local date stays 1 January 2026.
TrainingSession makeSession(const QString &id, int64_t start = kTrainingSessionRepositoryStart)
{
    TrainingSession s(id, QStringLiteral("multisport"), QStringLiteral("fit"),
        DateTime::fromLocalDate(QDate(2026, 1, 1)), atTrainingSessionRepository(start),
        atTrainingSessionRepository(start + 39), Duration::seconds(40));
    s.totalDistance = 12345.5;
    s.hrAverage = 141;
    s.notes = QStringLiteral("easy");
    s.vo2Max = 55.5;
    s.stridesTotal = 1200;
    s.strideLengthAverage = 1.25;
    s.userRpe = QStringLiteral("6");
    s.hrZone2 = 600;
    TrainingSubSession ride(QStringLiteral("ride"), atTrainingSessionRepository(start),
        atTrainingSessionRepository(start + 19), Duration::seconds(20));
    ride.sessionId = id;
    ride.type = QStringLiteral("cycling");
    ride.vo2Max = 54.0;
    ride.laps = {makeLap("L1", "ride", start, 10), makeLap("L2", "ride", start + 10, 10)};
    TrainingSubSession run(QStringLiteral("run"), atTrainingSessionRepository(start + 20),
        atTrainingSessionRepository(start + 39), Duration::seconds(20));
    run.sessionId = id;
    run.type = QStringLiteral("running");
    // A lap without a segment id stays with the segment it lies in.
    run.laps = {makeLap("L3", "run", start + 20, 10), makeLap("L4", "", start + 30, 10)};
    for (auto *segment : {&ride, &run})
        for (Lap &lap : segment->laps)
            lap.sessionId = id;
    // The braces copy both segments, so the laps must have their session id by now; a change to
    // ride or run after this line would not reach s.
    s.sessions = {ride, run};
    return s;
}

// Fixture for the single-save tests. It adds the two read helpers and the expected form of a
// stored session to the base fixture that supplies m_db, m_samples and m_repo.
class TrainingSessionRepositoryTest : public test::SessionRepositoryTest
{
protected:
    // Runs a query that must name its single figure n. A failed query or an empty result gives -1,
    // which no COUNT can return, so an expected 0 is not met by a query that did not run.
    int64_t count(const QString &sql, const ValueList &params = {})
    {
        auto rows = m_db->select(sql, params);
        EXPECT_TRUE(rows.isSuccess());
        return rows.isSuccess() && !rows.value().isEmpty()
            ? rows.value().first().value(QStringLiteral("n")).toInt()
            : -1;
    }

    // Reads a session that must exist. On a failed read or an unknown id the test is marked failed
    // and an empty session is returned, so the caller's comparisons go on without dereferencing an
    // empty optional.
    TrainingSession load(const QString &id)
    {
        auto loaded = m_repo->getById(id);
        EXPECT_TRUE(loaded.isSuccess());
        EXPECT_TRUE(loaded.isSuccess() && loaded.value().has_value()) << id.toStdString();
        return loaded.isSuccess() && loaded.value() ? *loaded.value() : TrainingSession();
    }

    // The session as the store gives it back: the resolved device id as text.
    static TrainingSession asStored(TrainingSession s, const std::optional<Device> &device)
    {
        // The store fills the figures the session left at 0 from its samples.
        fillMissingFiguresFromSamples(s);
        s.device = device;
        // The id is assigned by the store, so callers pass the device they loaded. A device
        // numbered 12 gives the text "12"; no device, or one without an id, gives no device id at
        // all.
        s.deviceId = device && device->id() ? std::optional<QString>(QString::number(*device->id()))
                                            : std::nullopt;
        return s;
    }
};

TEST_F(TrainingSessionRepositoryTest, SessionWithSegmentsLapsDeviceAndSamplesLoadsBackEqual)
{
    TrainingSession s = makeSession("s1");
    s.device = Device(std::nullopt, QStringLiteral("123"), std::nullopt, QStringLiteral("acme"),
        QStringLiteral("edge"), QStringLiteral("bike_computer"));
    // deviceId 0 is just a placeholder here: the strap is described by its Device, which has no id
    // yet, and the save has to find or add its row.
    SessionDevice hrStrap {.sessionId = QStringLiteral("s1"),
        .deviceId = 0,
        .role = SessionDeviceRole::hrMonitor,
        .device = Device(std::nullopt, QStringLiteral("9"), std::nullopt, QStringLiteral("acme"),
            QStringLiteral("strap"), QStringLiteral("hr")),
        .sourceDeviceName = {},
        .sourceDeviceSerial = {}};
    hrStrap.sourceDeviceName = QStringLiteral("Strap");
    s.sessionDevices = std::vector<SessionDevice> {hrStrap};
    ASSERT_TRUE(m_repo->save(s).isSuccess());
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_session_devices WHERE session_id = 's1' "
                    "AND device_role = 'hr_monitor'"),
        1);
    const TrainingSession loaded = load("s1");
    ASSERT_TRUE(loaded.device.has_value());
    EXPECT_EQ(loaded.device->product(), QStringLiteral("edge"));
    // The expected value takes its device from the loaded session because the row id cannot be
    // known beforehand; the product check above makes sure it is the right device.
    EXPECT_EQ(loaded, asStored(s, loaded.device)) << loaded.toString().toStdString();

    // The samples come back from the sample store, not from the relational rows.
    auto stored
        = getSessionSamplesFromDuckDB(*m_samples, {"s1"}, {SampleColumn::hr, SampleColumn::power});
    ASSERT_TRUE(stored.isSuccess());
    // Asserted before at("s1") is used below, since at() throws for an absent key.
    ASSERT_EQ(stored.value().count("s1"), 1u);
    // Four laps of ten seconds; laps whose seconds overlapped, or a lap left out, would change the
    // 40.
    EXPECT_EQ(stored.value().at("s1").hrSamples.size(), 40u);
    EXPECT_EQ(stored.value().at("s1").powerSamples.size(), 40u);
}

TEST_F(TrainingSessionRepositoryTest, ResaveUpdatesInPlaceWithoutDuplicatesOrDeletingTheSessionRow)
{
    ASSERT_TRUE(m_repo->save(makeSession("s1")).isSuccess());
    // A delete of the session row would cascade to everything that hangs on it; record any.
    ASSERT_TRUE(m_db->execute("CREATE TABLE deleted_sessions (id TEXT)").isSuccess());
    // The trigger copies the id of each deleted session row into a side table, so a delete
    // followed by an insert is noticed even though the row count ends at 1 either way.
    ASSERT_TRUE(
        m_db->execute("CREATE TRIGGER record_session_delete AFTER DELETE ON training_sessions "
                      "BEGIN INSERT INTO deleted_sessions VALUES (old.id); END")
            .isSuccess());

    TrainingSession changed = makeSession("s1");
    changed.notes = QStringLiteral("hard");
    // Drops lap L2 from the ride. The save must therefore also remove a lap row that the new
    // version no longer has, which is why 3 laps and not 4 are expected below.
    changed.sessions[0].laps.pop_back();
    ASSERT_TRUE(m_repo->save(changed, {.shouldOverride = true}).isSuccess());

    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_sessions"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_session_sessions"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_session_laps"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM deleted_sessions"), 0);
    EXPECT_EQ(load("s1"), asStored(changed, std::nullopt));
}

TEST_F(TrainingSessionRepositoryTest, WithoutOverrideTheStoredSessionIsKept)
{
    ASSERT_TRUE(m_repo->save(makeSession("s1")).isSuccess());
    TrainingSession changed = makeSession("s1");
    changed.notes = QStringLiteral("replaced");
    // Keeping the stored session counts as success, so the result alone does not tell the two
    // cases apart; the notes do.
    ASSERT_TRUE(m_repo->save(changed, {.shouldOverride = false}).isSuccess());
    EXPECT_EQ(load("s1").notes, QStringLiteral("easy"));
}

TEST_F(TrainingSessionRepositoryTest, AStoredSessionWhoseSamplesNeverCommittedIsStoredAgain)
{
    // What a process ended between the two writes leaves: the rows, and no sample-store id.
    ASSERT_TRUE(m_repo->save(makeSession("s1")).isSuccess());
    // Both deletes run in one DuckDB transaction, leaving neither samples nor a mapping for the
    // session while its relational rows stay untouched.
    ASSERT_TRUE(m_samples
                    ->executeInTransaction([](DuckDBConnection &c) -> VoidResult {
                        if (auto r = c.execute("DELETE FROM training_sample_rows"); r.isFailure())
                            return r;
                        return c.execute("DELETE FROM session_mapping");
                    })
                    .isSuccess());
    // Confirms the starting state: the session still loads with its segments and laps, and just
    // the samples are gone. Without this check the second save could pass by having had nothing to
    // restore.
    ASSERT_TRUE(load("s1").sessions.front().laps.front().hrSamples.empty());

    // Override is off, yet the session must be written: the stored copy is kept only when its
    // samples are there as well.
    auto again = m_repo->saveWithOutcome(makeSession("s1"), {.shouldOverride = false});
    ASSERT_TRUE(again.isSuccess()) << again.error().message.toStdString();
    // The rows were there, so the save wrote over them.
    EXPECT_EQ(again.value(), TrainingSessionSaveOutcome::replaced);
    EXPECT_EQ(load("s1").sessions.front().laps.front().hrSamples.size(),
        makeSession("s1").sessions.front().laps.front().hrSamples.size());
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_sessions"), 1);

    // Whole in both stores now: kept, and said so.
    auto third = m_repo->saveWithOutcome(makeSession("s1"), {.shouldOverride = false});
    ASSERT_TRUE(third.isSuccess());
    EXPECT_EQ(third.value(), TrainingSessionSaveOutcome::keptAsStored);
}

// Roads saving at once, each with its own repository (an import, an export): two activities
// from one device not stored yet, each brought twice under different ids. Each activity is
// stored once, the device once; the other saves are kept as the stored session. Released
// together, round after round, each round new activities and a new device.
TEST_F(TrainingSessionRepositoryTest, SavesReleasedTogetherStoreEachActivityAndDeviceOnce)
{
    // Forty rounds give the race many chances to show. With 4 roads and 2 activities, roads 0 and
    // 2 bring one activity and roads 1 and 3 the other.
    constexpr int kRounds = 40;
    constexpr int kRoads = 4;
    constexpr int kActivities = 2;
    std::vector<std::unique_ptr<TrainingSessionRepository>> roads;
    for (int r = 0; r < kRoads; ++r)
        roads.push_back(std::make_unique<TrainingSessionRepository>(*m_db, m_samples));
    for (int round = 0; round < kRounds; ++round) {
        std::latch released(kRoads);
        // Sized up front so that each thread writes its own element and the vector never
        // reallocates under them; no lock is needed, and the elements are read after the joins.
        std::vector<std::optional<Result<TrainingSessionSaveOutcome>>> outcomes(kRoads);
        std::vector<std::thread> threads;
        // r is captured by value because the loop goes on changing it while threads run. The rest
        // is captured by reference, which holds since every thread is joined before the round's
        // variables end.
        for (int r = 0; r < kRoads; ++r)
            threads.emplace_back([&, r] {
                // Rounds lie an hour apart and the two activities ten minutes, so 40-second
                // sessions never overlap by accident. Road 3 in round 2 starts 2 * 3600 + 1 * 600
                // = 7800 seconds after the base.
                const int64_t start = kTrainingSessionRepositoryStart + int64_t(round) * 3600
                    + int64_t(r % kActivities) * 600;
                // The id differs for every road and round, so two roads with the same activity can
                // be matched by its content but not by its id.
                TrainingSession s
                    = makeSession(QStringLiteral("road%1_%2").arg(r).arg(round), start);
                s.device = Device(std::nullopt, QStringLiteral("7"), std::nullopt,
                    QStringLiteral("acme"), QStringLiteral("edge%1").arg(round),
                    QStringLiteral("watch"));
                // Waits after the session has been built, so what the threads then do at the same
                // moment is the save itself and not the preparation.
                released.arrive_and_wait();
                outcomes[size_t(r)] = roads[size_t(r)]->saveWithOutcome(
                    std::move(s), {.keepsStoredActivity = true});
            });
        // Joined before the assertions: an ASSERT returns from the test at once, and destroying a
        // thread that is still joinable terminates the process.
        for (std::thread &t : threads)
            t.join();
        int stored = 0;
        for (const auto &outcome : outcomes) {
            ASSERT_TRUE(outcome && outcome->isSuccess());
            stored += outcome->value() == TrainingSessionSaveOutcome::stored ? 1 : 0;
        }
        // Of four successful saves, exactly two may report stored. More would mean that a
        // duplicate activity got past the check, fewer that an activity was taken for the other
        // one.
        EXPECT_EQ(stored, kActivities) << "round " << round;
        // The product name carries the round number, so this counts the device rows added in this
        // round alone.
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM devices WHERE product = ?",
                      {Value(QStringLiteral("edge%1").arg(round))}),
            1)
            << "round " << round;
    }
    // 40 rounds of 2 activities leave 80 rows, which also shows that no activity was matched to
    // one from another round.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_sessions"), kRounds * kActivities);
}

// A store that already holds one device twice (saves that once raced each added it): the same
// activity from that device is found whichever of its rows the stored session names.
TEST_F(TrainingSessionRepositoryTest, AnActivityIsFoundUnderEitherRowOfADeviceStoredTwice)
{
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(m_db->execute("INSERT INTO devices (serial_number, manufacturer, product, "
                                  "device_type) VALUES ('7', 'acme', 'edge', 'watch')")
                        .isSuccess());
    // The larger of the two ids, so the stored session names the later row. A lookup that stops at
    // the first matching device would miss it.
    const int64_t second = count("SELECT MAX(id) AS n FROM devices");
    TrainingSession stored = makeSession("file");
    stored.device = Device(second, "7", std::nullopt, "acme", "edge", "watch");
    ASSERT_TRUE(m_repo->save(stored).isSuccess());

    TrainingSession again = makeSession("export");
    // Same device description but without an id, as a fresh import would bring it; it matches both
    // rows equally.
    again.device = Device(std::nullopt, "7", std::nullopt, "acme", "edge", "watch");
    // Asked first, on its own, for the id under which the activity is stored. The save below moves
    // the session away, so this call has to come before it.
    auto same = m_repo->storedAsOtherId(again);
    ASSERT_TRUE(same.isSuccess());
    EXPECT_EQ(same.value(), std::optional(QStringLiteral("file")));
    auto saved = m_repo->saveWithOutcome(std::move(again), {.keepsStoredActivity = true});
    ASSERT_TRUE(saved.isSuccess());
    EXPECT_EQ(saved.value(), TrainingSessionSaveOutcome::keptAsStored);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_sessions"), 1);
}

TEST_F(TrainingSessionRepositoryTest, LapIdsAreScopedToTheirSession)
{
    // Both sessions have laps "L1".."L3" starting at the same times.
    ASSERT_TRUE(m_repo->save(makeSession("a")).isSuccess());
    ASSERT_TRUE(m_repo->save(makeSession("b")).isSuccess());
    // 2 sessions with 4 laps and 2 segments each. If lap or segment ids were unique across the
    // whole table, the second save would clash with the first session's rows or take them over.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_session_laps"), 8);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_session_sessions"), 4);
    EXPECT_EQ(load("a"), asStored(makeSession("a"), std::nullopt));
    EXPECT_EQ(load("b"), asStored(makeSession("b"), std::nullopt));
}

TEST_F(TrainingSessionRepositoryTest, SessionWithoutDeviceStoresNullDeviceId)
{
    ASSERT_TRUE(m_repo->save(makeSession("s1")).isSuccess());
    // Checks for a real NULL in the column; an id of 0 or an empty text would not be counted.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_sessions WHERE device_id IS NULL"), 1);
    EXPECT_FALSE(load("s1").deviceId.has_value());
}

TEST_F(TrainingSessionRepositoryTest, SampleStoreFailureLeavesRelationalRowsAsBefore)
{
    ASSERT_TRUE(m_repo->save(makeSession("old")).isSuccess());
    // Has to be read while the sample table still exists, since load() also fetches samples.
    const TrainingSession before = load("old");
    // From here on, writing samples fails. The relational store still works, so any rows left over
    // would come from a save that did not take them back.
    ASSERT_TRUE(m_samples
                    ->executeWithConnection([](DuckDBConnection &c) {
                        return c.execute("DROP TABLE training_sample_rows");
                    })
                    .isSuccess());

    TrainingSession changed = makeSession("old");
    changed.notes = QStringLiteral("changed");
    // The changed version has one segment and two laps. The counts of 2 and 4 below would drop to
    // 1 and 2 if the failed save had left its rows behind.
    changed.sessions.pop_back();
    EXPECT_TRUE(m_repo->save(changed, {.shouldOverride = true}).isFailure());
    EXPECT_TRUE(m_repo->save(makeSession("new")).isFailure());

    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_sessions"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_session_sessions"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_session_laps"), 4);
    // Read with false as the second argument, unlike in load(), because the table that held this
    // session's samples is gone and only the rows are of interest.
    auto rows = m_repo->getById("old", false);
    ASSERT_TRUE(rows.isSuccess() && rows.value());
    EXPECT_EQ(rows.value()->notes, QStringLiteral("easy"));
    EXPECT_EQ(rows.value()->sessions.size(), before.sessions.size());
}

TEST_F(TrainingSessionRepositoryTest, ARelationalFailureStoresNoSamples)
{
    ASSERT_TRUE(m_repo->save(makeSession("stored")).isSuccess());
    // The session row goes in; its laps are refused, so the rows' transaction fails halfway.
    ASSERT_TRUE(m_db->execute("CREATE TRIGGER refuse_laps BEFORE INSERT ON training_session_laps "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .isSuccess());
    // Gives the number of heart-rate samples stored for a session, or -1 if the read fails or has
    // no entry for the id. An id without stored samples is expected to have an empty entry, hence
    // the 0 for "new" below.
    auto hrSamples = [this](const QString &id) -> int64_t {
        auto stored = getSessionSamplesFromDuckDB(*m_samples, {id}, {SampleColumn::hr});
        EXPECT_TRUE(stored.isSuccess());
        return stored.isSuccess() && stored.value().count(id)
            ? int64_t(stored.value().at(id).hrSamples.size())
            : -1;
    };
    const int64_t storedBefore = hrSamples("stored");
    ASSERT_EQ(storedBefore, 40);

    TrainingSession changed = makeSession("stored");
    changed.notes = QStringLiteral("changed");
    // Cuts the session to 20 samples, so a sample write that went through despite the refused laps
    // would change the 40.
    changed.sessions.pop_back();
    EXPECT_TRUE(m_repo->save(changed, {.shouldOverride = true}).isFailure());
    EXPECT_TRUE(m_repo->save(makeSession("new")).isFailure());

    EXPECT_EQ(hrSamples("stored"), storedBefore);
    EXPECT_EQ(hrSamples("new"), 0);
    // The mapping is checked apart from the samples: an id reserved in the sample store for a
    // session that was never saved would not show in a sample count.
    auto mapped = m_samples->executeWithConnection([](DuckDBConnection &c) {
        return c.query("SELECT COUNT(*) FROM session_mapping WHERE sqlite_session_id = 'new'");
    });
    ASSERT_TRUE(mapped.isSuccess());
    EXPECT_EQ(mapped.value().rows.front().front().toInt(), 0);
    // RAISE(ABORT) undoes just the statement that fired the trigger. That the session row inserted
    // before it is gone too depends on the whole transaction being rolled back.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_sessions WHERE id = 'new'"), 0);
    EXPECT_EQ(load("stored").notes, QStringLiteral("easy"));
}

TEST_F(TrainingSessionRepositoryTest, ASaveInsideATransactionOfTheRelationalStoreWritesItsRowsThere)
{
    // The rows cannot go to another thread here: it would wait for this transaction's end.
    auto outer = m_db->transaction(
        [this](DatabaseExecutor &) -> VoidResult { return m_repo->save(makeSession("inner")); });
    ASSERT_TRUE(outer.isSuccess()) << outer.error().message.toStdString();
    // The save was called inside the caller's transaction, and still the samples must be there
    // once it has ended: ten in the first lap.
    EXPECT_EQ(load("inner").sessions.front().laps.front().hrSamples.size(), 10u);
}

TEST_F(TrainingSessionRepositoryTest, DeleteRemovesRowsAndSamples)
{
    ASSERT_TRUE(m_repo->save(makeSession("s1")).isSuccess());
    // Starts 100 seconds later, clear of s1's 40 seconds, so s2 is a different activity and not a
    // second copy of the first.
    ASSERT_TRUE(m_repo->save(makeSession("s2", kTrainingSessionRepositoryStart + 100)).isSuccess());
    ASSERT_TRUE(m_repo->deleteById("s1").isSuccess());

    auto gone = m_repo->getById("s1");
    ASSERT_TRUE(gone.isSuccess());
    EXPECT_FALSE(gone.value().has_value());
    for (const char *table :
        {"training_session_sessions", "training_session_laps", "training_session_devices"})
        EXPECT_EQ(
            count(
                QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE session_id = 's1'").arg(table)),
            0)
            << table;
    // Both sessions are asked for in one read, so the same result shows that s1 is empty and that
    // s2 kept all it had.
    auto samples = getSessionSamplesFromDuckDB(*m_samples, {"s1", "s2"}, {SampleColumn::hr});
    ASSERT_TRUE(samples.isSuccess());
    EXPECT_TRUE(samples.value()["s1"].isEmpty());
    EXPECT_EQ(samples.value()["s2"].hrSamples.size(), 40u);
    // The steps and energy of every sample sit in the side table: s1's went with it.
    auto extras = m_samples->executeWithConnection([](DuckDBConnection &c) {
        // The first figure counts rows whose session no longer has a mapping, the second counts
        // all rows. Expecting 0 and 40 means nothing of s1 was orphaned and nothing of s2 was
        // lost.
        return c.query("SELECT COUNT(*) FILTER (WHERE duckdb_session_id NOT IN (SELECT "
                       "duckdb_session_id FROM session_mapping)), COUNT(*) FROM "
                       "training_sample_extras");
    });
    ASSERT_TRUE(extras.isSuccess());
    EXPECT_EQ(extras.value().rows.front()[0].toInt(), 0);
    EXPECT_EQ(extras.value().rows.front()[1].toInt(), 40);
    EXPECT_EQ(load("s2"),
        asStored(makeSession("s2", kTrainingSessionRepositoryStart + 100), std::nullopt));
}

TEST_F(TrainingSessionRepositoryTest, SaveWithIdMakesASeparateCopy)
{
    ASSERT_TRUE(m_repo->save(makeSession("s1")).isSuccess());
    // The same session is stored under a second id, so its 4 laps are stored again beside the
    // first 4, giving 8.
    ASSERT_TRUE(m_repo->saveWithId(makeSession("s1"), "copy").isSuccess());
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_session_laps"), 8);
    const TrainingSession copy = load("copy");
    EXPECT_EQ(copy.sessions.size(), 2u);
    EXPECT_EQ(copy.sessions[0].laps.size(), 2u);
    EXPECT_EQ(copy.sessions[0].laps[0].hrSamples.size(), 10u);
    // Saving the copy must not move or renumber the rows of the session it was made from.
    EXPECT_EQ(load("s1"), asStored(makeSession("s1"), std::nullopt));
}

TEST_F(TrainingSessionRepositoryTest, LoadedSessionCarriesItsDeviceLinks)
{
    TrainingSession s = makeSession("s1");
    SessionDevice strap {.sessionId = QStringLiteral("s1"),
        .deviceId = 0,
        .role = SessionDeviceRole::hrMonitor,
        .device = Device(std::nullopt, QStringLiteral("9"), std::nullopt, QStringLiteral("acme"),
            QStringLiteral("strap"), QStringLiteral("hr")),
        .sourceDeviceName = QStringLiteral("Strap"),
        .sourceDeviceSerial = std::nullopt};
    // Copied from the strap and then changed in role, device and source fields. One link has just
    // a source name and the other just a source serial, so values mixed up between the two links
    // would show.
    SessionDevice meter = strap;
    meter.role = SessionDeviceRole::powerMeter;
    meter.device = Device(std::nullopt, QStringLiteral("p1"), std::nullopt, QStringLiteral("acme"),
        QStringLiteral("pedals"), QStringLiteral("power"));
    meter.sourceDeviceName = std::nullopt;
    meter.sourceDeviceSerial = QStringLiteral("P-1");
    s.sessionDevices = std::vector<SessionDevice> {strap, meter};
    ASSERT_TRUE(m_repo->save(s).isSuccess());

    const TrainingSession loaded = load("s1");
    ASSERT_TRUE(loaded.sessionDevices.has_value());
    ASSERT_EQ(loaded.sessionDevices->size(), 2u);
    // Finds a link by role, because the order in which links come back is not relied on. If the
    // role is absent the test fails, and the first link is returned so the call still has a value;
    // the size check above guarantees there is one.
    auto byRole = [&loaded](SessionDeviceRole role) {
        for (const SessionDevice &d : *loaded.sessionDevices)
            if (d.role == role)
                return d;
        ADD_FAILURE() << "no link of role " << sessionDeviceRoleText(role).toStdString();
        return loaded.sessionDevices->front();
    };
    EXPECT_EQ(byRole(SessionDeviceRole::hrMonitor).device.product(), QStringLiteral("strap"));
    EXPECT_EQ(byRole(SessionDeviceRole::hrMonitor).sourceDeviceName, QStringLiteral("Strap"));
    EXPECT_EQ(byRole(SessionDeviceRole::powerMeter).device.product(), QStringLiteral("pedals"));
    EXPECT_EQ(byRole(SessionDeviceRole::powerMeter).sourceDeviceSerial, QStringLiteral("P-1"));
    // The link went in with deviceId 0, so a match with the loaded device's own id shows that the
    // save put in the id of the device row.
    EXPECT_EQ(byRole(SessionDeviceRole::powerMeter).deviceId,
        *byRole(SessionDeviceRole::powerMeter).device.id());
    EXPECT_EQ(byRole(SessionDeviceRole::powerMeter).sessionId, QStringLiteral("s1"));
    EXPECT_FALSE(load("s1").sessionDevices->empty());

    ASSERT_TRUE(m_repo->save(makeSession("plain")).isSuccess());
    // A session without links loads with an empty optional, not with an empty list; code that
    // reads the links has to test for that before dereferencing.
    EXPECT_FALSE(load("plain").sessionDevices.has_value());
}

// Records when the derived figures are written and whether the samples were stored by then.
class RecordingHooks : public TrainingSessionSaveHooks
{
public:
    explicit RecordingHooks(std::shared_ptr<DuckDBService> samples) : m_samples(std::move(samples))
    {
    }
    // Looks into the sample store at the moment of the call, which is the only time the order of
    // writing can be seen; after the save both stores are full in any case.
    VoidResult upsertBestEfforts(VelmoraDatabase &, const TrainingSession &s) override
    {
        calls << QStringLiteral("bestEfforts:") + s.id;
        auto stored = getSessionSamplesFromDuckDB(*m_samples, {s.id}, {SampleColumn::hr});
        samplesStoredFirst = stored.isSuccess() && stored.value().count(s.id)
            && !stored.value().at(s.id).isEmpty();
        return {};
    }
    VoidResult upsertCapacity(VelmoraDatabase &, const TrainingSession &s) override
    {
        calls << QStringLiteral("capacity:") + s.id;
        return {};
    }
    // Holds each step name with the session id in the order called, for example "bestEfforts:ok"
    // and then "capacity:ok".
    QStringList calls;
    // Stays false until a best-efforts call finds samples, so a hook that is never called cannot
    // pass for a correct order.
    bool samplesStoredFirst = false;

private:
    std::shared_ptr<DuckDBService> m_samples;
};

TEST_F(TrainingSessionRepositoryTest, DerivedFiguresAreWrittenOnlyAfterBothStoresHoldTheSession)
{
    auto hooks = std::make_shared<RecordingHooks>(m_samples);
    TrainingSessionRepository repo(*m_db, m_samples, hooks);
    ASSERT_TRUE(repo.save(makeSession("ok")).isSuccess());
    // Compares the whole list, so a repeated call or the two steps in reverse order fails as well.
    EXPECT_EQ(hooks->calls, (QStringList {"bestEfforts:ok", "capacity:ok"}));
    EXPECT_TRUE(hooks->samplesStoredFirst);

    // Emptied because the first save has already filled it; the check after the failed save has to
    // see that save's calls alone.
    hooks->calls.clear();
    ASSERT_TRUE(m_samples
                    ->executeWithConnection([](DuckDBConnection &c) {
                        return c.execute("DROP TABLE training_sample_rows");
                    })
                    .isSuccess());
    // The sample write fails, so the save fails and no hook may run: figures derived now would
    // belong to a session that neither store holds.
    EXPECT_TRUE(repo.save(makeSession("broken")).isFailure());
    EXPECT_TRUE(hooks->calls.isEmpty()) << hooks->calls.join(", ").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_sessions WHERE id = 'broken'"), 0);
}

// Each derived step writes one row in a transaction of its own (a duration of its own: a session
// keeps one row per sport and duration); the step named `failing` fails after its write.
class FailingStepHooks : public TrainingSessionSaveHooks
{
public:
    explicit FailingStepHooks(QString failing) : m_failing(std::move(failing)) { }
    VoidResult upsertBestEfforts(VelmoraDatabase &db, const TrainingSession &s) override
    {
        return step(db, s, QStringLiteral("bestEfforts"));
    }
    VoidResult upsertCapacity(VelmoraDatabase &db, const TrainingSession &s) override
    {
        return step(db, s, QStringLiteral("capacity"));
    }

private:
    // Inserts one row and then, if this is the step chosen to fail, returns a failure from inside
    // the transaction, so the row is rolled back. The duration is 60 plus the length of the name,
    // 71 for bestEfforts and 68 for capacity, which keeps the two rows distinct.
    VoidResult step(VelmoraDatabase &db, const TrainingSession &s, const QString &name)
    {
        return db.transaction([&](DatabaseExecutor &tx) -> VoidResult {
            auto r = tx.execute(
                QStringLiteral("INSERT INTO power_best_efforts (id, session_id, sport_type, "
                               "duration_seconds, avg_power_w, effort_start_at, session_start_at) "
                               "VALUES (?, ?, 'cycling', ?, 1, 0, 0)"),
                {Value(s.id + QLatin1Char('-') + name), Value(s.id), Value(60 + name.size())});
            if (r.isFailure())
                return r.error();
            // Tested after the insert on purpose: a failure before it would leave nothing to take
            // back and prove nothing.
            if (name == m_failing)
                return Failure(QStringLiteral("step failed"), FailureKind::state);
            return {};
        });
    }
    QString m_failing;
};

TEST_F(TrainingSessionRepositoryTest, ADerivedStepThatFailsTakesBackOnlyWhatItWrote)
{
    // Each case pairs the failing step with the row ids that must remain. The first keeps both
    // rows; in the others just the failing step's own row is gone, whether it runs first or
    // second.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QString(), {"s-bestEfforts", "s-capacity"}},
        {QStringLiteral("bestEfforts"), {"s-capacity"}},
        {QStringLiteral("capacity"), {"s-bestEfforts"}},
    };
    for (const auto &[failing, kept] : cases) {
        SCOPED_TRACE(failing.toStdString());
        // Every case saves the same session id, so rows left by the case before would clash with
        // the new ones or be counted among them.
        ASSERT_TRUE(m_db->execute(QStringLiteral("DELETE FROM power_best_efforts")).isSuccess());
        TrainingSessionRepository repo(
            *m_db, m_samples, std::make_shared<FailingStepHooks>(failing));
        // A failed derived step is logged; the session is saved all the same.
        ASSERT_TRUE(repo.save(makeSession("s"), {.shouldOverride = true}).isSuccess());
        // Sorted by id to match the expected lists, where s-bestEfforts comes before s-capacity.
        auto rows = m_db->select(QStringLiteral("SELECT id FROM power_best_efforts ORDER BY id"));
        ASSERT_TRUE(rows.isSuccess());
        QStringList ids;
        for (const ValueMap &row : rows.value())
            ids << row.value(QStringLiteral("id")).toString();
        EXPECT_EQ(ids, kept);
    }
}

// Derives a best effort from the session's notes, so a test can tell which version it came from.
class NotesDerivingHooks : public TrainingSessionSaveHooks
{
public:
    VoidResult upsertBestEfforts(VelmoraDatabase &db, const TrainingSession &s) override
    {
        derivedFrom << s.id + QLatin1Char(':') + s.notes;
        // One row per session, since the id is the session id plus "-60" and a later write
        // replaces the earlier one. avg_power_w holds the length of the notes: "before" gives 6
        // and "changed" gives 7, which tells the versions apart.
        auto r = db.execute(
            QStringLiteral("INSERT OR REPLACE INTO power_best_efforts (id, session_id, sport_type, "
                           "duration_seconds, avg_power_w, effort_start_at, session_start_at) "
                           "VALUES (?, ?, 'cycling', 60, ?, 0, 0)"),
            {Value(s.id + QStringLiteral("-60")), Value(s.id), Value(double(s.notes.size()))});
        EXPECT_TRUE(r.isSuccess()) << (r.isFailure() ? r.error().message.toStdString() : "");
        return r.isFailure() ? VoidResult(r.error()) : VoidResult();
    }
    QStringList derivedFrom;
};

// Fixture for the batch tests. It adds sessions of any length with a known number of samples, and
// helpers that count or set aside what the sample store holds.
class TrainingSessionBatchTest : public TrainingSessionRepositoryTest
{
protected:
    // One lap of `seconds` 1 Hz samples; lap ids are the session's own.
    static TrainingSession ride(
        const QString &id, int64_t start, int64_t seconds, const QString &notes = {})
    {
        TrainingSession s(id, QStringLiteral("cycling"), QStringLiteral("fit"),
            DateTime::fromLocalDate(QDate(2026, 1, 1)), atTrainingSessionRepository(start),
            atTrainingSessionRepository(start + seconds - 1), Duration::seconds(seconds));
        s.notes = notes;
        TrainingSubSession segment(id + QStringLiteral("-seg"), atTrainingSessionRepository(start),
            atTrainingSessionRepository(start + seconds - 1), Duration::seconds(seconds));
        segment.sessionId = id;
        segment.type = QStringLiteral("cycling");
        // makeLap() gives one sample per second, so the length in seconds is also the number of
        // sample rows: a ride of 20'000 seconds brings 20,000.
        Lap lap = makeLap(id + QStringLiteral("-lap"), segment.id, start, seconds);
        lap.sessionId = id;
        segment.laps = {lap};
        s.sessions = {segment};
        return s;
    }

    // Counts a session's sample rows through its mapping. Without a mapping the subquery is NULL,
    // which equals nothing, so an unknown session counts 0. A failed query also returns 0 but
    // marks the test as failed.
    size_t storedSamples(const QString &id)
    {
        auto rows = m_samples->executeWithConnection([&](DuckDBConnection &c) {
            return c.query(
                QStringLiteral(
                    "SELECT COUNT(*) FROM training_samples WHERE duckdb_session_id = "
                    "(SELECT duckdb_session_id FROM session_mapping WHERE sqlite_session_id = ?)"),
                {Value(id)});
        });
        EXPECT_TRUE(rows.isSuccess());
        return rows.isSuccess() ? size_t(rows.value().rows.front().front().toInt()) : 0;
    }

    // Moves a sample table aside to make writes fail, and back again with its rows intact, which
    // dropping it could not do. Table names cannot be bound as parameters, so they are put into
    // the text; pass just fixed names.
    VoidResult renameSamples(const char *from, const char *to)
    {
        return m_samples->executeWithConnection([&](DuckDBConnection &c) {
            return c.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                                 .arg(QLatin1String(from), QLatin1String(to)));
        });
    }

    int64_t derivedRows(const QString &id)
    {
        return count(
            "SELECT COUNT(*) AS n FROM power_best_efforts WHERE session_id = ?", {Value(id)});
    }
};

TEST_F(TrainingSessionBatchTest, SamplesWaitForTheCommitAndASessionSavedTwiceKeepsTheLastVersion)
{
    auto hooks = std::make_shared<NotesDerivingHooks>();
    TrainingSessionRepository repo(*m_db, m_samples, hooks);
    ASSERT_TRUE(
        repo.save(ride("stored", kTrainingSessionRepositoryStart, 30, "first")).isSuccess());
    // override is an ordinary variable name here; C++ gives the word its special meaning only in
    // member function and class declarations.
    const TrainingSessionSaveOptions override {
        .requireDuckDbSamples = false, .shouldOverride = true};
    {
        TrainingSessionSaveBatch batch(repo);
        ASSERT_TRUE(batch.save(ride("new", kTrainingSessionRepositoryStart + 100, 40), override)
                        .isSuccess());
        ASSERT_TRUE(
            batch.save(ride("stored", kTrainingSessionRepositoryStart, 20, "second"), override)
                .isSuccess());
        ASSERT_TRUE(
            batch.save(ride("stored", kTrainingSessionRepositoryStart, 25, "third"), override)
                .isSuccess());
        // Counts the saves, not the sessions: "stored" was handed in twice and counts twice, with
        // "new" making three.
        EXPECT_EQ(batch.pendingCount(), 3u);
        // Nothing is stored before the commit: the rows and what they give commit with the
        // samples.
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_sessions WHERE id = 'new'"), 0);
        EXPECT_EQ(load("stored").notes, QStringLiteral("first"));
        EXPECT_EQ(storedSamples("new"), 0u);
        // Still the 30 samples of the first version, although two newer versions are waiting.
        EXPECT_EQ(storedSamples("stored"), 30u);
        ASSERT_TRUE(batch.commit().isSuccess());
        EXPECT_EQ(batch.pendingCount(), 0u);
    }
    EXPECT_EQ(storedSamples("new"), 40u);
    // The 25 samples of the last version alone. Versions added up would give more, and the second
    // version would give 20.
    EXPECT_EQ(storedSamples("stored"), 25u);
    EXPECT_EQ(load("stored").notes, QStringLiteral("third"));
    EXPECT_EQ(derivedRows("new"), 1);
}

TEST_F(TrainingSessionBatchTest, AFailedCommitOrAnUncommittedBatchTakesEverySaveBack)
{
    auto hooks = std::make_shared<NotesDerivingHooks>();
    TrainingSessionRepository repo(*m_db, m_samples, hooks);
    ASSERT_TRUE(
        repo.save(ride("stored", kTrainingSessionRepositoryStart, 30, "before")).isSuccess());
    const TrainingSessionSaveOptions override {
        .requireDuckDbSamples = false, .shouldOverride = true};
    // Runs both ways a batch can end without storing anything. The second pass also relies on the
    // first having left the stored session as it was, since the expected values are the same.
    for (const bool commitFails : {true, false}) {
        SCOPED_TRACE(commitFails ? "the commit fails" : "the batch ends uncommitted");
        hooks->derivedFrom.clear();
        {
            // Lives in a scope of its own so that its destructor has run before the checks below;
            // in the second pass that is what ends the batch.
            TrainingSessionSaveBatch batch(repo);
            ASSERT_TRUE(batch
                            .save(ride("added", kTrainingSessionRepositoryStart + 100, 40, "added"),
                                override)
                            .isSuccess());
            ASSERT_TRUE(
                batch.save(ride("stored", kTrainingSessionRepositoryStart, 20, "changed"), override)
                    .isSuccess());
            EXPECT_EQ(derivedRows("added"), 0);
            if (commitFails) {
                // With the table renamed, the commit fails on the samples, at a point where rows
                // and derived figures could already have been written.
                ASSERT_TRUE(renameSamples("training_sample_rows", "samples_aside").isSuccess());
                EXPECT_TRUE(batch.commit().isFailure());
                // Put back before anything is read, because the checks below need the table; its
                // earlier rows come back with it.
                ASSERT_TRUE(renameSamples("samples_aside", "training_sample_rows").isSuccess());
                // A failed commit empties the batch too. The saves are not kept for another
                // attempt, so a caller who wants them must hand them in again.
                EXPECT_EQ(batch.pendingCount(), 0u);
            }
        }
        // The added session and what was derived from it were never stored; the stored one is
        // as it was, with its figures.
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_sessions WHERE id = 'added'"), 0);
        EXPECT_EQ(derivedRows("added"), 0);
        EXPECT_EQ(storedSamples("added"), 0u);
        EXPECT_EQ(load("stored").notes, QStringLiteral("before"));
        EXPECT_EQ(storedSamples("stored"), 30u);
        // 6 is the length of "before". A figure derived from the rejected version would be 7, and
        // one deleted but not restored would give no row.
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM power_best_efforts WHERE session_id = 'stored' "
                        "AND avg_power_w = 6"),
            1);
    }
}

TEST_F(TrainingSessionBatchTest, ABatchIsCommittedBeforeItFillsARowGroupOfTheStore)
{
    // A transaction of a whole row group (122,880 rows) would be written straight into the
    // store's file, whose log a kill then replays wrongly: a batch stays below one.
    TrainingSessionSaveBatch batch(*m_repo);
    // Asked before each save, commitDue() must be false at 0, 20,000, 40,000, 60,000 and 80,000
    // waiting rows and become true by 100,000. The starts are 20'000 seconds apart, so the rides
    // follow each other without overlap.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(batch.commitDue()) << i;
        ASSERT_TRUE(batch
                        .save(ride(QStringLiteral("r%1").arg(i),
                            kTrainingSessionRepositoryStart + i * 20'000, 20'000))
                        .isSuccess());
    }
    EXPECT_TRUE(batch.commitDue()); // 100,000 rows
    // A due batch still accepts a save: commitDue() tells the caller to commit but does not do it,
    // so rows can go on piling up until commit() is called.
    ASSERT_TRUE(
        batch.save(ride(QStringLiteral("r5"), kTrainingSessionRepositoryStart + 5 * 20'000, 20'000))
            .isSuccess());
    // At 120,000 rows a ride of 2,880 more would fill the row group; one of 2,000 would not.
    EXPECT_TRUE(batch.wouldOverfill(
        ride(QStringLiteral("long"), kTrainingSessionRepositoryStart + 6 * 20'000, 2'880)));
    // 120,000 + 2,000 = 122,000 stays below the 122,880 limit. The ride above reaches it exactly,
    // 120,000 + 2,880, and already counts as too much.
    EXPECT_FALSE(batch.wouldOverfill(
        ride(QStringLiteral("short"), kTrainingSessionRepositoryStart + 6 * 20'000, 2'000)));
    ASSERT_TRUE(batch.commit().isSuccess());
    // The count of waiting rows starts again at zero after a commit, so the same batch object can
    // be used for the next group of sessions.
    EXPECT_FALSE(batch.commitDue());
    // An empty batch takes a session of any length.
    EXPECT_FALSE(batch.wouldOverfill(
        ride(QStringLiteral("huge"), kTrainingSessionRepositoryStart, 200'000)));
    // The sixth ride was saved after the batch was due, and it must be stored in full with the
    // rest.
    EXPECT_EQ(storedSamples("r5"), 20'000u);
}

TEST_F(TrainingSessionRepositoryTest, CopiesGetFreshIdsFromStartAndSavingTime)
{
    // A fixed time makes the generated ids predictable. The 123 milliseconds are there to show an
    // id built from whole seconds.
    FixedClock clock(DateTime::utc(2024, 5, 2, 10, 0, 0, 123));
    TrainingSessionRepository repo(*m_db, m_samples, {}, clock);
    TrainingSession s = makeSession("s1");
    // Two laps with one start time: ids from the start and the millisecond alone would collide.
    Lap twin = s.sessions[0].laps[0];
    twin.id = QStringLiteral("L1b");
    // Without heart rate the twin can be told from L1, although the two share one start time.
    twin.hrSamples.clear();
    s.sessions[0].laps.push_back(twin);
    ASSERT_TRUE(repo.save(s).isSuccess());
    ASSERT_TRUE(repo.saveWithId(s, "copy").isSuccess());

    const QString nowMs = QString::number(clock.nowUtc().millisecondsSinceEpoch());
    // Makes sure the fixed clock kept its milliseconds; otherwise the expected ids below would be
    // built from a rounded time.
    ASSERT_TRUE(nowMs.endsWith(QStringLiteral("123")));
    const TrainingSession copy = load("copy");
    ASSERT_EQ(copy.sessions.size(), 2u);
    const TrainingSubSession &ride = copy.sessions[0];
    // A copied segment's id is its start in milliseconds, an underscore and the saving time in
    // milliseconds. The id "ride" is not carried over.
    EXPECT_EQ(
        ride.id, QString::number(s.sessions[0].startTime.millisecondsSinceEpoch()) + "_" + nowMs);
    EXPECT_EQ(ride.sessionId, QStringLiteral("copy"));
    ASSERT_EQ(ride.laps.size(), 3u);
    // A set drops duplicates, so its final size shows whether the ids differ: 3 laps in the ride
    // and 2 in the run must give 5, with the twins having separate ids.
    QSet<QString> lapIds;
    for (const auto &segment : copy.sessions)
        for (const Lap &lap : segment.laps) {
            lapIds.insert(lap.id);
            // Laps point to their segment by id, so once a segment gets a new id its laps must be
            // given the same one.
            EXPECT_EQ(lap.subSessionId, segment.id);
            EXPECT_EQ(lap.sessionId, QStringLiteral("copy"));
            EXPECT_TRUE(lap.id.startsWith(lap.startTime.toString())) << lap.id.toStdString();
            EXPECT_TRUE(lap.id.contains(QStringLiteral("Z_"))) << lap.id.toStdString(); // UTC start
        }
    EXPECT_EQ(lapIds.size(), 5);
    EXPECT_EQ(
        count("SELECT COUNT(*) AS n FROM training_session_laps WHERE session_id = 'copy'"), 5);
    // The copied session keeps its own 5 laps; a copy that reused their ids within one table could
    // have taken them over.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM training_session_laps WHERE session_id = 's1'"), 5);
    EXPECT_EQ(load("s1").sessions[0].laps.size(), 3u);
    // The twin has no heart-rate samples, so ten on the first lap shows that the copy did not mix
    // up the two laps with the same start.
    EXPECT_EQ(copy.sessions[0].laps[0].hrSamples.size(), 10u);
}

TEST_F(TrainingSessionRepositoryTest, DeleteRemovesTheSampleStoreMappingToo)
{
    ASSERT_TRUE(m_repo->save(makeSession("s1")).isSuccess());
    ASSERT_TRUE(m_repo->save(makeSession("s2", kTrainingSessionRepositoryStart + 100)).isSuccess());
    // Counts the mapping rows of a session: 1 while it is stored and 0 once deleted. A failed
    // query comes back as an error, not as 0.
    auto mappings = [this](const QString &id) {
        return m_samples->executeWithConnection([&](DuckDBConnection &c) -> Result<int64_t> {
            auto rows = c.query(
                "SELECT COUNT(*) FROM session_mapping WHERE sqlite_session_id = ?", {Value(id)});
            if (rows.isFailure())
                return rows.error();
            return rows.value().rows.front().front().toInt();
        });
    };
    // The rows of every table of a session's samples and of their sums, by its store id.
    auto stored = [this](const QString &id) {
        std::map<std::string, int64_t> out;
        auto r = m_samples->executeWithConnection([&](DuckDBConnection &c) -> VoidResult {
            for (const char *table : kTrainingSampleTables) {
                auto rows = c.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE "
                                                   "duckdb_session_id = (SELECT duckdb_session_id "
                                                   "FROM session_mapping WHERE sqlite_session_id "
                                                   "= ?)")
                                        .arg(QLatin1String(table)),
                    {Value(id)});
                if (rows.isFailure())
                    return rows.error();
                out[table] = rows.value().rows.front().front().toInt();
            }
            return {};
        });
        EXPECT_TRUE(r.isSuccess());
        return out;
    };
    // Counts whole tables without going through the mapping. After a delete the mapping is gone,
    // so a count by session would find 0 for s1 even if its rows were still there.
    auto tablesOf = [this]() {
        std::map<std::string, int64_t> out;
        for (const char *table : kTrainingSampleTables)
            out[table]
                = m_samples
                      ->executeWithConnection([&](DuckDBConnection &c) -> Result<int64_t> {
                          auto rows = c.query(
                              QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
                          if (rows.isFailure())
                              return rows.error();
                          return rows.value().rows.front().front().toInt();
                      })
                      .valueOr(-1);
        // A table that could not be counted is entered as -1, which matches no real count and so
        // fails the comparison below.
        return out;
    };
    ASSERT_EQ(mappings("s1").value(), 1);
    // Taken before the delete, as the measure for what has to be left afterwards.
    const auto s2 = stored("s2");
    // Guards against an empty comparison: if this table held nothing for s2, equal counts after
    // the delete would say little.
    EXPECT_GT(s2.at("training_sample_seconds"), 3);
    ASSERT_TRUE(m_repo->deleteById("s1").isSuccess());
    EXPECT_EQ(mappings("s1").value(), 0);
    EXPECT_EQ(mappings("s2").value(), 1);
    // What is left in the tables is s2's alone.
    const auto left = tablesOf();
    for (const char *table : kTrainingSampleTables)
        EXPECT_EQ(left.at(table), s2.at(table)) << table;
    // Deleting an id that is not stored succeeds and creates no mapping, so callers need not check
    // first whether the session exists.
    ASSERT_TRUE(m_repo->deleteById("unknown").isSuccess());
    EXPECT_EQ(mappings("unknown").value(), 0);
}

TEST(TrainingSessionMapTest, ToMapFromMapRoundTrips)
{
    // The name is used only in failure messages, to tell which of the sessions did not survive the
    // round trip.
    struct Case
    {
        const char *name;
        TrainingSession session;
    };
    // Each case adds to the one before or to a fuller base: few fields, then summary figures, then
    // segments with laps and samples, then a device. The first failing name thus narrows down
    // which fields are at fault.
    TrainingSession bare("bare", "running", "manual", DateTime::fromLocalDate(QDate(2026, 3, 1)),
        atTrainingSessionRepository(kTrainingSessionRepositoryStart),
        atTrainingSessionRepository(kTrainingSessionRepositoryStart + 60), Duration::seconds(60));
    TrainingSession withSummary = bare;
    withSummary.notes = QStringLiteral("tempo");
    withSummary.vo2Max = 51.5;
    withSummary.hrZone3 = 300;
    withSummary.userRpe = QStringLiteral("7");
    TrainingSession full = makeSession("full");
    TrainingSession withDevice = full;
    // The device id is 7 and deviceId is the text "7", the same pairing that asStored() expects of
    // a session read from the store.
    withDevice.device = Device(7, "sn", std::nullopt, "acme", "edge", "bike_computer");
    withDevice.deviceId = QStringLiteral("7");
    const Case cases[] = {{"bare", bare}, {"summary fields", withSummary},
        {"segments, laps and samples", full}, {"device", withDevice}};
    for (const Case &c : cases) {
        const ValueMap map = c.session.toMap();
        auto back = TrainingSession::fromMap(map);
        ASSERT_TRUE(back.isSuccess()) << c.name << ": " << back.error().message.toStdString();
        EXPECT_EQ(back.value(), c.session) << c.name;
        // The maps are compared as well as the sessions, so a key that is lost or changed on the
        // way back shows even if the equality of sessions does not look at it.
        EXPECT_EQ(back.value().toMap(), map) << c.name;
    }
}

} // namespace
} // namespace velmora
