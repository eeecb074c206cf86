/*
 * Checks that saving a session through the repository also matches it to a route and times it over
 * the route's sections. SetUp stores one route with one section and hands the matching hooks to
 * the repository. The tests then save runs beside that route, singly or in a batch, and read the
 * matches and efforts back from the database. The last test covers putting stored samples back
 * into a session that has lost its own.
 */
#include "features/routes/route_save_hooks.h"
#include "features/routes/use_cases/route_use_cases.h"
#include "route_test_helpers.h"
#include "stores/training/data/training_session_repository.h"
#include "support/session_stores_test.h"

#include <gtest/gtest.h>

namespace velmora::test {

namespace {

class RouteSaveHooksTest : public SessionStoresTest
{
protected:
    void SetUp() override
    {
        // The stores come first, since the repository is built from them.
        openStores();
        m_repository = std::make_unique<TrainingSessionRepository>(
            *m_db, m_samples, std::make_shared<RouteMatchingSaveHooks>(nullptr));
        // A route with one section from 100 m to 400 m east of the start.
        auto source = sessionWithTrack("source", "running", eastwards(kHelsinki, 60, 10));
        // The source session does not pass through the repository, so the hooks do not run for it.
        auto route = saveRouteFromSession(*m_db, *m_samples, "Route", source);
        ASSERT_TRUE(route.isSuccess());
        m_route = route.value();
        auto points = getRoutePoints(*m_samples, m_route.id).value();
        // Points are 10 m apart, so indexes 10 and 40 enclose 30 steps, or 300 m.
        ASSERT_TRUE(createSection(*m_db, m_route.id, "Part", 10, 40, points, 0).isSuccess());
    }

    // The run lies 15 m north of the route, which changes the rounded start latitude in the hash,
    // so it has to match by shape.
    TrainingSession run(const QString &id, const QString &sport = "running")
    {
        return sessionWithTrack(id, sport, eastwards(offset(kHelsinki, 15, 0), 60, 10),
            DateTime::local(2024, 5, 2, 8), hrAndSpeed(150, 10.0));
    }

    std::unique_ptr<TrainingSessionRepository> m_repository;
    SavedRoute m_route;
};

} // namespace

TEST_F(RouteSaveHooksTest, a_saved_session_is_matched_and_timed_once)
{
    ASSERT_TRUE(m_repository->save(run("s1")).isSuccess());
    // The first value() unwraps the read result; what remains is an optional that is empty when
    // the session has no match.
    auto match = getMatchForSession(*m_db, "s1").value();
    ASSERT_TRUE(match);
    EXPECT_EQ(match->routeId, m_route.id);
    auto section = getSectionsForRoute(*m_db, m_route.id).value().front();
    auto efforts = getEffortsForSection(*m_db, section.id).value();
    ASSERT_EQ(efforts.size(), 1u);
    EXPECT_EQ(efforts.front().sessionId, "s1");
    // The run covers the 30 steps between the section's ends at one step a second.
    EXPECT_EQ(efforts.front().durationSeconds, 30);
    // As the section's only effort, it takes first place.
    EXPECT_EQ(efforts.front().prRank, 1);
    EXPECT_EQ(efforts.front().hrAverage, 150);

    // Saved again: already matched, so no second effort.
    ASSERT_TRUE(m_repository->save(run("s1"), {.shouldOverride = true}).isSuccess());
    EXPECT_EQ(getEffortsForSection(*m_db, section.id).value().size(), 1u);
    // Another sport is never matched.
    ASSERT_TRUE(m_repository->save(run("ride", "cycling")).isSuccess());
    EXPECT_FALSE(getMatchForSession(*m_db, "ride").value());
}

TEST_F(RouteSaveHooksTest, an_import_batch_matches_from_the_stored_samples_after_its_commit)
{
    {
        TrainingSessionSaveBatch batch(*m_repository);
        ASSERT_TRUE(batch.save(run("b1")).isSuccess());
        ASSERT_TRUE(batch.save(run("b2")).isSuccess());
        // Saving into the batch does not match yet; a match appears only after the commit.
        EXPECT_FALSE(getMatchForSession(*m_db, "b1").value());
        ASSERT_TRUE(batch.commit().isSuccess());
    }
    auto section = getSectionsForRoute(*m_db, m_route.id).value().front();
    for (const char *id : {"b1", "b2"}) {
        auto match = getMatchForSession(*m_db, id).value();
        ASSERT_TRUE(match) << id;
        EXPECT_EQ(match->routeId, m_route.id);
    }
    auto efforts = getEffortsForSection(*m_db, section.id).value();
    ASSERT_EQ(efforts.size(), 2u);
    // Both runs have the same pace and heart rate, so these values hold whichever effort comes
    // first.
    EXPECT_EQ(efforts[0].hrAverage, 150);
    EXPECT_EQ(efforts[0].durationSeconds, 30);
}

TEST_F(RouteSaveHooksTest, stored_samples_are_cut_into_the_session_laps)
{
    // The save puts the samples into the store under "s1"; the bare copy below has to use the same
    // id to find them.
    ASSERT_TRUE(m_repository->save(run("s1")).isSuccess());
    TrainingSession bare = run("s1");
    for (auto &segment : bare.sessions)
        for (Lap &lap : segment.laps)
            static_cast<LapSampleMaps &>(lap) = LapSampleMaps();
    auto read = withStoredSamples(*m_samples, bare);
    ASSERT_TRUE(read.isSuccess());
    EXPECT_EQ(route_geometry::sessionPositions(read.value()).size(), 60u);
    // All sixty samples are expected in the first lap, so none may be lost at its start or end.
    EXPECT_EQ(read.value().sessions.front().laps.front().hrSamples.size(), 60u);
}

} // namespace velmora::test
