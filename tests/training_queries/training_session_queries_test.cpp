/*
 * Exercises the read side of training sessions: synthetic sessions are saved through the real
 * repository, then read back by range, by id, by id list, as a map and as sample series. Each
 * query is built from the database and a service registry and gives back a callable, so nothing is
 * asserted until that callable is run. The registry supplies the athlete settings, which a read
 * must have, and the sample store, which it can do without. The generated samples rise by a fixed
 * step each second, so averages, maxima and single points can be worked out by hand. Stores must
 * be opened before the repository is made, and sessions saved before they are queried.
 */
#include "core/foundation/registry/service_registry.h"
#include "features/training_queries/queries/session_samples_by_variable.h"
#include "features/training_queries/queries/training_session_queries.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "stores/training/data/training_script_processor.h"
#include "stores/training/data/training_session_repository.h"
#include "support/session_stores_test.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using HrSeries = TimeSeriesMap<DateTime, int64_t>;
using RealSeries = TimeSeriesMap<DateTime, double>;

// The second argument marks the value as UTC, so sample keys built here match those read back
// whatever the local zone is.
DateTime utc(int64_t s)
{
    return DateTime::fromSecondsSinceEpoch(s, true);
}

// In-memory settings whose read can be made to fail on demand, so a test can reach the error path
// without damaging a real store.
class FixedAthleteSettings : public AbstractAthleteSettingsRepository
{
public:
    Result<AthleteSettings> loadAthleteSettings() override
    {
        // Checked on every load, so flipping the flag in the middle of a test affects the next
        // query that asks for settings.
        if (failing)
            return Result<AthleteSettings>::failure(QStringLiteral("settings unreadable"));
        return settings;
    }
    VoidResult saveAthleteSettings(const AthleteSettings &s) override
    {
        settings = s;
        return {};
    }
    // Reports success but drops the zones; the settings held here change only through a save or
    // direct assignment.
    VoidResult updatePowerZonesFromGarmin(const ZoneSets<PowerZone> &, int64_t) override
    {
        return {};
    }
    VoidResult updateHeartRateZonesFromGarmin(const ZoneList<HeartRateZone> &, int64_t) override
    {
        return {};
    }

    AthleteSettings settings = AthleteSettings::defaultSettings();
    bool failing = false;
};

// Appends a marker key, so the order in which scripts ran shows in the map.
class MarkingScripts : public TrainingScriptProcessor
{
public:
    ValueMap applySessionScripts(ValueMap map) override
    {
        // Nothing else in the map is touched, so the presence of this one key tells whether the
        // processor was called.
        map.insert(QStringLiteral("_applied"), Value(QStringLiteral("yes")));
        return map;
    }
};

// A session of two segments (ride with three laps, run with two), heart rate and speed every
// second.
TrainingSession makeSession(
    const QString &id, const DateTime &start, const QString &integration = "fit")
{
    const int64_t s0 = start.secondsSinceEpoch();
    // The end is the second of the last sample, not the moment after it: samples at offsets 0 to
    // 49 make 50 seconds, hence 49 in the end time and 50 in the duration. Segments and laps
    // follow the same convention.
    TrainingSession s(id, "Multisport", integration, start.toLocal().startOfDay(), start,
        utc(s0 + 49), Duration::seconds(50));
    // Counts across both segments because the lambda holds it by reference: the ride gets L0 to L2
    // and the run L3 and L4. Lap ids are thus unique within a session but repeat from one session
    // to the next, as do the segment ids.
    int lapNo = 0;
    auto segment = [&](const QString &segId, int64_t from, int laps) {
        TrainingSubSession seg(
            segId, utc(from), utc(from + laps * 10 - 1), Duration::seconds(laps * 10));
        seg.sessionId = id;
        seg.type = "Cycling";
        for (int l = 0; l < laps; ++l) {
            const int64_t ls = from + l * 10;
            Lap lap(
                QStringLiteral("L%1").arg(lapNo++), utc(ls), utc(ls + 9), Duration::seconds(10));
            lap.sessionId = id;
            lap.subSessionId = segId;
            for (int64_t t = ls; t < ls + 10; ++t) {
                // Values depend on the offset from the session's start, not the lap's, so they
                // keep rising over lap and segment edges. Heart rate runs from 130 to 179; its
                // mean is 154.5, and the by-id test expects the whole number 154.
                lap.hrSamples[utc(t)] = 130 + (t - s0);
                lap.speedSamples[utc(t)] = 10.0 + double(t - s0) / 10;
                // Latitude moves by 0.001 degrees a second while longitude stays fixed, so a
                // mix-up of the two would show at once.
                lap.positionSamples[utc(t)] = GeoPosition {60.0 + double(t - s0) / 1000, 24.0};
            }
            seg.laps.push_back(lap);
        }
        return seg;
    };
    // A braced list is evaluated left to right, which is what gives the ride the lower lap
    // numbers. The run starts at offset 30, right after the ride's three laps of ten seconds.
    s.sessions = {segment("ride", s0, 3), segment("run", s0 + 30, 2)};
    return s;
}

class TrainingSessionQueriesTest : public test::SessionStoresTest
{
protected:
    void SetUp() override
    {
        openStores();
        // A fatal assertion inside a helper only leaves that helper, so the failure has to be
        // checked here before m_db is dereferenced below.
        if (HasFatalFailure())
            return;
        m_settings = std::make_shared<FixedAthleteSettings>();
        // The registry and the fixture share one object, which lets a test change the settings
        // after registration and have the queries see it.
        m_registry.put<AbstractAthleteSettingsRepository>(m_settings);
        m_repo = std::make_unique<TrainingSessionRepository>(*m_db, m_samples);
    }

    void store(const TrainingSession &s)
    {
        // On failure this returns from the helper alone; the calling test goes on and fails again
        // at its own checks.
        ASSERT_TRUE(m_repo->save(s).isSuccess()) << s.id.toStdString();
    }

    // Keeps the order of the result, so comparing against a list also checks how the query sorts.
    static QStringList ids(const TrainingSessionList &sessions)
    {
        QStringList out;
        for (const auto &s : sessions)
            out << s.id;
        return out;
    }

    std::shared_ptr<FixedAthleteSettings> m_settings;
    std::unique_ptr<TrainingSessionRepository> m_repo;
};

TEST_F(TrainingSessionQueriesTest, RangeIsHalfOpenSoAMidnightSessionCountsOnce)
{
    // Local midnights in the test zone.
    const DateTime may1 = DateTime::local(2024, 5, 1), may7 = DateTime::local(2024, 5, 7),
                   may8 = DateTime::local(2024, 5, 8), may14 = DateTime::local(2024, 5, 14);
    // The sessions sit one second either side of the edges: "before" starts at 23:59:59 on April
    // 30, "lastSecond" at 23:59:59 on May 7 and "midnight" exactly as May 8 begins.
    store(makeSession("before", may1.subtract(Duration::seconds(1)).toUtc()));
    store(makeSession("first", may1.toUtc()));
    store(makeSession("lastSecond", may8.subtract(Duration::seconds(1)).toUtc()));
    store(makeSession("midnight", may8.toUtc()));
    store(makeSession("after", may8.add(Duration::seconds(1)).toUtc(), "garmin"));

    struct Case
    {
        const char *name;
        DateTime start, end;
        std::optional<QString> integration;
        QStringList expected;
    };
    // The end names a whole day that is still included: May 1 to May 7 takes in "lastSecond" but
    // stops short of May 8 at 00:00, which belongs to the second week alone. Results are expected
    // oldest first. The last case covers May 14, on which no session was stored.
    const Case cases[] = {
        {"first week", may1, may7, std::nullopt, {"first", "lastSecond"}},
        {"second week", may8, may14, std::nullopt, {"midnight", "after"}},
        {"integration filter", may8, may14, QStringLiteral("garmin"), {"after"}},
        {"empty range", may14, may14, std::nullopt, {}},
    };
    auto range = getTrainingSessionsForRange(*m_db, m_registry);
    for (const Case &c : cases) {
        auto found = range(c.start, c.end, c.integration);
        ASSERT_TRUE(found.isSuccess()) << c.name << ": " << found.error().message.toStdString();
        EXPECT_EQ(ids(found.value()), c.expected) << c.name;
    }
}

TEST_F(TrainingSessionQueriesTest, ByIdReadsEachLapOnceWithItsSamples)
{
    const TrainingSession saved = makeSession("s1", utc(1714550400));
    store(saved);
    // The first call only builds the query; the trailing parentheses run it.
    auto loaded = getTrainingSessionById(*m_db, "s1", m_registry)();
    ASSERT_TRUE(loaded.isSuccess());
    ASSERT_TRUE(loaded.value().has_value());
    const TrainingSession &s = *loaded.value();
    ASSERT_EQ(s.sessions.size(), 2u);
    EXPECT_EQ(s.sessions[0].id, QStringLiteral("ride"));
    EXPECT_EQ(s.sessions[0].laps.size(), 3u);
    EXPECT_EQ(s.sessions[1].laps.size(), 2u);
    // Types were saved as "Multisport" and "Cycling" and are expected back in lower case.
    EXPECT_EQ(s.type, QStringLiteral("multisport"));
    EXPECT_EQ(s.sessions[0].type, QStringLiteral("cycling"));
    for (const auto &segment : s.sessions)
        for (const Lap &lap : segment.laps) {
            EXPECT_EQ(lap.hrSamples.size(), 10u) << lap.id.toStdString();
            // The fixture never fills pace; it has to come from the ten speed samples of the lap.
            EXPECT_EQ(lap.paceSamples.size(), 10u) << lap.id.toStdString();
        }
    // Figures the rows lack come from the samples.
    EXPECT_EQ(s.hrAverage, 130 + 49 / 2);
    // The highest speed is the last sample's: 10.0 + 49 / 10 = 14.9.
    EXPECT_NEAR(s.speedMax, 14.9, 1e-5); // the sample store keeps speeds as 32-bit reals
    EXPECT_TRUE(s.hasPositionSamples());
    EXPECT_FALSE(s.device.has_value());

    // An unknown id is a successful read with no value, so callers must check both the result and
    // the optional.
    auto unknown = getTrainingSessionById(*m_db, "nope", m_registry)();
    ASSERT_TRUE(unknown.isSuccess());
    EXPECT_FALSE(unknown.value().has_value());
}

TEST_F(TrainingSessionQueriesTest,
    SessionWithoutSegmentsComesBackWithoutLapsAndADanglingDeviceIsIgnored)
{
    TrainingSession bare = makeSession("bare", utc(1714550400));
    bare.sessions.clear();
    store(bare);
    // A device id that names no devices row.
    ASSERT_TRUE(m_db->execute("PRAGMA foreign_keys = OFF").isSuccess());
    // Foreign key checks are switched off first so that the row can be left pointing at a device
    // that does not exist.
    ASSERT_TRUE(
        m_db->execute("UPDATE training_sessions SET device_id = 99 WHERE id = 'bare'").isSuccess());
    auto loaded = getTrainingSessionById(*m_db, "bare", m_registry)();
    ASSERT_TRUE(loaded.isSuccess() && loaded.value());
    EXPECT_TRUE(loaded.value()->sessions.empty());
    EXPECT_FALSE(loaded.value()->device.has_value());
    auto all = readSessions(*m_db, m_registry)();
    ASSERT_TRUE(all.isSuccess());
    EXPECT_EQ(ids(all.value()), QStringList {"bare"});
}

TEST_F(TrainingSessionQueriesTest, ByIdsAndAllSessions)
{
    store(makeSession("old", utc(1714550400)));
    store(makeSession("new", utc(1714550400 + 86400)));

    auto none = getTrainingSessionsByIds(*m_db, {}, m_registry)();
    ASSERT_TRUE(none.isSuccess());
    EXPECT_TRUE(none.value().empty());
    // Ids that match nothing are left out without failing the read, and the rows come oldest first
    // rather than in the order asked for.
    auto some = getTrainingSessionsByIds(*m_db, {"new", "missing", "old"}, m_registry)();
    ASSERT_TRUE(some.isSuccess());
    EXPECT_EQ(ids(some.value()), (QStringList {"old", "new"}));
    EXPECT_EQ(some.value()[0].sessions[0].laps[0].hrSamples.size(), 10u);

    auto all = readSessions(*m_db, m_registry)();
    ASSERT_TRUE(all.isSuccess());
    // Newest first here, the reverse of the by-ids and range reads.
    EXPECT_EQ(ids(all.value()), (QStringList {"new", "old"}));
    // The plain listing leaves samples out; the variant below must be used when they are needed.
    EXPECT_FALSE(all.value()[0].hasAnySamples());

    auto withSamples = readSessionsWithSamples(*m_db, {"hrSamples"}, m_registry)();
    ASSERT_TRUE(withSamples.isSuccess());
    EXPECT_EQ(ids(withSamples.value()), (QStringList {"new", "old"}));
    EXPECT_TRUE(withSamples.value()[1].hasHrSamples());
}

TEST_F(TrainingSessionQueriesTest, SampleColumnNamesAreChecked)
{
    store(makeSession("s1", utc(1714550400)));
    auto one = getTrainingSessionByIdWithSamples(*m_db, "s1", {"positionSamples"}, m_registry)();
    auto every = getTrainingSessionByIdWithSamples(*m_db, "s1",
        {"altitudeSamples", "positionSamples", "distanceSamples", "speedSamples", "cadenceSamples",
            "powerSamples", "hrSamples", "rrSamples"},
        m_registry)();
    ASSERT_TRUE(one.isSuccess() && one.value());
    ASSERT_TRUE(every.isSuccess() && every.value());
    // One valid name and the full set must give equal sessions, so the list does not narrow what
    // is compared here.
    EXPECT_EQ(*one.value(), *every.value());

    // A single bad name fails the whole read, even next to a valid one, and the message names it.
    auto bad = getTrainingSessionByIdWithSamples(*m_db, "s1", {"hrSamples", "bogus"}, m_registry)();
    ASSERT_TRUE(bad.isFailure());
    EXPECT_EQ(bad.error().message, QStringLiteral("Invalid sample column: bogus"));
    // Short forms are refused as well: the accepted name is "rrSamples", not "rr".
    auto badAll = readSessionsWithSamples(*m_db, {"rr"}, m_registry)();
    ASSERT_TRUE(badAll.isFailure());
    EXPECT_EQ(badAll.error().message, QStringLiteral("Invalid sample column: rr"));
}

TEST_F(TrainingSessionQueriesTest, MapFormRunsTheSessionScripts)
{
    store(makeSession("s1", utc(1714550400)));
    auto plain = getTrainingSessionByIdAsMap(
        *m_db, std::make_shared<TrainingScriptProcessor>(), m_registry);
    auto scripted
        = getTrainingSessionByIdAsMap(*m_db, std::make_shared<MarkingScripts>(), m_registry);
    auto p = plain("s1");
    auto s = scripted("s1");
    ASSERT_TRUE(p.isSuccess() && p.value());
    ASSERT_TRUE(s.isSuccess() && s.value());
    EXPECT_EQ(
        p.value()->value(QStringLiteral("domainType")).toString(), QStringLiteral("training"));
    // Without this check the marker seen in the scripted map could have come from the query
    // itself.
    EXPECT_FALSE(p.value()->contains(QStringLiteral("_applied")));
    EXPECT_EQ(s.value()->value(QStringLiteral("_applied")).toString(), QStringLiteral("yes"));
    auto missing = plain("nope");
    ASSERT_TRUE(missing.isSuccess());
    EXPECT_FALSE(missing.value().has_value());
}

TEST_F(TrainingSessionQueriesTest, WithoutASampleStoreSessionsComeBackWithoutSamples)
{
    store(makeSession("s1", utc(1714550400)));
    // Holds settings but no sample store: laps still load from the database, only their samples
    // are absent.
    ServiceRegistry noSamples;
    noSamples.put<AbstractAthleteSettingsRepository>(m_settings);
    auto loaded = getTrainingSessionById(*m_db, "s1", noSamples)();
    ASSERT_TRUE(loaded.isSuccess() && loaded.value());
    EXPECT_EQ(loaded.value()->sessions[1].laps.size(), 2u);
    EXPECT_FALSE(loaded.value()->hasAnySamples());
    auto range = getTrainingSessionsForRange(*m_db, noSamples)(
        DateTime::local(2024, 5, 1), DateTime::local(2024, 5, 2), {});
    ASSERT_TRUE(range.isSuccess());
    EXPECT_EQ(ids(range.value()), QStringList {"s1"});
}

TEST_F(TrainingSessionQueriesTest, SettingsTroubleFailsTheRead)
{
    store(makeSession("s1", utc(1714550400)));
    m_settings->failing = true;
    EXPECT_TRUE(getTrainingSessionById(*m_db, "s1", m_registry)().isFailure());
    // Having no settings repository at all is a failure too, unlike a missing sample store.
    ServiceRegistry bare;
    EXPECT_TRUE(readSessions(*m_db, bare)().isFailure());
}

TEST_F(TrainingSessionQueriesTest, SamplesByVariable)
{
    store(makeSession("s1", utc(1714550400)));
    TrainingSession empty = makeSession("s2", utc(1714550400 + 3600));
    // Assigning through the base reference replaces just the sample maps; the lap keeps its id,
    // times and owners. The session is therefore stored with laps but nothing to plot.
    for (auto &segment : empty.sessions)
        for (Lap &lap : segment.laps)
            static_cast<LapSampleMaps &>(lap) = LapSampleMaps();
    store(empty);

    auto out = getMultipleSessionsSamplesByVariable(m_samples.get(), {"s1", "s2", "s1"},
        {"hr", "pace", "speed", "latitude", "longitude", "unknown"});
    // The repeated "s1" collapses into one entry, while "s2" keeps an entry with an empty map
    // because it was asked for.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out["s2"].empty());
    const SessionVariableSamples &s1 = out["s1"];
    // Six names were requested; "unknown" adds no key, leaving five.
    EXPECT_EQ(s1.size(), 5u);
    EXPECT_EQ(std::get<HrSeries>(s1.at("hr")).size(), 50u);
    EXPECT_EQ(s1.at("pace"), s1.at("speed")); // the speed samples themselves
    const auto &lat = std::get<RealSeries>(s1.at("latitude"));
    const auto &lng = std::get<RealSeries>(s1.at("longitude"));
    ASSERT_EQ(lat.size(), 50u);
    // Offset 5 gives 60.0 + 5 / 1000 = 60.005.
    EXPECT_DOUBLE_EQ(lat.at(utc(1714550400 + 5)), 60.005);
    EXPECT_DOUBLE_EQ(lng.at(utc(1714550400 + 5)), 24.0);

    // With no recognised variable even the session's entry is missing, unlike "s2" above or the
    // null store below.
    EXPECT_TRUE(getMultipleSessionsSamplesByVariable(m_samples.get(), {"s1"}, {"unknown"}).empty());
    EXPECT_TRUE(getMultipleSessionsSamplesByVariable(m_samples.get(), {}, {"hr"}).empty());
    EXPECT_TRUE(getSessionSamplesByVariable(m_samples.get(), "s2", {"hr"}).empty());
    // "position" yields one series, where latitude and longitude are requested as two.
    EXPECT_EQ(getSessionSamplesByVariable(m_samples.get(), "s1", {"position"}).size(), 1u);
    // Without a store every id maps to nothing.
    auto offline = getMultipleSessionsSamplesByVariable(nullptr, {"s1"}, {"hr"});
    ASSERT_EQ(offline.size(), 1u);
    EXPECT_TRUE(offline["s1"].empty());
}

} // namespace
} // namespace velmora
