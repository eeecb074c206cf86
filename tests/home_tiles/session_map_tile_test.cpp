/*
 * Follows the session map tile from stored routes to the screen and its editor. Route points
 * become laps and sessions, a controller loads them through a loader function on background work,
 * and a view turns the controller's state into a progress bar, a map or an error text. The loaders
 * here are lambdas that return made-up routes or throw, so no store is needed. The editor tests
 * check which options end up in the written document and where the editor takes its values from.
 * Tests that own a BackgroundWork drain it at the end, before their local objects go away.
 */
#include "core/foundation/common/background_work.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/velmora_widgets/error/velmora_error_text.h"
#include "kit/ui_kit/velmora_widgets/session_map/session_map_widget.h"
#include "support/wait_until.h"
#include "views/home_tiles/dashboard_widget/multi_session_map_edit_view.h"
#include "views/home_tiles/dashboard_widget/session_map_widget_content.h"
#include "views/home_tiles/widget_add/add_edit_widget_rules.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

namespace velmora {
namespace {

using test::waitUntil;

// Builds a stored route with one point list per lap, named seg_0, seg_1 and so on. The end time
// follows from the seconds given; tests that need an odd end time overwrite it afterwards. The
// distance is a fixed 1234 so that it can be recognised after conversion.
TrainingSessionWithRoute routeOf(const QString &id, const DateTime &start, int seconds,
    std::vector<std::vector<GeoPosition>> lists)
{
    TrainingSessionWithRoute r;
    r.id = id;
    r.type = QStringLiteral("running");
    r.integration = QStringLiteral("garmin");
    r.startTime = start;
    r.endTime = start.add(Duration::seconds(seconds));
    r.durationSeconds = seconds;
    r.totalDistance = 1234;
    for (size_t i = 0; i < lists.size(); ++i)
        r.routePoints.emplace_back(QStringLiteral("seg_%1").arg(i), lists[i]);
    return r;
}

// Points that move 0.001 degrees of latitude at a time: line(3) gives 60.000, 60.001 and 60.002.
// Another starting latitude keeps a second route apart from the first.
std::vector<GeoPosition> line(int n, double lat = 60)
{
    std::vector<GeoPosition> p;
    for (int i = 0; i < n; ++i)
        p.push_back({lat + i * 0.001, 25});
    return p;
}

// A map over January 2025, filtered to running. dbscanMinPoints is set to 3 in every document, so
// tests can see that it survives loading and editing.
VelmoraWidgetSpecV2 mapDocument(const QString &id = QStringLiteral("map-1"),
    std::optional<int64_t> maxItems = 5, bool tagColors = false)
{
    auto presentation = std::make_shared<SessionMapPresentation>();
    presentation->maxItems = maxItems;
    presentation->useTagsColors = tagColors;
    presentation->dbscanMinPoints = 3;
    VelmoraWidgetSpecV2 doc(id, QStringLiteral("Routes"), WidgetKind::visualization,
        WidgetLayout {}, defaultData(WidgetView::sessionMap), presentation,
        VelmoraTimeRange(DateTime::local(2025, 1, 1), DateTime::local(2025, 2, 1),
            VelmoraTimeRangeQuickSelection::custom));
    // The filter goes in through the query scope, the same place from which the controller and the
    // editor read it back.
    return applyWidgetQueryScope(doc,
        std::vector<VelmoraFilter> {VelmoraFilter(QStringLiteral("training.type"),
            QuerableItemFilterComparison::equal, ValueList {Value("running")})});
}

TEST(SessionMapTile, route_points_spread_evenly_over_the_session_one_lap_per_list)
{
    const DateTime start = DateTime::local(2025, 1, 5, 7);
    // Four points over 60 seconds are 60 / 4 = 15 seconds apart. They fall on 0, 15, 30 and 45,
    // and none on the end time itself.
    const auto laps = createLapsFromRoutePoints(routeOf("s", start, 60, {line(4), line(3, 61)}));
    ASSERT_EQ(laps.size(), 2u);
    std::vector<int64_t> offsets;
    for (const auto &[t, p] : laps[0].positionSamples)
        offsets.push_back(t.difference(start).inSeconds());
    EXPECT_EQ(offsets, (std::vector<int64_t> {0, 15, 30, 45}));
    // Every lap spans the whole session, since the stored lists carry no times of their own. The
    // second lap doesn't start where the first one ends.
    for (const Lap &lap : laps) {
        EXPECT_EQ(lap.startTime, start);
        EXPECT_EQ(lap.endTime, start.add(Duration::seconds(60)));
        EXPECT_EQ(lap.subSessionId, "sub_s");
    }
    EXPECT_EQ(laps[1].id, "seg_1");
    EXPECT_EQ(laps[1].positionSamples.size(), 3u);

    // More points than milliseconds: a later point at the same time replaces the earlier one.
    auto crowded = routeOf("c", start, 0, {line(3)});
    // Three points now share a single millisecond. Points 60.000 and 60.001 both land on the
    // start, where the later one wins, and 60.002 lands one millisecond after it, so two samples
    // remain.
    crowded.endTime = start.add(Duration::milliseconds(1));
    const auto few = createLapsFromRoutePoints(crowded);
    ASSERT_EQ(few[0].positionSamples.size(), 2u);
    EXPECT_EQ(few[0].positionSamples.begin()->second->latitude, 60.001);

    // Builds a session from the route's fields alone. Its sub-session id is the session id with
    // "sub_" in front, the same form the laps carry, which ties the laps to it.
    const TrainingSessionWithTags minimal
        = minimalSessionWithTags(routeOf("m", start, 60, {line(4)}));
    EXPECT_EQ(minimal.trainingSession.totalDistance, 1234);
    EXPECT_EQ(minimal.trainingSession.distanceUnits, "m");
    EXPECT_EQ(minimal.trainingSession.sessions.at(0).id, "sub_m");
    // Turning the session back into a route must lose nothing: the four points and the one lap
    // come out again.
    const auto routes = sessionRoutesOf({minimal});
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].points.size(), 4u);
    EXPECT_EQ(routes[0].laps.size(), 1u);
    EXPECT_EQ(routes[0].sportType, "running");
}

// The arguments of one loader call, kept so that the test can check them after the load.
struct LoaderCall
{
    DateTimeRange range;
    std::vector<VelmoraFilter> filters;
    std::optional<int> limit;
};

TEST(SessionMapTile, controller_loads_with_the_documents_range_filters_and_limit)
{
    BackgroundWork work;
    // The loader runs on background work and may be copied, so the call list and its mutex are
    // shared: every copy writes to the list that the test reads.
    auto calls = std::make_shared<std::vector<LoaderCall>>();
    auto mutex = std::make_shared<std::mutex>();
    const DateTime start = DateTime::local(2025, 1, 5, 7);
    SessionMapRoutesLoader load
        = [calls, mutex, start](const DateTimeRange &range,
              const std::vector<VelmoraFilter> &filters, std::optional<int> limit) {
              std::lock_guard lock(*mutex);
              calls->push_back({range, filters, limit});
              // Ends 5 seconds before it starts, so it cannot be converted. It sits between two
              // good routes to show that the one after it still comes through.
              auto broken = routeOf("broken", start, 60, {line(2)});
              broken.endTime = start.subtract(Duration::seconds(5));
              return std::vector<TrainingSessionWithRoute> {
                  routeOf("a", start, 60, {line(4)}), broken, routeOf("b", start, 90, {line(5)})};
          };
    // The controller keeps a pointer to the work, which is declared first and therefore destroyed
    // after it.
    MultiSessionMapWithQueryController controller(mapDocument(), load, &work);
    EXPECT_EQ(controller.maxItems(), 5);
    EXPECT_EQ(controller.mapConfiguration().dbscanMinPoints, 3);
    controller.fetchData();
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading(); }, 10000));
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_EQ(calls->at(0).range.start, DateTime::local(2025, 1, 1));
    ASSERT_EQ(calls->at(0).filters.size(), 1u);
    EXPECT_EQ(calls->at(0).limit, 5);
    ASSERT_EQ(controller.sessions().size(), 2u) << "the session that cannot convert is skipped";
    EXPECT_EQ(controller.sessions()[1].trainingSession.id, "b");

    // Another presentation: the default configuration and no limit.
    VelmoraWidgetSpecV2 other
        = mapDocument().copyWith({.presentation = defaultPresentation(WidgetView::table)});
    // Starts a load by itself, with no fetchData call here. The options change at once, so they
    // are checked before the load ends.
    controller.updateWidget(other);
    EXPECT_EQ(controller.maxItems(), std::nullopt);
    EXPECT_EQ(controller.mapConfiguration(), SessionMapPresentation {});
    // The call count is part of the condition because the loading flag alone doesn't show that a
    // second load has taken place.
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading() && calls->size() == 2; }, 10000));
    EXPECT_EQ(calls->at(1).limit, std::nullopt);
    work.drain();
}

TEST(SessionMapTile, a_failed_load_shows_the_error_text_and_no_map)
{
    BackgroundWork work;
    SessionMapRoutesLoader load = [](const DateTimeRange &, const std::vector<VelmoraFilter> &,
                                      std::optional<int>) -> std::vector<TrainingSessionWithRoute> {
        // The reason given here must not reach the user: the view shows a general message instead
        // of "disk gone".
        throw std::runtime_error("disk gone");
    };
    auto controller
        = std::make_shared<MultiSessionMapWithQueryController>(mapDocument(), load, &work);
    MultiSessionMapWithQuery view(controller, {});
    controller->fetchData();
    // Checked before the event loop runs, so the view must already be in its loading state when
    // fetchData returns.
    EXPECT_EQ(view.state(), "loading");
    ASSERT_TRUE(waitUntil([&] { return view.state() == "error"; }, 10000));
    EXPECT_TRUE(controller->hasError());
    EXPECT_TRUE(controller->sessions().empty());
    auto *error = view.findChild<VelmoraErrorText *>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message(), "Failed to load map data. Please try again.");
    // Passes if no map was made or if it is hidden. isVisibleTo is needed because the view is
    // never shown in this test, and isVisible would then be false for any child.
    EXPECT_TRUE(!view.map() || !view.map()->isVisibleTo(&view)) << "the map content is not shown";
    work.drain();
}

TEST(SessionMapTile, a_route_tap_on_the_tile_opens_its_session)
{
    BackgroundWork work;
    const DateTime start = DateTime::local(2025, 1, 5, 7);
    SessionMapRoutesLoader load
        = [start](const DateTimeRange &, const std::vector<VelmoraFilter> &, std::optional<int>) {
              return std::vector<TrainingSessionWithRoute> {routeOf("a", start, 60, {line(4)})};
          };
    auto controller
        = std::make_shared<MultiSessionMapWithQueryController>(mapDocument(), load, &work);
    std::vector<ValueMap> opened;
    MultiSessionMapWithQuery view(controller, [&](const ValueMap &p) { opened.push_back(p); });
    controller->fetchData();
    ASSERT_TRUE(waitUntil([&] { return view.state() == "map"; }, 10000));
    ASSERT_EQ(view.map()->parameters().routes.size(), 1u);
    // Calls the callback that the tile gave to the map, as a tap would, without needing mouse
    // positions or a drawn map.
    view.map()->parameters().onRouteTap(view.map()->parameters().routes[0]);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0][u"id"].toString(), "a");
    work.drain();
}

// The map is made over a few turns once the routes are in: until it shows with them, the tile
// shows its progress bar, never an empty map with its "no position data" panel.
TEST(SessionMapTile, the_progress_bar_shows_until_the_map_shows_with_its_routes)
{
    BackgroundWork work;
    const DateTime start = DateTime::local(2025, 1, 5, 7);
    SessionMapRoutesLoader load
        = [start](const DateTimeRange &, const std::vector<VelmoraFilter> &, std::optional<int>) {
              return std::vector<TrainingSessionWithRoute> {
                  routeOf("a", start, 60, {line(4)}), routeOf("b", start, 90, {line(6, 61)})};
          };
    auto controller
        = std::make_shared<MultiSessionMapWithQueryController>(mapDocument(), load, &work);
    MultiSessionMapWithQuery view(controller, {});
    view.resize(320, 240);
    // The view has to be shown here, since isVisible is true only when the parents are visible
    // too.
    view.show();
    controller->fetchData();
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }, 10000));
    auto *progress = view.findChild<QWidget *>(QStringLiteral("sessionMapProgress"));
    ASSERT_NE(progress, nullptr);
    // Runs the event loop one pass at a time so that the states in between are seen; a plain wait
    // for "map" would miss a map shown too early. The limit of 200 passes ends the loop if the map
    // never comes, and the assertion after it reports that.
    for (int pass = 0; pass < 200 && view.state() != "map"; ++pass) {
        // The map pointer may still be null in the first passes, before the map is made.
        const bool mapShown = view.map() && view.map()->isVisible();
        EXPECT_FALSE(mapShown) << "pass " << pass << ": shown before its routes are given";
        EXPECT_TRUE(progress->isVisible()) << "pass " << pass;
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(view.state(), "map");
    ASSERT_TRUE(view.map() && view.map()->isVisible());
    EXPECT_EQ(view.map()->parameters().routes.size(), 2u);
    EXPECT_FALSE(view.map()->noPositionDataPanel()->isVisible());
    EXPECT_FALSE(progress->isVisible());
    work.drain();
}

TEST(SessionMapTile, editor_checkboxes_write_the_document_and_never_both_on)
{
    std::vector<VelmoraWidgetSpecV2> written;
    WidgetEditorServices services;
    // Starts with tag colours on, so that the first click on the other checkbox has to change both
    // options.
    MultiSessionMapEditView editor(services, mapDocument(QStringLiteral("map-1"), 5, true),
        [&](const VelmoraWidgetSpecV2 &w) { written.push_back(w); });
    ASSERT_TRUE(editor.tagColorsCheckbox()->isChecked());
    // Returns a copy, so the values checked don't depend on the list, which grows with each click.
    const auto presentationOf = [](const VelmoraWidgetSpecV2 &w) {
        return *dynamic_cast<const SessionMapPresentation *>(w.presentation().get());
    };
    editor.typeColorsCheckbox()->click();
    // One click gives one document, with both options already changed. Writing them separately
    // would pass through a state with both on.
    ASSERT_EQ(written.size(), 1u);
    auto p = presentationOf(written.back());
    EXPECT_TRUE(p.useSessionTypeColors);
    EXPECT_FALSE(p.useTagsColors) << "types turn tags off";
    EXPECT_EQ(p.maxItems, 5) << "the options not edited here are kept";
    EXPECT_EQ(p.dbscanMinPoints, 3);
    EXPECT_FALSE(editor.tagColorsCheckbox()->isChecked());
    editor.typeColorsCheckbox()->click();
    p = presentationOf(written.back());
    EXPECT_FALSE(p.useSessionTypeColors);
    EXPECT_FALSE(p.useTagsColors) << "unticking leaves tag colours off";
    editor.tagColorsCheckbox()->click();
    EXPECT_TRUE(presentationOf(written.back()).useTagsColors);

    // Filters and range go into the document's query scope.
    editor.saveFilters({});
    // The document started with the running filter, so an empty list here shows that saving
    // replaces the filters instead of adding to them.
    EXPECT_TRUE(resolveWidgetQueryScope(written.back()).filters.empty());
    const VelmoraTimeRange march(DateTime::local(2025, 3, 1), DateTime::local(2025, 4, 1),
        VelmoraTimeRangeQuickSelection::custom);
    editor.saveTimeRange(march);
    EXPECT_EQ(resolveWidgetQueryScope(written.back()).timeRange, march);
}

TEST(SessionMapTile, editor_reloads_from_the_controller_of_a_new_document_id)
{
    BackgroundWork work;
    // Differs from the document given to the editor below in both options, 7 and true against 5
    // and false, so the checks can tell which source was used. The loader is empty because nothing
    // is fetched here.
    auto controller = std::make_shared<MultiSessionMapWithQueryController>(
        mapDocument(QStringLiteral("map-2"), 7, true), SessionMapRoutesLoader {}, &work);
    WidgetEditorServices services;
    // The editor looks up a controller by document id; null means there is none for that id.
    services.controllers
        = [controller](const QString &tag) -> std::shared_ptr<AbstractVelmoraWidgetController> {
        return tag == "map-2" ? controller : nullptr;
    };
    MultiSessionMapEditView editor(services, mapDocument(QStringLiteral("map-1"), 5, false), {});
    EXPECT_FALSE(editor.mapOptions().useTagsColors);
    // Equal content, new id: the controller's values.
    editor.setWidget(mapDocument(QStringLiteral("map-2"), 5, false));
    EXPECT_TRUE(editor.mapOptions().useTagsColors);
    EXPECT_EQ(editor.mapOptions().maxItems, 7);
    EXPECT_EQ(editor.filters().size(), 1u);
    EXPECT_EQ(editor.timeRange().type(), VelmoraTimeRangeQuickSelection::custom);
    EXPECT_TRUE(editor.tagColorsCheckbox()->isChecked());
    // No controller under the id: the document's own values.
    editor.setWidget(mapDocument(QStringLiteral("map-3"), 9, false));
    // The values taken from the controller must not linger once the next document has no
    // controller.
    EXPECT_FALSE(editor.mapOptions().useTagsColors);
    EXPECT_EQ(editor.mapOptions().maxItems, 9);
    work.drain();
}

} // namespace
} // namespace velmora
