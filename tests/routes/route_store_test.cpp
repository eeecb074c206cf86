/*
 * Checks that routes, sections, matches, efforts and points are written, overwritten, ordered and
 * deleted as their readers expect. Rows go to the database, while a route's points go to the
 * separate sample store. Tests often write the same key twice or insert in a mixed order, then
 * read back and compare whole values. Times are built from one fixed instant, so which row is
 * newer never depends on the clock.
 */
#include "features/routes/data/route_store.h"
#include "route_test_helpers.h"
#include "support/session_stores_test.h"

#include <gtest/gtest.h>

namespace velmora::test {

namespace {

// Start, end, gain and loss all differ, so a comparison of whole routes also catches two columns
// that were swapped.
SavedRoute routeRow(const QString &id, DateTime created, const QString &hash = "h")
{
    SavedRoute r;
    r.id = id;
    r.name = "Route " + id;
    r.sportType = "running";
    r.sourceSessionId = "s-" + id;
    r.routeHash = hash;
    r.totalDistance = 1234.5;
    r.elevationGain = 12;
    r.elevationLoss = 11;
    r.startLat = 60.1;
    r.startLon = 24.9;
    r.endLat = 60.2;
    r.endLon = 25.0;
    r.garminCourseId = "course-1";
    r.createdAt = created;
    r.updatedAt = created;
    return r;
}

class RouteStoreTest : public SessionStoresTest
{
protected:
    void SetUp() override { openStores(); }
};

} // namespace

TEST_F(RouteStoreTest, an_insert_with_an_existing_id_overwrites_every_column)
{
    const DateTime t = DateTime::fromSecondsSinceEpoch(1'700'000'000);
    ASSERT_TRUE(insertSavedRoute(*m_db, routeRow("r1", t)).isSuccess());
    SavedRoute changed = routeRow("r1", t.add(Duration::seconds(5)), "other");
    // Clearing optional fields is the hard part of an overwrite: if empty values were skipped on
    // writing, the old "course-1", 12 and "s-r1" would survive.
    changed.garminCourseId.reset();
    changed.elevationGain.reset();
    changed.sourceSessionId.reset();
    ASSERT_TRUE(insertSavedRoute(*m_db, changed).isSuccess());
    auto read = getSavedRouteById(*m_db, "r1");
    ASSERT_TRUE(read.isSuccess());
    ASSERT_TRUE(read.value());
    EXPECT_EQ(*read.value(), changed);
    // An unknown id is a successful read with an empty optional, not a failure.
    EXPECT_FALSE(getSavedRouteById(*m_db, "nope").value());
}

TEST_F(RouteStoreTest, reads_come_newest_first_and_sections_by_their_order)
{
    const DateTime t = DateTime::fromSecondsSinceEpoch(1'700'000'000);
    ASSERT_TRUE(insertSavedRoute(*m_db, routeRow("old", t, "same")).isSuccess());
    ASSERT_TRUE(
        insertSavedRoute(*m_db, routeRow("new", t.add(Duration::seconds(60)), "same")).isSuccess());
    // Created in the same second: the one inserted later counts as newer.
    ASSERT_TRUE(
        insertSavedRoute(*m_db, routeRow("newest", t.add(Duration::seconds(60)))).isSuccess());
    auto all = getAllSavedRoutes(*m_db);
    ASSERT_TRUE(all.isSuccess());
    ASSERT_EQ(all.value().size(), 3u);
    EXPECT_EQ(all.value()[0].id, "newest");
    EXPECT_EQ(all.value()[1].id, "new");
    EXPECT_EQ(all.value()[2].id, "old");
    // Two routes with one hash: the newer one, rather than a failure that stops all matching.
    auto byHash = getSavedRouteByHash(*m_db, "same");
    ASSERT_TRUE(byHash.isSuccess());
    EXPECT_EQ(byHash.value()->id, "new");
    // An empty hash is what a track without positions gets, so it must not find a route.
    EXPECT_FALSE(getSavedRouteByHash(*m_db, "").value());

    // Inserted as 2, 0, 1, the sections would come out wrong in insertion order and in its
    // reverse; only sorting by sortOrder gives 0, 1, 2. Their creation times are equal and cannot
    // help.
    for (int order : {2, 0, 1}) {
        RouteSection s;
        s.id = QString("sec%1").arg(order);
        s.routeId = "old";
        s.name = s.id;
        s.startIndex = 0;
        s.endIndex = 1;
        s.sortOrder = order;
        s.createdAt = t;
        ASSERT_TRUE(insertRouteSection(*m_db, s).isSuccess());
    }
    auto sections = getSectionsForRoute(*m_db, "old");
    ASSERT_TRUE(sections.isSuccess());
    ASSERT_EQ(sections.value().size(), 3u);
    EXPECT_EQ(sections.value()[0].id, "sec0");
    EXPECT_EQ(sections.value()[2].id, "sec2");

    ASSERT_TRUE(insertRouteSessionMatch(*m_db, {"old", "s1", 0.8, t}).isSuccess());
    ASSERT_TRUE(
        insertRouteSessionMatch(*m_db, {"old", "s2", std::nullopt, t.add(Duration::seconds(9))})
            .isSuccess());
    // The same session matched twice: the newer match, not a failure.
    ASSERT_TRUE(insertRouteSessionMatch(*m_db, {"new", "s1", 1.0, t.add(Duration::seconds(30))})
                    .isSuccess());
    auto matches = getMatchesForRoute(*m_db, "old");
    ASSERT_EQ(matches.value().size(), 2u);
    // The match for "s2" is 9 seconds newer than the one for "s1", so it comes first.
    EXPECT_EQ(matches.value()[0].sessionId, "s2");
    // A match stored without a score reads back without one, rather than as 0.
    EXPECT_FALSE(matches.value()[0].similarityScore);
    auto ofSession = getMatchForSession(*m_db, "s1");
    ASSERT_TRUE(ofSession.isSuccess());
    // Session "s1" matched "old" at t and "new" 30 seconds later, so the later match counts.
    EXPECT_EQ(ofSession.value()->routeId, "new");
}

TEST_F(RouteStoreTest, points_are_replaced_in_one_transaction_and_read_back_in_order)
{
    // Both kinds of quote in the id would break a statement that had the id pasted into its text.
    const QString id = "it's \"quoted\"";
    // The middle point has neither of its last two values; they must come back empty, since 0.0 is
    // a real value in the first point.
    std::vector<RoutePoint> points {{0, 60.1, 24.9, 10.5, 0.0},
        {1, 60.2, 25.0, std::nullopt, std::nullopt}, {2, 60.3, 25.1, 12.0, 200.0}};
    // A route with no stored points gives an empty list, not an error.
    EXPECT_TRUE(getRoutePoints(*m_samples, id).value().empty());
    ASSERT_TRUE(saveRoutePoints(*m_samples, id, points).isSuccess());
    EXPECT_EQ(getRoutePoints(*m_samples, id).value(), points);
    // An empty list leaves the stored points.
    ASSERT_TRUE(saveRoutePoints(*m_samples, id, {}).isSuccess());
    EXPECT_EQ(getRoutePoints(*m_samples, id).value().size(), 3u);

    // A replacement that fails half way (a sequence given twice) keeps the old points.
    std::vector<RoutePoint> broken {{0, 1, 1, {}, {}}, {0, 2, 2, {}, {}}};
    EXPECT_TRUE(saveRoutePoints(*m_samples, id, broken).isFailure());
    // All three original points are back, so the removal of the old rows was undone along with the
    // failed insert.
    EXPECT_EQ(getRoutePoints(*m_samples, id).value(), points);

    std::vector<RoutePoint> many;
    // A thousand points replace the three stored ones, and the exact comparison below also
    // requires the doubles to return unrounded.
    for (int i = 0; i < 1000; ++i)
        many.push_back({i, 60 + i * 1e-5, 25, double(i), double(i * 3)});
    ASSERT_TRUE(saveRoutePoints(*m_samples, id, many).isSuccess());
    EXPECT_EQ(getRoutePoints(*m_samples, id).value(), many);
    EXPECT_EQ(routePointsToLatLng(many).size(), 1000u);
    // The point at index 5 has latitude 60 + 5 * 0.00001; the check fixes both the order of the
    // points and that latitude comes first.
    EXPECT_EQ(routePointsToLatLng(many)[5], (GeoPosition {60 + 5e-5, 25}));
}

TEST_F(RouteStoreTest, efforts_overwrite_and_read_shortest_first_and_a_section_deletes_with_them)
{
    const DateTime t = DateTime::fromSecondsSinceEpoch(1'700'000'000);
    // The route is stored before the section that names it, and the section before its efforts.
    ASSERT_TRUE(insertSavedRoute(*m_db, routeRow("r", t)).isSuccess());
    RouteSection s;
    s.id = "sec";
    s.routeId = "r";
    s.name = "Hill";
    s.endIndex = 5;
    s.createdAt = t;
    ASSERT_TRUE(insertRouteSection(*m_db, s).isSuccess());
    auto effort = [&](const QString &id, std::optional<int64_t> seconds) {
        SectionEffort e;
        e.id = id;
        e.sectionId = "sec";
        e.sessionId = "session-" + id;
        e.startTime = t;
        // An effort without a duration ends at its start time, while durationSeconds itself stays
        // empty.
        e.endTime = t.add(Duration::seconds(seconds.value_or(0)));
        e.durationSeconds = seconds;
        e.hrAverage = 150;
        e.prRank = 1;
        e.isPersonalBest = true;
        e.createdAt = t;
        return e;
    };
    ASSERT_TRUE(insertSectionEffort(*m_db, effort("a", 300)).isSuccess());
    ASSERT_TRUE(insertSectionEffort(*m_db, effort("b", 200)).isSuccess());
    ASSERT_TRUE(insertSectionEffort(*m_db, effort("c", std::nullopt)).isSuccess());
    // The second "a" drops from 300 to 250 seconds, still slower than "b" at 200, and has its
    // optional values cleared to show that they are overwritten too.
    SectionEffort overwritten = effort("a", 250);
    overwritten.prRank.reset();
    overwritten.hrAverage.reset();
    overwritten.isPersonalBest = false;
    ASSERT_TRUE(insertSectionEffort(*m_db, overwritten).isSuccess());
    auto efforts = getEffortsForSection(*m_db, "sec");
    ASSERT_TRUE(efforts.isSuccess());
    // Four inserts leave three rows, because the second "a" replaced the first.
    ASSERT_EQ(efforts.value().size(), 3u);
    // The effort without a duration sorts ahead of the timed ones, so the first entry is not
    // necessarily the fastest; the order is "c", "b", "a".
    EXPECT_EQ(efforts.value()[0].id, "c");
    EXPECT_EQ(efforts.value()[1].id, "b");
    EXPECT_EQ(efforts.value()[2], overwritten);

    // The bare row is refused while efforts refer to it; the section goes with its efforts.
    EXPECT_TRUE(m_db->execute("DELETE FROM route_sections WHERE id = ?", {"sec"}).isFailure());
    // The efforts refer to the section, so they have to be removed before its row can go.
    ASSERT_TRUE(deleteSectionWithEfforts(*m_db, "sec").isSuccess());
    EXPECT_TRUE(getSectionsForRoute(*m_db, "r").value().empty());
    EXPECT_TRUE(getEffortsForSection(*m_db, "sec").value().empty());
}

} // namespace velmora::test
