/*
 * Checks the score of one track against another and the choice of a stored route for a session.
 * The score test derives its tracks from one line of about 1 km, so the expected values follow
 * from simple arithmetic. The matching tests first save routes from sessions, then look up other
 * sessions, covering equal hashes, similar shapes, ties and routes without points. Each matching
 * test needs the stores opened by the fixture's SetUp.
 */
#include "features/routes/matching/route_matcher.h"
#include "features/routes/use_cases/route_use_cases.h"
#include "route_test_helpers.h"
#include "support/session_stores_test.h"

#include <gtest/gtest.h>

namespace velmora::test {

namespace {

using namespace route_geometry;
using namespace route_matching;

// Moving all points by the same distance keeps the shape, so a lower score comes from the distance
// between the tracks.
std::vector<GeoPosition> shifted(const std::vector<GeoPosition> &track, double north)
{
    std::vector<GeoPosition> out;
    for (const GeoPosition &p : track)
        out.push_back(offset(p, north, 0));
    return out;
}

} // namespace

TEST(RouteScoreTest, gates_and_scores)
{
    const auto route = eastwards(kHelsinki, 101, 10); // about 1 km east
    const double routeLen = routeLength(route);

    struct Case
    {
        const char *name;
        std::vector<GeoPosition> session;
        double expected;
    };
    // The same line cut shorter: the length ratio decides first.
    auto cut = [&](int points) {
        // The names below give metres, not points: 75 points have 74 gaps of 10 m, so about 740 m
        // and a ratio near 0.74; 77 points give about 760 m.
        return std::vector<GeoPosition>(route.begin(), route.begin() + points);
    };
    const auto at740 = cut(75);
    const auto at760 = cut(77);
    const double r740 = routeLength(at740) / routeLen;
    const double r760 = routeLength(at760) / routeLen;
    // These two checks prove that the cuts lie on either side of the 0.75 gate, so the table rows
    // test what their names say.
    ASSERT_LT(r740, 0.75);
    ASSERT_GE(r760, 0.75);
    // The cut shares its start with the route, hence the 1.0 in the expected value; only its end
    // is off, by about 240 m.
    const double end760 = pointSimilarity(at760.back(), route.back());
    // One metre decides the end-point gate. At 60 m a point scores 1 - 60 / 200 = 0.7 and the
    // total is 0.79; at 61 m it scores 0.695 and the total falls to 0.3475.
    const auto north60 = shifted(route, shiftFor(60));
    const auto north61 = shifted(route, shiftFor(61));
    const std::vector<Case> cases {
        {"identical", route, 1.0},
        {"ratio below the gate", at740, 0.3 * r740},
        // Past the length gate, the far-off end fails the end-point gate.
        {"ratio above the gate", at760, 0.5 * (1.0 + end760) / 2},
        // 60 m apart at both ends passes (0.7) and every point scores 0.7.
        {"60 m apart", north60, 0.3 + 0.7 * 0.7},
        {"61 m apart", north61, 0.5 * (1 - 61.0 / 200 + 1 - 61.0 / 200) / 2},
        {"reversed", std::vector<GeoPosition>(route.rbegin(), route.rend()), 0.0},
        {"empty", {}, 0.0},
    };
    for (const Case &c : cases) {
        double score = similarityScore(c.session, route);
        // Only the upper bound matters for the reversed track, so the 0.0 in its row is not
        // compared.
        if (std::string(c.name) == "reversed")
            EXPECT_LT(score, kAcceptance) << c.name;
        else
            EXPECT_NEAR(score, c.expected, 1e-9) << c.name;
    }
    EXPECT_GE(similarityScore(north60, route), kAcceptance);
    EXPECT_LT(similarityScore(north61, route), kAcceptance);
}

class RouteMatchingTest : public SessionStoresTest
{
protected:
    // The helpers below dereference m_db and m_samples, so the stores must be open before either
    // is called.
    void SetUp() override { openStores(); }

    SavedRoute save(const QString &name, const TrainingSession &source)
    {
        auto saved = saveRouteFromSession(*m_db, *m_samples, name, source);
        // An ASSERT macro returns without a value and cannot be used in a function returning one,
        // hence EXPECT here.
        EXPECT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
        return saved.value();
    }
    std::optional<RouteMatch> match(const TrainingSession &session)
    {
        auto m = matchSessionToRoutes(*m_db, *m_samples, session);
        // A failed lookup is reported here, so a test expecting no match cannot pass merely
        // because the store returned an error.
        EXPECT_TRUE(m.isSuccess());
        return m.isSuccess() ? m.value() : std::nullopt;
    }
};

TEST_F(RouteMatchingTest, a_hash_match_needs_the_sport_and_shapes_match_within_it)
{
    const auto track = eastwards(kHelsinki, 120, 10);
    const SavedRoute run = save("Run", sessionWithTrack("src-run", "running", track));
    // The same track as a ride: an equal hash, another sport.
    EXPECT_FALSE(match(sessionWithTrack("ride", "cycling", track)));
    auto byHash = match(sessionWithTrack("again", "running", track));
    ASSERT_TRUE(byHash);
    // A similarity of exactly 1.0 marks the hash match; the shifted run below stays under it.
    EXPECT_EQ(*byHash, (RouteMatch {run.id, "Run", 1.0}));

    // A run 20 m to the north: no equal hash, but the same shape.
    auto near = match(sessionWithTrack("near", "running", shifted(track, 20)));
    ASSERT_TRUE(near);
    EXPECT_EQ(near->routeId, run.id);
    // By the arithmetic of the score test, 20 m gives 0.9 a point and about 0.3 + 0.7 * 0.9 = 0.93
    // in total.
    EXPECT_GT(near->similarity, 0.9);
    EXPECT_LT(near->similarity, 1.0);
    // 2 km away, and a session without positions, match nothing.
    EXPECT_FALSE(match(sessionWithTrack("far", "running", shifted(track, 2000))));
    EXPECT_FALSE(match(sessionWithTrack("nogps", "running", {})));
}

TEST_F(RouteMatchingTest,
    of_two_routes_scoring_the_same_the_newer_wins_and_a_pointless_route_is_skipped)
{
    const auto track = eastwards(kHelsinki, 120, 10);
    const SavedRoute older = save("Older", sessionWithTrack("a", "running", track));
    const SavedRoute newer = save("Newer", sessionWithTrack("b", "running", track));
    // Two quick saves may carry the same time, so equality is allowed; the later save must win
    // even then.
    ASSERT_TRUE(older.createdAt <= newer.createdAt);
    // The 30 m shift changes the start latitude in its fourth decimal, so the hash differs and
    // both routes are compared by shape, with equal scores.
    auto m = match(sessionWithTrack("c", "running", shifted(track, 30)));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->routeId, newer.id);

    // The newer route's points are gone: it is skipped and the older one still matches.
    ASSERT_TRUE(deleteRoutePoints(*m_samples, newer.id).isSuccess());
    m = match(sessionWithTrack("d", "running", shifted(track, 30)));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->routeId, older.id);
}

} // namespace velmora::test
