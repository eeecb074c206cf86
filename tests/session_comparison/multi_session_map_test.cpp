/*
 * Drives a MultiSessionMap widget and the colour, hover and route helpers beside it with three
 * small synthetic sessions. Most tests open the widget through openMap with offline tiles, change
 * its input or call its handlers, then read routes, groups, highlights, menus and cards back
 * through accessors. Routes are there at once, but grouping ends later, so a test that needs
 * groups waits for routeGroups first. The last test feeds SessionRouteAdapter directly and needs
 * no widget.
 */
#include "comparison_fixture.h"
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/velmora_widgets/session_map/session_map_widget.h"
#include "support/grab_folder.h"
#include "support/wait_until.h"
#include "views/session_comparison/multi_session_map.h"
#include "views/session_comparison/session_route_adapter.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::waitUntil;

// Set during static initialisation, before a QApplication exists. The folder is made with mkpath
// in the test that saves pictures.
const QString kMapPngDir = velmora::test::grabFolder(QStringLiteral("session-comparison"));

// A nullopt name makes the adapter show the code instead. The colour stays plain text here, so a
// test can pass one that does not parse.
TagModel tag(
    const QString &id, const QString &code, std::optional<QString> name, const QString &color)
{
    TagModel t;
    t.id = id;
    t.tagTypeCode = code;
    t.customName = std::move(name);
    t.color = color;
    return t;
}

// Sessions a and b start 0.0001 degrees apart, roughly ten metres, and differ in sample count and
// in the case of the sport, yet must still group. Session c lies some 30 km away and must not.
// Every call builds a new list object, which the map treats as a new session list even when the
// contents are equal.
SharedTrainingSessions loopsAndOneElsewhere()
{
    return std::make_shared<const std::vector<TrainingSessionWithTags>>(
        std::vector<TrainingSessionWithTags> {
            test::routeSession("a", 60.17, 24.94, test::at(8), 60, 400, "running",
                {tag("t1", "easy", QString("Easy run"), "#4CAF50")}),
            test::routeSession("b", 60.1701, 24.9401, test::at(9), 80, 400, "Running"),
            test::routeSession("c", 60.40, 25.30, test::at(10), 60, 400, "cycling")});
}

struct MapBench
{
    std::unique_ptr<MultiSessionMap> map;
    QStringList opened;
};

// The callback keeps the raw opened pointer, so that list must outlive the map; with null the ids
// are dropped. The widget gets a size and is shown before it is returned, but its grouping may
// still be running then.
std::unique_ptr<MultiSessionMap> openMap(SharedTrainingSessions sessions,
    std::map<QString, QColor> colors, QStringList *opened = nullptr)
{
    MultiSessionMapServices services;
    services.tiles = TileSource::offline();
    services.openSessionById = [opened](const QString &id) {
        if (opened)
            *opened << id;
    };
    MultiSessionMapInput input;
    input.sessions = std::move(sessions);
    input.sessionColors = std::move(colors);
    auto map = std::make_unique<MultiSessionMap>(services, input);
    map->resize(700, 500);
    map->show();
    return map;
}

QStringList keysOf(const OrderedRouteGroups &groups)
{
    QStringList keys;
    for (const auto &[key, routes] : groups)
        keys << QStringLiteral("%1:%2").arg(key).arg(routes.size());
    return keys;
}

TEST(MultiSessionMap, groups_similar_routes_on_a_worker_and_leaves_the_rest_noise)
{
    auto map = openMap(loopsAndOneElsewhere(), {});
    EXPECT_EQ(map->map()->parameters().routes.size(), 3u) << "the routes draw at once";
    ASSERT_TRUE(waitUntil([&] { return map->routeGroups().has_value(); }, 10000));
    // Each text is group key and route count: a and b share cluster_0, while c is left over and
    // gets a key of its own made from its session id.
    EXPECT_EQ(keysOf(*map->routeGroups()), (QStringList {"cluster_0:2", "noise_c:1"}));
    ASSERT_TRUE(map->map()->parameters().routeGroups);
    EXPECT_EQ(map->map()->parameters().routeGroups->size(), 2u);

    // Hovering a route highlights its group; a route of no group only itself.
    const auto &routes = map->map()->parameters().routes;
    // The routes reference points into the map's live parameters and is read again after each
    // highlight, so this relies on highlighting leaving the route list in place.
    map->highlightSimilarSessions(routes[1]);
    ASSERT_EQ(map->highlightedRoutes().size(), 2u);
    // Route b is hovered but a comes first: the highlight does not put the hovered route in front.
    EXPECT_EQ(map->highlightedRoutes()[0], routes[0]);
    EXPECT_EQ(map->map()->parameters().highlightedRoutes.size(), 2u);
    map->highlightSimilarSessions(routes[2]);
    ASSERT_EQ(map->highlightedRoutes().size(), 1u);
    EXPECT_EQ(map->highlightedRoutes()[0].sessionId, "c");
}

TEST(MultiSessionMap, regroups_only_for_a_new_session_list)
{
    const SharedTrainingSessions sessions = loopsAndOneElsewhere();
    auto map = openMap(sessions, {});
    // The counter rises when a grouping starts, not when it ends, so it can be compared right
    // after setInput without waiting.
    const int started = map->groupingsStarted();
    MultiSessionMapInput same;
    same.sessions = sessions;
    same.hoveredSessionId = QString("a");
    map->setInput(same);
    EXPECT_EQ(map->groupingsStarted(), started);
    EXPECT_EQ(map->map()->externallyHoveredRoute()->sessionId, "a");
    MultiSessionMapInput copy;
    // Copies the contents into a second shared object. What counts is which list object is passed,
    // not whether the sessions in it are equal.
    copy.sessions = std::make_shared<const std::vector<TrainingSessionWithTags>>(*sessions);
    map->setInput(copy);
    EXPECT_EQ(map->groupingsStarted(), started + 1) << "a new list object, equal or not";
    // No session list at all. The grouping begun for the copy may still be running, yet an empty
    // result must be there at once: a set but empty value means nothing to group, an unset one
    // means not ready.
    MultiSessionMapInput none;
    map->setInput(none);
    ASSERT_TRUE(map->routeGroups());
    EXPECT_TRUE(map->routeGroups()->empty());
    EXPECT_TRUE(map->map()->parameters().routes.empty());
}

TEST(MultiSessionMap, marks_the_position_hovered_on_the_graph)
{
    auto map = openMap(loopsAndOneElsewhere(), {});
    // Taken by value, because the temporary list is gone at the end of this statement.
    const TrainingSessionWithTags b = (*loopsAndOneElsewhere())[1];
    // Asks for 20.4 s after the start; the answer carries the time of the sample at 20 s, not the
    // time asked for.
    const auto hover = mapHoverFromGraph(b, test::at(9).add(Duration::milliseconds(20400)));
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->time, test::at(9).add(Duration::seconds(20)));
    EXPECT_FALSE(mapHoverFromGraph(b, test::at(9).add(Duration::seconds(90))))
        << "ten seconds after the last sample";
    MultiSessionMapInput input;
    input.sessions = loopsAndOneElsewhere();
    input.hoverPosition = hover;
    map->setInput(input);
    const auto &p = map->map()->parameters();
    ASSERT_TRUE(p.externalHoverPosition);
    EXPECT_EQ(*p.externalHoverPosition, hover->position);
    EXPECT_EQ(*p.externalHoverSessionId, "b");

    // And back: a map position within 10 m of a sample gives its time.
    const auto graph = graphHoverFromMap(b, hover->position);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->time, test::at(9).add(Duration::seconds(20)));
    EXPECT_FALSE(
        graphHoverFromMap(b, LatLng {hover->position.latitude + 0.001, hover->position.longitude}))
        << "about 110 m away";
}

TEST(MultiSessionMap, route_colours_follow_the_session_the_theme_and_the_index)
{
    const QColor dim = QColor::fromHslF(0.6f, 0.5f, 0.3f);
    const QColor lifted = darkThemeRouteColor(dim);
    // Lifting changes lightness alone, here 0.3 to 0.72. Hue and saturation are compared with a
    // tolerance because colour components are rounded when stored and converted.
    EXPECT_NEAR(lifted.lightnessF(), 0.72, 0.01);
    EXPECT_NEAR(lifted.hslHueF(), 0.6, 0.01);
    EXPECT_NEAR(lifted.hslSaturationF(), 0.5, 0.02);
    SessionRoute a;
    a.sessionId = "a";
    SessionRoute other;
    other.sessionId = "x";
    // Order of choice: the session's own colour first, unchanged in light mode and lifted in dark;
    // then the optional last argument, yellow below; and with neither, a hue chosen by the route's
    // index.
    EXPECT_EQ(multiSessionRouteColor(a, 0, {{"a", dim}}, false, std::nullopt), dim);
    EXPECT_NEAR(
        multiSessionRouteColor(a, 0, {{"a", dim}}, true, std::nullopt).lightnessF(), 0.72, 0.01);
    EXPECT_EQ(multiSessionRouteColor(other, 3, {}, false, QColor(Qt::yellow)), QColor(Qt::yellow));
    EXPECT_EQ(multiSessionRouteColor(other, 10, {}, false, std::nullopt).hslHue(), 0);
    EXPECT_EQ(multiSessionRouteColor(other, 4, {}, false, std::nullopt).hslHue(), 330);
    EXPECT_EQ(multiSessionSportColor("Running"), QColor(0xFF2196F3));
    EXPECT_EQ(multiSessionSportColor("hiking"), QColor(0xFF795548));
    EXPECT_EQ(multiSessionSportColor("yoga"), QColor(0xFF9E9E9E));

    // Saving a pixmap does not create missing folders, so the folder has to exist before the loop.
    QDir().mkpath(kMapPngDir);
    for (bool dark : {false, true}) {
        applyApplicationTheme(dark);
        auto map = openMap(loopsAndOneElsewhere(), {{"a", dim}, {"b", QColor(0xFFE91E63)}});
        ASSERT_TRUE(waitUntil([&] { return map->routeGroups().has_value(); }, 10000));
        const SessionRoute route = map->map()->parameters().routes[0];
        // Route a has the colour dim, so the widget shows its 0.3 lightness in the light theme and
        // the lifted 0.72 in the dark one.
        EXPECT_NEAR(map->map()->routeColor(route).lightnessF(), dark ? 0.72 : 0.3, 0.01);
        map->handleRouteTap(route);
        map->highlightSimilarSessions(route);
        QApplication::processEvents();
        // The routes' layer is drawn on a worker after the first paint asks for it.
        map->grab();
        ASSERT_TRUE(waitUntil([&] { return !map->map()->map()->isLineLayerPending(); }, 10000));
        map->grab().save(kMapPngDir
            + (dark ? QStringLiteral("/map_dark.png") : QStringLiteral("/map_light.png")));
    }
    // The theme belongs to the whole application, so light is put back for tests that run later in
    // the same process.
    applyApplicationTheme(false);
}

TEST(MultiSessionMap, context_menu_opens_the_session_or_shows_it_full_screen)
{
    // Declared before the map so that it is destroyed after it, since the map's callback points
    // here.
    QStringList opened;
    auto sessions = loopsAndOneElsewhere();
    // The shared list is const, so a mutable copy is made to turn c into a "graph" session. That
    // type is what earns c the second menu item below.
    auto withGraph = std::make_shared<std::vector<TrainingSessionWithTags>>(*sessions);
    (*withGraph)[2].trainingSession.type = "graph";
    auto map = openMap(withGraph, {}, &opened);
    const auto &routes = map->map()->parameters().routes;
    auto items = map->contextMenuItems(routes[0]);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, "Show training session");
    items[0].onTap();
    EXPECT_EQ(opened, QStringList {"a"});

    items = map->contextMenuItems(routes[2]);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].label, "Show full screen");
    // Unlike the first item, this one works inside the map: it selects c and brings up its session
    // card.
    items[1].onTap();
    ASSERT_TRUE(map->selectedRoute());
    EXPECT_EQ(map->selectedRoute()->sessionId, "c");
    ASSERT_NE(map->map()->sessionCard(), nullptr);
}

TEST(MultiSessionMap, cards_show_date_distance_and_tags)
{
    auto map = openMap(loopsAndOneElsewhere(), {});
    const SessionRoute route = map->map()->parameters().routes[0];
    std::unique_ptr<QWidget> card(map->buildSessionOverlay(route));
    // Gathers the text of every label at any depth, so the test checks the words and not the
    // layout.
    QStringList texts;
    for (const QLabel *l : card->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("Running")); // the sport as a person reads it
    EXPECT_TRUE(texts.contains("Date: 2025-03-03"));
    EXPECT_TRUE(texts.contains("Distance: 2.51 km"));
    EXPECT_TRUE(texts.contains("Easy run"));
    SessionRoute bare = route;
    // A route without a distance must lose the whole line rather than show a zero.
    bare.distance.reset();
    std::unique_ptr<QWidget> hover(map->buildHoverOverlay(bare, 1));
    texts.clear();
    for (const QLabel *l : hover->findChildren<QLabel *>())
        texts << l->text();
    // The texts are joined because contains on a list matches whole entries, and would miss
    // "Distance: 2.51 km".
    EXPECT_FALSE(texts.join(" ").contains("Distance"));
    EXPECT_TRUE(texts.contains("Similar sessions: 1"));
}

TEST(SessionRouteAdapter, start_and_end_come_from_the_laps_that_hold_positions)
{
    TrainingSessionWithTags s = test::routeSession("s", 60.0, 25.0, test::at(8), 10);
    Lap empty("empty", test::at(8), test::at(8, 0, 5), Duration::seconds(5));
    // Copied out before the next line overwrites the laps it comes from.
    Lap second = s.trainingSession.sessions[0].laps[0];
    s.trainingSession.sessions[0].laps = {empty, second};
    TrainingSubSession later = s.trainingSession.sessions[0];
    Lap tail("tail", test::at(9), test::at(9, 0, 3), Duration::seconds(3));
    tail.positionSamples[test::at(9)] = GeoPosition {61, 26};
    tail.positionSamples[test::at(9, 0, 1)] = GeoPosition {61.5, 26.5};
    later.laps = {second, tail};
    s.trainingSession.sessions.push_back(later);
    TrainingSubSession noLaps;
    // A last sub-session without laps: the search for the end must step back past it to the tail
    // lap.
    s.trainingSession.sessions.push_back(noLaps);
    s.trainingSession.notes = "";

    const SessionRoute r = SessionRouteAdapter::toSessionRoute(s);
    // Ten points from the lap in the first sub-session, ten from its copy in the second and two
    // from the tail, 22 in all. The empty lap adds none.
    EXPECT_EQ(r.points.size(), 10u + 10 + 2);
    EXPECT_EQ(r.laps.size(), 3u) << "the lap without positions has no map lap";
    ASSERT_TRUE(r.startPosition);
    EXPECT_EQ(*r.startPosition, r.laps[1].points.front())
        << "the first sub-session's first lap is empty: the second sub-session's";
    ASSERT_TRUE(r.endPosition);
    EXPECT_EQ(*r.endPosition, (LatLng {61.5, 26.5}));
    // Empty notes count as no title, not as an empty one.
    EXPECT_FALSE(r.title);
    EXPECT_EQ(r.sportType, "running");
    EXPECT_EQ(r.date, test::at(8));

    s.trainingSession.notes = "Hills";
    s.tags = {tag("1", "tempo", std::nullopt, "not a colour"),
        tag("2", "race", QString("A race"), "#FF0000")};
    const SessionRoute titled = SessionRouteAdapter::toSessionRoute(s);
    EXPECT_EQ(titled.title, "Hills");
    ASSERT_TRUE(titled.tags);
    ASSERT_EQ(titled.tags->size(), 2u);
    // Without a custom name the type code is shown. A colour that does not parse leaves the tag in
    // place with no colour, and a null in its map.
    EXPECT_EQ((*titled.tags)[0].name, "tempo");
    EXPECT_FALSE((*titled.tags)[0].color);
    EXPECT_TRUE((*titled.tags)[0].toMap()[u"color"].isNull());
    EXPECT_EQ((*titled.tags)[1].name, "A race");
    EXPECT_EQ(*(*titled.tags)[1].color, QColor(0xFFFF0000));

    TrainingSessionWithTags none;
    const SessionRoute bare = SessionRouteAdapter::toSessionRoute(none);
    EXPECT_TRUE(bare.points.empty());
    EXPECT_FALSE(bare.startPosition);
    // A session without positions still yields a route, so routes and sessions keep the same
    // count.
    EXPECT_EQ(SessionRouteAdapter::toSessionRoutes({s, none}).size(), 2u);
}

} // namespace
} // namespace velmora
