/*
 * Checks the session summaries read for a map, with their filters, tags and routes, and the cache
 * that keeps route lines between readings. Most tests start from four stored sessions, run
 * getSessionsWithRoutesForMap over a time range and compare the ids or fields that come back. The
 * cache tests follow one cycle: follow names the two stores, begin takes a ticket before a
 * reading, keep offers the lines read under that ticket, and find looks one up. A change in either
 * store after begin makes the ticket stale, so the order of these calls matters. Two plain tests
 * cover pattern escaping and the equality of tagged sessions.
 */
#include "features/training_queries/queries/get_sessions_with_routes_for_map.h"
#include "features/training_queries/queries/session_column_lookup.h"
#include "features/training_queries/queries/session_route_cache.h"
#include "route_sessions_fixture.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using route_test::SessionSpec;
using C = QuerableItemFilterComparison;

constexpr int64_t kDay = 86400;

// Stores four sessions one day apart, oldest first, so an unfiltered query lists them in reverse:
// trail, trailx, ride, run. Types, integrations and calories differ enough for each filter to pick
// a known subset; changing one of them changes the expected lists below.
class SessionsWithRoutesTest : public route_test::RouteSessionsTest
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first because store needs the m_repo it creates.
        route_test::RouteSessionsTest::SetUp();
        // Newest first: trail_run is the latest.
        store(SessionSpec {.id = "run",
            .type = "running",
            .integration = "garmin",
            .startSec = route_test::kDayStart,
            .calories = 500});
        store(SessionSpec {.id = "ride",
            .type = "cycling",
            .integration = "polar",
            .startSec = route_test::kDayStart + kDay,
            .calories = 800});
        // The type differs from trail_run only where that has its underscore. In a LIKE pattern an
        // unescaped underscore matches any one character, so this session shows whether the filter
        // value was escaped.
        store(SessionSpec {.id = "trailx",
            .type = "trailxrun",
            .integration = "garmin",
            .startSec = route_test::kDayStart + 2 * kDay,
            .calories = 300});
        store(SessionSpec {.id = "trail",
            .type = "trail_run",
            .integration = "polar",
            .startSec = route_test::kDayStart + 3 * kDay,
            .calories = 650});
    }

    // Reads without a route cache. The default range of ten days covers every session these tests
    // store, and the limit is absent unless a test gives one.
    std::vector<TrainingSessionWithRoute> query(const std::vector<VelmoraFilter> &filters,
        std::optional<int> limit = std::nullopt, int64_t fromSec = route_test::kDayStart,
        int64_t toSec = route_test::kDayStart + 10 * kDay)
    {
        return getSessionsWithRoutesForMap(*m_db, m_samples.get(), route_test::utcAt(fromSec),
            route_test::utcAt(toSec), filters, limit);
    }

    // Keeps the order of the result, so comparing with an expected list checks the sorting as well
    // as the selection.
    static QStringList ids(const std::vector<TrainingSessionWithRoute> &sessions)
    {
        QStringList out;
        for (const auto &s : sessions)
            out << s.id;
        return out;
    }
};

TEST_F(SessionsWithRoutesTest, EachFilterHonoursItsComparisonWithBoundValues)
{
    struct Case
    {
        const char *name;
        std::vector<VelmoraFilter> filters;
        QStringList expected;
    };
    // Only metric, comparison and values vary between the cases; the last argument is the same
    // throughout.
    auto f = [](const char *metric, C c, ValueList values) {
        return VelmoraFilter(metric, c, values, "f");
    };
    // The calories are run 500, ride 800, trailx 300 and trail 650. More than 600 therefore leaves
    // trail and ride, while at most 500 leaves trailx and also run, which sits on the limit. The
    // text value "800" has to compare as a number to drop ride. Two filters must both hold: garmin
    // leaves trailx and run, and below 400 then leaves trailx. An unknown metric matches nothing,
    // whereas a filter without values is skipped.
    const std::vector<Case> cases = {
        {"no filters", {}, {"trail", "trailx", "ride", "run"}},
        {"type equal", {f("training.type", C::equal, {"running"})}, {"run"}},
        {"type equal ignores case", {f("type", C::equal, {"RUNNING"})}, {"run"}},
        {"type equal either value", {f("training.type", C::equal, {"running", "cycling"})},
            {"ride", "run"}},
        {"type not equal", {f("training.type", C::notEqual, {"running"})},
            {"trail", "trailx", "ride"}},
        // "_" and "%" are literal: not equal to trail_run keeps trailxrun, not equal to % keeps
        // all.
        {"type not equal with underscore", {f("training.type", C::notEqual, {"trail_run"})},
            {"trailx", "ride", "run"}},
        {"type not equal to percent", {f("training.type", C::notEqual, {"%"})},
            {"trail", "trailx", "ride", "run"}},
        {"type equal with underscore", {f("training.type", C::equal, {"trail_run"})}, {"trail"}},
        {"type equal to percent", {f("training.type", C::equal, {"%"})}, {}},
        {"integration equal", {f("integration", C::equal, {"polar"})}, {"trail", "ride"}},
        {"integration equal ignores case", {f("integration", C::equal, {"Polar"})},
            {"trail", "ride"}},
        {"integration not equal", {f("integration", C::notEqual, {"polar"})}, {"trailx", "run"}},
        {"calories more than", {f("training.calories", C::moreThan, {600})}, {"trail", "ride"}},
        {"calories at most", {f("training.calories", C::lessThanOrEqual, {500})},
            {"trailx", "run"}},
        {"calories not equal", {f("training.calories", C::notEqual, {500})},
            {"trail", "trailx", "ride"}},
        {"calories not equal text value", {f("training.calories", C::notEqual, {"800"})},
            {"trail", "trailx", "run"}},
        {"distance base column", {f("training.distance", C::moreThanOrEqual, {10000})},
            {"trail", "trailx", "ride", "run"}},
        {"two filters and",
            {f("integration", C::equal, {"garmin"}), f("training.calories", C::lessThan, {400})},
            {"trailx"}},
        {"unmapped metric still filters", {f("training.nothing_here", C::equal, {"x"})}, {}},
        {"metric text never reaches SQL", {f("training.calories_total) OR (1=1", C::equal, {"x"})},
            {}},
        {"empty value list is ignored", {f("training.type", C::equal, {})},
            {"trail", "trailx", "ride", "run"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(query(c.filters)), c.expected) << c.name;
    // Nothing the filters held changed the store.
    auto rows = m_db->select("SELECT COUNT(*) AS n FROM training_sessions");
    // Fatal, because the next line reads the first row of the result.
    ASSERT_TRUE(rows.isSuccess());
    EXPECT_EQ(rows.value().first().value(QStringLiteral("n")).toInt(), 4);
}

TEST(EscapeLikePattern, WildcardsAndTheEscapeCharacterAreEscaped)
{
    // The doubled backslashes belong to the C++ literals: the expected text is trail\_run, with
    // one backslash. The escape character needs escaping as well, so the three characters a\b
    // become four.
    EXPECT_EQ(escapeLikePattern("trail_run"), QStringLiteral("trail\\_run"));
    EXPECT_EQ(escapeLikePattern("100%"), QStringLiteral("100\\%"));
    EXPECT_EQ(escapeLikePattern("a\\b"), QStringLiteral("a\\\\b"));
    EXPECT_EQ(escapeLikePattern("plain"), QStringLiteral("plain"));
}

TEST_F(SessionsWithRoutesTest, FilteredColumnReachesExtraDataAndTheFilterableMap)
{
    // Both filters pass all four sessions, since the point is which columns get read. Calories
    // need an extra column, while distance is already part of each summary.
    const auto sessions = query({VelmoraFilter("training.calories", C::moreThan, {0}, "f"),
        VelmoraFilter("training.distance", C::moreThan, {0}, "g")});
    ASSERT_EQ(sessions.size(), 4u);
    // The oldest session comes last, so back() is run.
    const TrainingSessionWithRoute &run = sessions.back();
    // extraData uses the database column name, and distance is missing from it because the summary
    // has its own field for that.
    EXPECT_EQ(run.extraData.keys(), QStringList({"calories_total"}));
    EXPECT_EQ(run.extraData.value(QStringLiteral("calories_total")), Value(500));
    // The filters see the column under its variable name.
    const ValueMap filterable = run.toFilterableMap(trainingVariableForColumn);
    // trainingVariableForColumn turns calories_total back into training.calories. The prefix
    // garmin is the integration run was stored with.
    EXPECT_EQ(filterable.value(QStringLiteral("garmin.training.calories")), Value(500));
    EXPECT_EQ(filterable.value(QStringLiteral("garmin.training.distance")), Value(10000.0));
    EXPECT_EQ(filterable.value(QStringLiteral("domainType")), Value("training"));

    // Without filters no extra column is read.
    for (const auto &s : query({}))
        EXPECT_TRUE(s.extraData.isEmpty()) << s.id.toStdString();
}

TEST_F(SessionsWithRoutesTest, ListsSessionsWithRouteAndSegmentRowOnceInTheRangeNewestFirst)
{
    // Neither this session nor the next may be listed: this one has a segment and a lap but no
    // positions, the next has no segment row.
    store(SessionSpec {
        .id = "no_gps", .startSec = route_test::kDayStart + 4 * kDay, .positionCount = 0});
    store(SessionSpec {
        .id = "no_segment", .startSec = route_test::kDayStart + 5 * kDay, .withSegmentRow = false});
    TrainingSession twoSegments = route_test::buildSession(SessionSpec {
        .id = "two_segments", .startSec = route_test::kDayStart + 6 * kDay, .lapCount = 2});
    // This is a copy, not a reference, because push_back below may reallocate the vector and would
    // leave a reference dangling.
    TrainingSubSession second = twoSegments.sessions.front();
    // The new id makes this a second segment row of the same session. The session must still be
    // listed once, not once per row.
    second.id = QStringLiteral("seg2");
    // The laps and their samples stay with the first segment alone, so the route is not stored
    // twice.
    second.laps.clear();
    twoSegments.sessions.push_back(second);
    store(twoSegments);

    EXPECT_EQ(ids(query({})), QStringList({"two_segments", "trail", "trailx", "ride", "run"}));
    // Both bounds are included.
    EXPECT_EQ(ids(query({}, std::nullopt, route_test::kDayStart + kDay,
                  route_test::kDayStart + 2 * kDay)),
        QStringList({"trailx", "ride"}));
    // The limit applies after sorting, so it keeps the two newest sessions.
    EXPECT_EQ(ids(query({}, 2)), QStringList({"two_segments", "trail"}));
}

TEST_F(SessionsWithRoutesTest, RouteIsSplitByLapAndKeyedByItsStart)
{
    store(SessionSpec {.id = "laps",
        .startSec = route_test::kDayStart + 7 * kDay,
        .positionCount = 40,
        .startLatitude = 60.1,
        .startLongitude = 24.9,
        .lapCount = 2});
    // Day 7 is later than the seeded sessions, so a limit of 1 returns just this one.
    const auto sessions = query({}, 1);
    ASSERT_EQ(sessions.size(), 1u);
    const TrainingSessionWithRoute &s = sessions.front();
    ASSERT_EQ(s.routePoints.size(), 2u);
    EXPECT_EQ(s.routePoints[0].first, QStringLiteral("lap0"));
    EXPECT_EQ(s.routePoints[1].first, QStringLiteral("lap1"));
    // The split is uneven: position 20 falls at second 1799, still inside lap0, so lap0 gets 21
    // positions and lap1 gets 19. The sum shows that none is lost or counted twice at the
    // boundary.
    EXPECT_EQ(s.routePoints[0].second.size() + s.routePoints[1].second.size(), 40u);
    // The key is the start latitude and longitude written with five decimals.
    EXPECT_EQ(s.routeHash, std::optional<QString>("60.10000_24.90000"));
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(s.startPosition());
    EXPECT_EQ(*s.startPosition(), (GeoPosition {60.1, 24.9}));
    EXPECT_EQ(s.toMap().keys(),
        QStringList({"id", "type", "integration", "startTime", "endTime", "totalDistance",
            "durationSeconds", "routePoints", "tags", "routeHash", "extraData"}));
}

TEST_F(SessionsWithRoutesTest, TagsAttachToTheirOwnSessionInRowOrder)
{
    // The abstract tags go in first, as the tags refer to a1 and a2. Tag t4 has no session and so
    // appears in none of the lists expected below.
    for (const char *sql :
        {
            "INSERT INTO abstract_tags (id, tag_type_code, custom_name, integration, color) VALUES "
            "('a1', 'race', 'Race day', 'velmora', '#ff0000'), ('a2', 'sick', NULL, 'velmora', "
            "'#00ff00')",
            "INSERT INTO tags (id, abstract_tag_id, start_time, end_time, start_day, end_day, "
            "session_id, "
            "comment, integration) VALUES "
            "('t1', 'a1', 1, 2, 0, 0, 'run', NULL, 'velmora'), "
            "('t2', 'a2', 1, 2, 0, 0, 'run', 'cold', 'velmora'), "
            "('t3', 'a2', 1, 2, 0, 0, 'ride', NULL, 'velmora'), "
            "('t4', 'a1', 1, 2, 0, 0, NULL, NULL, 'velmora')",
        })
        ASSERT_TRUE(m_db->execute(sql).isSuccess()) << sql;
    const auto sessions = query({});
    // Looking up a session without tags creates an empty list, which is why the check on trail
    // works without an entry for it.
    std::map<QString, QStringList> tagIds;
    for (const auto &s : sessions)
        for (const TagModel &t : s.tags)
            tagIds[s.id] << t.id;
    EXPECT_EQ(tagIds["run"], QStringList({"t1", "t2"}));
    EXPECT_EQ(tagIds["ride"], QStringList({"t3"}));
    EXPECT_TRUE(tagIds["trail"].isEmpty());
    const TrainingSessionWithRoute &run = sessions.back();
    ASSERT_EQ(run.tags.size(), 2u);
    EXPECT_EQ(run.tags[0].customName, std::optional<QString>("Race day"));
    EXPECT_EQ(run.tags[1].tagTypeCode, QStringLiteral("sick"));
    EXPECT_EQ(run.tags[1].sessionId, std::optional<QString>("run"));
    // Tag names, custom name first, filter the summaries too.
    EXPECT_EQ(run.toFilterableMap().value(QStringLiteral("tags")),
        Value(QStringList({"Race day", "sick"})));
    // Only run carries a tag named Race day, so the filter has to look at the attached tags to
    // find it.
    EXPECT_EQ(ids(query({VelmoraFilter("training.tags", C::equal, {"Race day"}, "f")})),
        QStringList({"run"}));
}

TEST_F(SessionsWithRoutesTest, FailingTagLookupKeepsEverySessionUntagged)
{
    // Removing the table makes the tag lookup fail while the sessions themselves can still be
    // read. The tags are lost, but not the list.
    ASSERT_TRUE(m_db->execute("DROP TABLE tags").isSuccess());
    const auto sessions = query({});
    EXPECT_EQ(ids(sessions), QStringList({"trail", "trailx", "ride", "run"}));
    for (const auto &s : sessions)
        EXPECT_TRUE(s.tags.empty());
}

// The kept lines are what a reading without them gives, after every kind of change: a session
// saved again with another track, laps changed by a commit, a write to the sample store alone,
// another database.
TEST_F(SessionsWithRoutesTest, KeptLinesAreTheStoredOnesAfterEveryChange)
{
    // Borrowed, with control blocks of their own so the cache can tell them apart.
    const std::shared_ptr<VelmoraDatabase> database(m_db.get(), [](VelmoraDatabase *) {});
    SessionRouteCache cache;
    // The cache has to know both stores before it can hand out a usable ticket.
    cache.follow(database, m_samples);
    int64_t from = route_test::kDayStart;
    // Captures from by reference, so moving the range later affects the next reading. Passing
    // nullptr reads everything from the stores. Comparing the JSON text covers the whole summary,
    // not just the route.
    const auto read = [&](SessionRouteCache *with) {
        QStringList out;
        for (const TrainingSessionWithRoute &s :
            getSessionsWithRoutesForMap(*m_db, m_samples.get(), route_test::utcAt(from),
                route_test::utcAt(from + 10 * kDay), {}, std::nullopt, with))
            out << s.toJson();
        return out;
    };
    // Compares three readings: one that may fill the cache, one without it and one that can use
    // what was just kept. The count is a lower bound because the cache may also hold sessions
    // outside the current range.
    const auto same = [&](const char *step) {
        const QStringList kept = read(&cache);
        EXPECT_EQ(kept, read(nullptr)) << step;
        EXPECT_EQ(kept, read(&cache)) << step << ", read again";
        EXPECT_GE(cache.keptSessionCount(), size_t(kept.size())) << step;
    };
    same("first reading");
    ASSERT_EQ(cache.keptSessionCount(), 4u);

    // The kept lines are used: the second reading found all four kept.
    const SessionRouteCache::Ticket ticket = cache.begin(*m_samples);
    // Without a usable ticket the find below would say nothing about what is kept.
    ASSERT_TRUE(ticket.usable);
    EXPECT_TRUE(cache.find(ticket, QStringLiteral("run")));

    // The range rolled on by two days: the sessions of the new range, their lines kept.
    from += 2 * kDay;
    // The range now starts on day 2, which leaves out run on day 0 and ride on day 1.
    EXPECT_EQ(read(&cache).size(), 2) << "the sessions of the first two days left the range";
    same("the range rolled on");
    // Goes back to the first range so that run, which the next steps change, is read again.
    from = route_test::kDayStart;

    // Reusing the id run replaces its track: 50 positions from latitude 61.5 in three laps of 1200
    // s, instead of 30 positions from 60.1 in one lap.
    store(SessionSpec {.id = "run",
        .type = "running",
        .startSec = route_test::kDayStart,
        .positionCount = 50,
        .startLatitude = 61.5,
        .lapCount = 3});
    same("a session saved again with another track");

    // Goes straight to the database, past the repository and the sample store. Each lap of run
    // shrinks to zero length while its samples stay as they were, so the cache has to notice
    // database commits as well.
    auto laps = m_db->execute(
        QStringLiteral(
            "UPDATE training_session_laps SET end_time = start_time WHERE session_id = ?"),
        {Value(QStringLiteral("run"))});
    ASSERT_TRUE(laps.isSuccess()) << laps.error().message.toStdString();
    same("laps changed by a commit");

    // The write below has nothing to do with routes. The serial covers the sample store as a
    // whole, so even an unrelated table drops the kept lines.
    const uint64_t before = m_samples->contentSerial();
    auto written = m_samples->executeInTransaction([](DuckDBConnection &c) -> VoidResult {
        return c.execute(
            QStringLiteral("CREATE TABLE IF NOT EXISTS route_cache_probe (x INTEGER)"));
    });
    ASSERT_TRUE(written.isSuccess()) << written.error().message.toStdString();
    // Confirms that the write moved the serial; otherwise the check that follows would prove
    // nothing.
    ASSERT_NE(m_samples->contentSerial(), before);
    EXPECT_FALSE(cache.find(cache.begin(*m_samples), QStringLiteral("run")))
        << "a write to the sample store drops the kept lines";
    same("a write to the sample store");

    // A ticket taken before a change keeps nothing of its reading.
    const SessionRouteCache::Ticket stale = cache.begin(*m_samples);
    // Stored between begin and keep, as if another write had landed in the middle of a reading.
    // Lines read before it may be outdated, so keep must discard them.
    store(SessionSpec {.id = "late", .startSec = route_test::kDayStart + 5 * kDay});
    cache.keep(stale, *m_samples, {QStringLiteral("late")}, {});
    EXPECT_FALSE(cache.find(cache.begin(*m_samples), QStringLiteral("late")));
    same("a session stored during a reading");

    // Points at the same database object but has its own control block, so comparing addresses
    // would miss the switch. The cache has to compare ownership.
    const std::shared_ptr<VelmoraDatabase> another(m_db.get(), [](VelmoraDatabase *) {});
    cache.follow(another, m_samples);
    EXPECT_EQ(cache.keptSessionCount(), 0u) << "another database drops what was kept";
    same("another database");
    // Ends the following while both stores still exist.
    cache.follow(nullptr, nullptr);
}

// A map tile draws every route of its range and reads each once: a route keeps at most
// kMapTileRoutePoints positions (its laps' ends among them), and the kept lines of a year of
// runs stay kept between readings.
TEST_F(SessionsWithRoutesTest, AMapTileKeepsEachRouteWithinItsPointsAndEveryRouteOfItsRange)
{
    // The empty deleter leaves ownership with m_db; a default one would delete the database a
    // second time.
    const std::shared_ptr<VelmoraDatabase> database(m_db.get(), [](VelmoraDatabase *) {});
    SessionRouteCache cache;
    cache.follow(database, m_samples);
    // Three hours at 1 Hz in three laps, winding: no position lies on the line of its
    // neighbours.
    TrainingSession winding = route_test::buildSession(SessionSpec {.id = "long",
        .startSec = route_test::kDayStart + 4 * kDay,
        .durationSec = 3 * 3600,
        .positionCount = 3 * 3600,
        .stepDeg = 0.00001,
        .lapCount = 3});
    // Runs on across the laps, so the curve has no break where one lap ends and the next begins.
    int i = 0;
    for (Lap &lap : winding.sessions.front().laps)
        for (auto &[t, p] : lap.positionSamples) {
            // Shifts positions by up to 0.002 degrees, 200 times the step between neighbours, so
            // the track cannot be reduced to a few points. The index is raised only in the second
            // statement, so latitude and longitude use the same value.
            p->latitude += 0.002 * std::sin(i * 0.05);
            p->longitude += 0.002 * std::cos(i++ * 0.031);
        }
    store(winding);
    const auto read = getSessionsWithRoutesForMap(*m_db, m_samples.get(),
        route_test::utcAt(route_test::kDayStart),
        route_test::utcAt(route_test::kDayStart + 10 * kDay), {}, std::nullopt, &cache);
    // The four seeded sessions and the long one.
    ASSERT_EQ(read.size(), 5u);
    size_t kept = 0;
    for (const TrainingSessionWithRoute &s : read) {
        size_t points = 0;
        for (const auto &[lap, positions] : s.routePoints)
            points += positions.size();
        // The limit counts the whole route, with its laps added together, not each lap by itself.
        EXPECT_LE(points, size_t(kMapTileRoutePoints)) << s.id.toStdString();
        kept += points;
        if (s.id == QLatin1String("long")) {
            ASSERT_EQ(s.routePoints.size(), 3u);
            EXPECT_GT(points, size_t(kMapTileRoutePoints) / 2) << "a winding route keeps its shape";
            // Each lap keeps its ends.
            const GeoPosition start
                = *winding.sessions.front().laps.front().positionSamples.begin()->second;
            // Compared with a tolerance, so a tiny rounding difference in the stored coordinates
            // does not fail the test.
            EXPECT_NEAR(s.routePoints.front().second.front().latitude, start.latitude, 1e-7);
            EXPECT_NEAR(s.routePoints.front().second.front().longitude, start.longitude, 1e-7);
        }
    }
    // The cache holds the reduced lines that were returned, not the thousands of positions stored
    // for the long session.
    EXPECT_EQ(cache.keptPositionCount(), kept);

    // A year of runs at a few hundred positions each is kept whole.
    const SessionRouteCache::Ticket ticket = cache.begin(*m_samples);
    ASSERT_TRUE(ticket.usable);
    QStringList year;
    std::map<QString, RouteSegments> lines;
    for (int day = 0; day < 700; ++day) {
        const QString id = QStringLiteral("day%1").arg(day);
        year << id;
        // Each line has the full number of points allowed for a route. The points are identical,
        // yet all of them count, because keep takes lines as they are given.
        lines[id] = {{id, std::vector<GeoPosition>(size_t(kMapTileRoutePoints), {60.1, 24.9})}};
    }
    cache.keep(ticket, *m_samples, year, lines);
    // The 5 sessions read above plus the 700 added here; nothing has been dropped yet.
    EXPECT_EQ(cache.keptSessionCount(), 705u);
    EXPECT_EQ(cache.keptPositionCount(), kept + 700 * size_t(kMapTileRoutePoints));
    for (const QString &id : year)
        ASSERT_TRUE(cache.find(ticket, id)) << id.toStdString();

    // The bound holds by positions: the oldest go first.
    QStringList more;
    // Adds 8000 more full routes, enough to go past kMaxPositions and force older ones out.
    for (int n = 0; n < 8000; ++n) {
        const QString id = QStringLiteral("more%1").arg(n);
        more << id;
        lines[id] = {{id, std::vector<GeoPosition>(size_t(kMapTileRoutePoints), {60.1, 24.9})}};
    }
    // lines still holds the earlier 700 entries, but more names just the new ids.
    cache.keep(ticket, *m_samples, more, lines);
    EXPECT_LE(cache.keptPositionCount(), SessionRouteCache::kMaxPositions);
    // The newest entry survives, while the long session from the first reading is among the oldest
    // and has gone.
    EXPECT_TRUE(cache.find(ticket, more.back()));
    EXPECT_FALSE(cache.find(ticket, QStringLiteral("long")));
    cache.follow(nullptr, nullptr);
}

TEST(TrainingSessionWithTags, EqualSessionsWithEqualDistinctTagListsAreEqualAndHashEqual)
{
    const TrainingSession session = route_test::buildSession(SessionSpec {.id = "s"});
    TagModel tag {.integration = "velmora",
        .id = "t1",
        .tagTypeCode = "race",
        .startTime = route_test::utcAt(1),
        .endTime = route_test::utcAt(2),
        .startDay = route_test::utcAt(0),
        .endDay = route_test::utcAt(0),
        .comment = {},
        .customName = QStringLiteral("Race"),
        .sessionId = QStringLiteral("s"),
        .color = "#ff0000",
        .abstractTagId = "a1"};
    TagModel sameButOtherSession = tag;
    // The session id is the only difference between the two tags, and the comparison of a and b
    // must ignore it.
    sameButOtherSession.sessionId = QStringLiteral("other");
    const TrainingSessionWithTags a {session, {tag}};
    const TrainingSessionWithTags b {session, {sameButOtherSession}};
    EXPECT_EQ(a, b);
    // Equal values need equal hashes, or lookups in hashed containers would miss them.
    EXPECT_EQ(a.hash(), b.hash());
    TrainingSessionWithTags c = a;
    // A custom name does count, so changing it alone makes the two unequal.
    c.tags[0].customName = QStringLiteral("Other");
    EXPECT_NE(a, c);
    EXPECT_EQ(a.toMap().keys(), QStringList({"trainingSession", "tags"}));
    // The lists compare in order, so these checks fix the sequence of the keys as well as their
    // names.
    EXPECT_EQ(tag.toMap().keys(),
        QStringList({"integration", "id", "tag_type_code", "start_time", "end_time", "start_day",
            "end_day", "comment", "custom_name", "color", "abstract_tag_id", "session_id"}));
    // An absent comment keeps its key and gets a null value instead of being left out.
    EXPECT_TRUE(tag.toMap().value(QStringLiteral("comment")).isNull());
    EXPECT_TRUE(a.toString().startsWith("TrainingSessionWithTags(trainingSession: "));
}

} // namespace
} // namespace velmora
