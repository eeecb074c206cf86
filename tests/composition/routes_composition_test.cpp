// Saved routes reached through the running program: the session details' "Save as My Route",
// the route badge, the route page with a new section, a later session matched and timed, the
// section page and My Routes.
#include "core/foundation/common/session_details_opener.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "features/routes/data/route_store.h"
#include "features/routes/use_cases/route_use_cases.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/slippy_map/tile_source.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/providers/locale_provider.h"
#include "stores/training/data/training_session_repository.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/gunzip.h"
#include "support/held_workers.h"
#include "support/loopback_tile_server.h"
#include "support/wait_until.h"
#include "views/routes/matched_sessions_table.h"
#include "views/routes/my_routes_page.h"
#include "views/routes/route_detail_page.h"
#include "views/routes/route_elevation_graph.h"
#include "views/routes/route_map_widget.h"
#include "views/routes/route_view_services.h"
#include "views/routes/section_detail_page.h"
#include "views/session_details/view/training_session_details.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>

namespace velmora::test {
namespace {

class RoutesComposition : public AppCompositionTest
{
protected:
    void TearDown() override
    {
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
        AppCompositionTest::TearDown();
    }

    void useLoopbackTiles()
    {
        TileSource tiles;
        tiles.darkUrlTemplate = m_tiles.urlTemplate(QStringLiteral("dark"));
        tiles.lightUrlTemplate = m_tiles.urlTemplate(QStringLiteral("light"));
        registry().put<TileSource>(std::make_shared<TileSource>(tiles));
    }

    void grabBoth(QWidget *widget, const QString &name)
    {
        for (bool dark : {false, true}) {
            service<ThemeController>()->setDarkMode(dark);
            settle();
            QTest::qWait(300); // tiles from the loopback server, for the picture only
            saveGrab(widget, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        }
        service<ThemeController>()->setDarkMode(false);
        settle();
    }

    static std::shared_ptr<const RouteViewServices> routeServices()
    {
        return std::make_shared<const RouteViewServices>(
            RouteViewServices::fromRegistry(registry()));
    }

    /// The stored sessions' ids, oldest first.
    QStringList sessionIds() const
    {
        auto rows = service<VelmoraDatabase>()->select(
            QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time"));
        EXPECT_TRUE(rows.isSuccess());
        QStringList ids;
        if (rows.isSuccess())
            for (const auto &row : rows.value())
                ids << row.value(u"id").toString();
        return ids;
    }

    /// The stored session saved as a route of that name, as "Save as My Route" saves it.
    std::optional<SavedRoute> saveRoute(
        const RouteViewServices &services, const QString &sessionId, const QString &name) const
    {
        auto session = service<TrainingSessionRepository>()->getById(sessionId, true);
        EXPECT_TRUE(session.isSuccess() && session.value()) << sessionId.toStdString();
        if (session.isFailure() || !session.value())
            return std::nullopt;
        auto saved = saveRouteFromSession(
            *service<VelmoraDatabase>(), *services.samples, name, *session.value());
        EXPECT_TRUE(saved.isSuccess())
            << (saved.isFailure() ? saved.error().message.toStdString() : std::string());
        return saved.isSuccess() ? std::optional(saved.value()) : std::nullopt;
    }

    /// A route page other than `besides` once its data has come (and `also` holds for it); null
    /// when none does.
    RouteDetailPage *loadedRoutePage(const std::function<bool(RouteDetailPage &)> &also = {},
        const RouteDetailPage *besides = nullptr)
    {
        RouteDetailPage *page = nullptr;
        const bool loaded = waitUntil(
            [&] {
                page = nullptr;
                for (auto *shown : window()->findChildren<RouteDetailPage *>())
                    if (shown != besides && !shown->isLoading() && (!also || also(*shown)))
                        page = shown;
                return page != nullptr;
            },
            20000);
        return loaded ? page : nullptr;
    }

    /// The session's details once they offer "Save as My Route"; null when they do not.
    TrainingSessionDetails *detailsOfferingSaveAsRoute(const QString &sessionId)
    {
        service<SessionDetailsOpener>()->open(sessionId);
        TrainingSessionDetails *details = nullptr;
        const bool offered = waitUntil(
            [&] {
                details = window()->findChild<TrainingSessionDetails *>();
                return details && visibleWidget(QStringLiteral("action_save_route"));
            },
            30000);
        return offered ? details : nullptr;
    }

    /// The text field of that name once it shows; null when it does not.
    VelmoraTextField *shownField(const QString &objectName)
    {
        VelmoraTextField *field = nullptr;
        waitUntil([&] {
            field = qobject_cast<VelmoraTextField *>(visibleWidget(objectName));
            return field != nullptr;
        });
        return field;
    }

    LoopbackTileServer m_tiles;
};

TEST_F(RoutesComposition, a_route_saved_from_a_session_is_matched_timed_and_shown)
{
    ASSERT_NE(startApp(), nullptr);
    useLoopbackTiles();
    ASSERT_GT(importReferenceSessions(2), 0);
    auto db = service<VelmoraDatabase>();
    auto latest = db->select(
        QStringLiteral("SELECT id, type FROM training_sessions ORDER BY start_time DESC LIMIT 1"));
    ASSERT_TRUE(latest.isSuccess() && !latest.value().isEmpty());
    const QString sessionId = latest.value().front().value(u"id").toString();

    TrainingSessionDetails *details = detailsOfferingSaveAsRoute(sessionId);
    ASSERT_NE(details, nullptr) << "the details offer no \"Save as My Route\"";
    EXPECT_FALSE(details->matchedRoute());

    click(visibleWidget(QStringLiteral("action_save_route")));
    VelmoraTextField *name = shownField(QStringLiteral("routeNameField"));
    ASSERT_NE(name, nullptr);
    const QString type = latest.value().front().value(u"type").toString().toLower();
    EXPECT_TRUE(name->text().startsWith(type.left(1).toUpper() + type.mid(1) + " - "))
        << name->text().toStdString();
    saveGrab(window(), QStringLiteral("routes_save_dialog"));
    // A blank name saves nothing.
    name->setText(QStringLiteral("   "));
    click(visibleWidget(QStringLiteral("saveRouteButton")));
    settle();
    EXPECT_TRUE(getAllSavedRoutes(*db).value().empty());
    // A failing save says why and keeps the dialog open for another try.
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER no_routes BEFORE INSERT ON saved_routes "
                                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"))
                    .isSuccess());
    name->setText(QStringLiteral("Home loop"));
    click(visibleWidget(QStringLiteral("saveRouteButton")));
    auto toaster = service<VelmoraToaster>();
    ASSERT_TRUE(waitUntil([&] { return toaster->title() == QStringLiteral("Error"); }, 20000));
    EXPECT_TRUE(toaster->message().startsWith(QStringLiteral("Could not save route: ")))
        << toaster->message().toStdString();
    ASSERT_TRUE(
        waitUntil([&] { return visibleWidget(QStringLiteral("saveRouteButton")) != nullptr; }));
    saveGrab(window(), QStringLiteral("routes_save_dialog_error"));
    ASSERT_TRUE(db->execute(QStringLiteral("DROP TRIGGER no_routes")).isSuccess());
    // Enter saves the trimmed name.
    name->setText(QStringLiteral("  Home loop "));
    name->lineEdit()->setFocus();
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return details->matchedRoute().has_value(); }, 20000))
        << "the saved route did not become the session's route";
    EXPECT_EQ(details->matchedRoute()->name, QStringLiteral("Home loop"));
    auto *badge = qobject_cast<QLabel *>(visibleWidget(QStringLiteral("route_badge_text")));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), QStringLiteral("My Route: Home loop"));
    ASSERT_NE(visibleWidget(QStringLiteral("action_view_route")), nullptr);
    saveGrab(window(), QStringLiteral("routes_details_badge"));

    // The route page, from the badge's action.
    click(visibleWidget(QStringLiteral("action_view_route")));
    RouteDetailPage *page = loadedRoutePage();
    ASSERT_NE(page, nullptr) << "the route page did not load";
    // The page shows its map once the push has placed it, a turn or more after its data.
    ASSERT_TRUE(waitUntil([&] { return page->routeMap()->isVisible(); }));
    EXPECT_EQ(page->matches().size(), 1u);

    // A section by two taps, the end first; the name dialog proposes "Section 1".
    click(visibleWidget(QStringLiteral("addSectionButton")));
    EXPECT_EQ(page->step(), RouteDetailPage::CreationStep::pickingStart);
    const auto &points = page->routeMap()->points();
    ASSERT_GT(points.size(), 60u);
    page->routeMap()->tapAt(points[50]);
    page->routeMap()->tapAt(points[50]); // the same point again changes nothing
    EXPECT_EQ(page->step(), RouteDetailPage::CreationStep::pickingEnd);
    grabBoth(window(), QStringLiteral("routes_detail_picking"));
    page->routeMap()->tapAt(points[10]);
    VelmoraTextField *sectionName = shownField(QStringLiteral("sectionNameField"));
    ASSERT_NE(sectionName, nullptr);
    EXPECT_EQ(sectionName->text(), QStringLiteral("Section 1"));
    sectionName->setText(QStringLiteral("Hill"));
    QTest::keyClick(sectionName->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->sections().size() == 1; }, 20000));
    EXPECT_EQ(page->sections().front().startIndex, 10);
    EXPECT_EQ(page->sections().front().endIndex, 50);
    EXPECT_EQ(page->step(), RouteDetailPage::CreationStep::idle);

    // The route's own run was timed on the section when it was made.
    ASSERT_TRUE(waitUntil([&] {
        return getEffortsForSection(*db, page->sections().front().id).value().size() == 1;
    }));
    // The same run saved again under another id: matched by hash and timed on the section.
    auto repository = service<TrainingSessionRepository>();
    auto stored = repository->getById(sessionId, true);
    ASSERT_TRUE(stored.isSuccess() && stored.value());
    ASSERT_TRUE(repository->saveWithId(*stored.value(), sessionId + "_again").isSuccess());
    auto match = getMatchForSession(*db, sessionId + "_again").value();
    ASSERT_TRUE(match);
    EXPECT_EQ(match->routeId, details->matchedRoute()->id);
    auto efforts = getEffortsForSection(*db, page->sections().front().id).value();
    ASSERT_EQ(efforts.size(), 2u);
    EXPECT_EQ(efforts.front().prRank, 1);
    EXPECT_EQ(efforts.back().prRank, 2);

    // Opened again, the page shows both sessions and the section's times.
    openRouteDetailPage(
        std::make_shared<const RouteViewServices>(RouteViewServices::fromRegistry(registry())),
        *details->matchedRoute());
    RouteDetailPage *again = loadedRoutePage({}, page);
    ASSERT_NE(again, nullptr) << "the route page did not open again";
    EXPECT_EQ(again->matches().size(), 2u);
    EXPECT_TRUE(
        again->sectionSummary(again->sections().front()).contains(QStringLiteral("· 2 runs")));
    grabBoth(window(), QStringLiteral("routes_detail_page"));

    // The section's own page.
    again->openSectionDetail(again->sections().front(), 0);
    SectionDetailPage *section = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            section = window()->findChild<SectionDetailPage *>();
            return section && !section->isLoading();
        },
        20000));
    EXPECT_EQ(section->efforts().size(), 2u);
    grabBoth(window(), QStringLiteral("routes_section_page"));
}

TEST_F(RoutesComposition, my_routes_follows_the_route_tables)
{
    ASSERT_NE(startApp(), nullptr);
    useLoopbackTiles();
    auto services = routeServices();
    bool wentToSessions = false;
    auto *list = new MyRoutesListPage(services, [&] { wentToSessions = true; });
    list->resize(900, 700);
    list->show();
    MyRoutesController *c = list->controller();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    EXPECT_TRUE(c->routes().empty());
    ASSERT_NE(list->findChild<QWidget *>(QStringLiteral("noRoutesText")), nullptr);
    grabBoth(list, QStringLiteral("routes_my_routes_empty"));
    click(list->findChild<QWidget *>(QStringLiteral("goToSessionsButton")));
    EXPECT_TRUE(wentToSessions);

    // A route saved while the list is open appears without a reload, and is previewed.
    ASSERT_GT(importReferenceSessions(1), 0);
    const auto saved = saveRoute(*services, sessionIds().front(), QStringLiteral("Morning"));
    ASSERT_TRUE(saved);
    ASSERT_TRUE(waitUntil(
        [&] { return c->routes().size() == 1 && !c->selectedRoutePoints().empty(); }, 20000));
    EXPECT_EQ(c->matchCounts().at(saved.value().id), 1);
    EXPECT_EQ(c->pointReads(), 1);
    c->selectRoute(saved.value().id);
    EXPECT_EQ(c->pointReads(), 1); // cached
    grabBoth(list, QStringLiteral("routes_my_routes_list"));
    delete list;
}

TEST_F(RoutesComposition, with_garmin_linked_the_route_page_exports_then_updates_the_course)
{
    ASSERT_NE(startApp(), nullptr);
    useLoopbackTiles();
    ASSERT_GT(importReferenceSessions(1), 0);
    const QString create = QStringLiteral("/api/garmin/course-api/course");
    backend().on("POST", create, FakeResponse::json(201, R"({"courseId":"course 7"})"));
    backend().on("PUT", create + "/course 7", FakeResponse::json(204, {}));
    signIn({QStringLiteral("garmin")});
    auto db = service<VelmoraDatabase>();
    auto services = routeServices();
    const auto saved = saveRoute(*services, sessionIds().front(), QStringLiteral("Loop"));
    ASSERT_TRUE(saved);

    openRouteDetailPage(services, saved.value());
    RouteDetailPage *page = loadedRoutePage();
    ASSERT_NE(page, nullptr) << "the route page did not load";
    ASSERT_TRUE(page->isGarminConnected());
    QWidget *button = page->findChild<QWidget *>(QStringLiteral("exportToGarminButton"));
    ASSERT_NE(button, nullptr);
    click(button);
    ASSERT_TRUE(waitUntil(
        [&] { return backend().requestCount(create) == 1 && !page->isExporting(); }, 20000));
    ASSERT_TRUE(waitUntil([&] {
        auto stored = getSavedRouteById(*db, saved.value().id).value();
        return stored && stored->garminCourseId == QStringLiteral("course 7");
    }));
    // The page keeps the new id, so the second export updates the same course.
    ASSERT_TRUE(waitUntil(
        [&] { return visibleWidget(QStringLiteral("exportToGarminButton")) != nullptr; }));
    click(visibleWidget(QStringLiteral("exportToGarminButton")));
    ASSERT_TRUE(
        waitUntil([&] { return backend().requestCount(create + "/course 7") == 1; }, 20000));
    EXPECT_EQ(backend().requestCount(create), 1);
    grabBoth(window(), QStringLiteral("routes_detail_exported"));

    // Closed and opened again with the record read before the export (as My Routes and the
    // details' badge hand it): the export still updates the course the row names.
    service<VelmoraWindowManagerController>()->closeTopDetailView();
    ASSERT_TRUE(waitUntil([&] { return window()->findChild<RouteDetailPage *>() == nullptr; }));
    ASSERT_FALSE(saved.value().garminCourseId.has_value());
    openRouteDetailPage(services, saved.value());
    page = loadedRoutePage([&](RouteDetailPage &) {
        return visibleWidget(QStringLiteral("exportToGarminButton")) != nullptr;
    });
    ASSERT_NE(page, nullptr) << "the route page did not load with its export";
    click(visibleWidget(QStringLiteral("exportToGarminButton")));
    ASSERT_TRUE(waitUntil(
        [&] { return backend().requestCount(create + "/course 7") == 2 && !page->isExporting(); },
        20000));
    EXPECT_EQ(backend().requestCount(create), 1) << "a second course was created";
    auto stored = getSavedRouteById(*db, saved.value().id).value();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->garminCourseId, QStringLiteral("course 7"));
    EXPECT_EQ(stored->name, QStringLiteral("Loop"));
}

// Every tap and button that rebuilds the route screens from inside its own click: the tiles of
// My Routes (the tapped id is read after the rebuild), "Add section", its "Cancel" and the
// export. Run under AddressSanitizer these freed the widget whose event was running.
TEST_F(RoutesComposition, taps_that_rebuild_the_route_screens_keep_their_widgets_alive)
{
    ASSERT_NE(startApp(), nullptr);
    useLoopbackTiles();
    ASSERT_GT(importReferenceSessions(2), 0);
    auto db = service<VelmoraDatabase>();
    auto services = routeServices();
    const QStringList ids = sessionIds();
    ASSERT_GE(ids.size(), 2);
    QStringList routeIds;
    for (int i = 0; i < 2; ++i) {
        const auto saved = saveRoute(
            *services, ids[i], i == 0 ? QStringLiteral("Older") : QStringLiteral("Newer"));
        ASSERT_TRUE(saved);
        routeIds << saved->id;
    }
    auto *list = new MyRoutesListPage(services);
    list->resize(900, 700);
    list->show();
    MyRoutesController *c = list->controller();
    ASSERT_TRUE(waitUntil(
        [&] { return c->routes().size() == 2 && !c->selectedRoutePoints().empty(); }, 20000));
    auto tileOf = [&](const QString &id) -> QWidget * {
        for (QWidget *tile : list->findChildren<QWidget *>(QStringLiteral("routeListTile")))
            if (tile->property("routeId").toString() == id && tile->isVisible())
                return tile;
        return nullptr;
    };
    // Back and forth: a tap on the tile's body (its name) previews that route.
    for (int round = 0; round < 2; ++round)
        for (const QString &id : {routeIds[0], routeIds[1]}) {
            QWidget *tile = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (tile = tileOf(id)) != nullptr; }))
                << list->findChildren<QWidget *>(QStringLiteral("routeListTile")).size();
            click(tile->findChild<QWidget *>(QStringLiteral("routeName")));
            ASSERT_TRUE(waitUntil(
                [&] { return c->selectedRouteId() == id && !c->selectedRoutePoints().empty(); }));
            ASSERT_TRUE(waitUntil([&] { return tileOf(id) != nullptr; }));
            EXPECT_TRUE(tileOf(id)->property("selected").toBool());
        }
    EXPECT_EQ(c->pointReads(), 2) << "each route's points are read once";
    grabBoth(list, QStringLiteral("routes_my_routes_tapped"));
    delete list;

    // The route page: "Add section" and its "Cancel" rebuild the page they are on.
    auto route = getSavedRouteById(*db, routeIds[0]).value();
    ASSERT_TRUE(route.has_value());
    openRouteDetailPage(services, *route);
    RouteDetailPage *page = loadedRoutePage();
    ASSERT_NE(page, nullptr) << "the route page did not load";
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(waitUntil(
            [&] { return visibleWidget(QStringLiteral("addSectionButton")) != nullptr; }));
        click(visibleWidget(QStringLiteral("addSectionButton")));
        ASSERT_TRUE(waitUntil(
            [&] { return visibleWidget(QStringLiteral("sectionCreationCancel")) != nullptr; }));
        EXPECT_EQ(visibleWidget(QStringLiteral("addSectionButton")), nullptr);
        click(visibleWidget(QStringLiteral("sectionCreationCancel")));
        settle();
    }
    EXPECT_EQ(visibleWidget(QStringLiteral("sectionCreationBanner")), nullptr);
}

// Deleting sections one after another: each delete's answer arrives, also when the next
// delete (or a read) started before it came back.
TEST_F(RoutesComposition, each_section_delete_reports_its_own_failure)
{
    ASSERT_NE(startApp(), nullptr);
    useLoopbackTiles();
    ASSERT_GT(importReferenceSessions(1), 0);
    auto db = service<VelmoraDatabase>();
    auto services = routeServices();
    const auto saved = saveRoute(*services, sessionIds().front(), QStringLiteral("Pier"));
    ASSERT_TRUE(saved);
    for (int i = 0; i < 2; ++i) {
        RouteSection s;
        s.id = QStringLiteral("part_%1").arg(i);
        s.routeId = saved.value().id;
        s.name = QStringLiteral("Part %1").arg(i + 1);
        s.startIndex = 2 + i * 10;
        s.endIndex = 8 + i * 10;
        s.sortOrder = i;
        s.createdAt = DateTime::nowLocal();
        ASSERT_TRUE(insertRouteSection(*db, s).isSuccess());
    }
    openRouteDetailPage(services, saved.value());
    RouteDetailPage *page
        = loadedRoutePage([](RouteDetailPage &shown) { return shown.sections().size() == 2; });
    ASSERT_NE(page, nullptr) << "the route page did not load with its two sections";
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER keep_sections BEFORE DELETE ON "
                                           "route_sections BEGIN SELECT RAISE(ABORT, 'disk "
                                           "busy'); END"))
                    .isSuccess());
    clearShownToasts();
    // Both deletes are on their way before either answers.
    for (const char *tile : {"sectionTile_0", "sectionTile_1"})
        click(page->findChild<QWidget *>(QString::fromLatin1(tile))
                  ->findChild<QWidget *>(QStringLiteral("deleteSectionButton")));
    ASSERT_TRUE(waitUntil(
        [&] {
            return shownToasts().filter(QStringLiteral("Could not delete section: ")).size() == 2;
        },
        20000))
        << shownToasts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(page->sections().size(), 2u);
    ASSERT_TRUE(db->execute(QStringLiteral("DROP TRIGGER keep_sections")).isSuccess());
    // Now each delete goes through, and the page lays its tiles out again after each: the next
    // delete is pressed on the first tile of what is left.
    for (size_t left = 2; left > 0; --left) {
        ASSERT_TRUE(waitUntil([&] { return page->sections().size() == left; }, 20000));
        QWidget *tile = page->findChild<QWidget *>(QStringLiteral("sectionTile_0"));
        ASSERT_NE(tile, nullptr);
        click(tile->findChild<QWidget *>(QStringLiteral("deleteSectionButton")));
    }
    ASSERT_TRUE(waitUntil([&] { return page->sections().empty(); }, 20000));
    EXPECT_TRUE(getSectionsForRoute(*db, saved.value().id).value().empty());
}

// The first visible label with exactly this text, anywhere in the window's dialogs and pages.
QLabel *routeVisibleLabel(QWidget *root, const QString &text)
{
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisible() && l->text() == text)
            return l;
    return nullptr;
}

QStringList routeLabelTexts(QWidget *row, const QString &objectName)
{
    QStringList out;
    for (QLabel *l : row->findChildren<QLabel *>(objectName))
        out << l->text();
    return out;
}

TEST_F(RoutesComposition, the_route_page_shows_its_sections_times_and_matches_and_deletes_sections)
{
    ASSERT_NE(startApp(), nullptr);
    useLoopbackTiles();
    ASSERT_GT(importReferenceSessions(3), 0);
    auto db = service<VelmoraDatabase>();
    auto services = routeServices();
    // The newest three, newest first.
    QStringList ids = sessionIds();
    ASSERT_GE(ids.size(), 3);
    ids = ids.mid(ids.size() - 3);
    std::reverse(ids.begin(), ids.end());
    const auto saved = saveRoute(*services, ids[0], QStringLiteral("River"));
    ASSERT_TRUE(saved);
    const QString routeId = saved->id;

    // A climbing profile, 10 m between points, and the route's climb on its row.
    auto points = getRoutePoints(*services->samples, routeId).value();
    ASSERT_GT(points.size(), 80u);
    for (size_t i = 0; i < points.size(); ++i) {
        points[i].distanceFromStart = 10.0 * double(i);
        points[i].elevation = 20.0 + 15.0 * std::sin(double(i) / 12.0) + double(i) * 0.2;
    }
    ASSERT_TRUE(saveRoutePoints(*services->samples, routeId, points).isSuccess());
    SavedRoute route = saved.value();
    route.elevationGain = 45;
    ASSERT_TRUE(insertSavedRoute(*db, route).isSuccess());

    // "Hill" timed by all three sessions; "Beyond" reaches past the last point and is untimed.
    const int past = int(points.size()) + 10;
    auto section = [&](const QString &id, const QString &name, int start, int end, double distance,
                       double gain, int order) {
        RouteSection s;
        s.id = id;
        s.routeId = routeId;
        s.name = name;
        s.startIndex = start;
        s.endIndex = end;
        s.distance = distance;
        s.elevationGain = gain;
        s.sortOrder = order;
        s.createdAt = DateTime::nowLocal();
        return s;
    };
    ASSERT_TRUE(
        insertRouteSection(*db, section("hill", "Hill", 10, 60, 1234.5, 45.2, 0)).isSuccess());
    ASSERT_TRUE(
        insertRouteSection(*db, section("beyond", "Beyond", 5, past, 850, 0, 1)).isSuccess());
    ASSERT_TRUE(
        insertRouteSessionMatch(*db, {routeId, ids[1], 0.873, DateTime::local(2024, 5, 3, 9)})
            .isSuccess());
    ASSERT_TRUE(insertRouteSessionMatch(
        *db, {routeId, ids[2], std::nullopt, DateTime::local(2024, 5, 2, 9)})
                    .isSuccess());
    const struct
    {
        int session;
        int64_t seconds;
        int64_t rank;
        int64_t hr;
    } times[] = {{0, 270, 2, 150}, {1, 252, 1, 155}, {2, 288, 3, 148}};
    for (const auto &t : times) {
        SectionEffort e;
        e.id = QStringLiteral("effort_%1").arg(t.session);
        e.sectionId = QStringLiteral("hill");
        e.sessionId = ids[t.session];
        e.startTime = DateTime::local(2024, 5, 1 + t.session, 8);
        e.endTime = e.startTime->add(Duration::seconds(t.seconds));
        e.durationSeconds = t.seconds;
        e.paceAverage = double(t.seconds) / 1.2345;
        e.hrAverage = t.hr;
        e.powerAverage = 212.5;
        e.cadenceAverage = 171.2;
        e.prRank = t.rank;
        e.isPersonalBest = t.rank == 1;
        e.createdAt = DateTime::nowLocal();
        ASSERT_TRUE(insertSectionEffort(*db, e).isSuccess());
    }

    // The user reaches the page from the source session's details.
    service<SessionDetailsOpener>()->open(ids[0]);
    ASSERT_TRUE(
        waitUntil([&] { return visibleWidget(QStringLiteral("action_view_route")); }, 30000))
        << "the details offer no \"View My Route\"";
    click(visibleWidget(QStringLiteral("action_view_route")));
    RouteDetailPage *page = loadedRoutePage();
    ASSERT_NE(page, nullptr) << "the route page did not load";
    ASSERT_EQ(page->sections().size(), 2u);

    // Each section's summary line.
    const struct
    {
        const char *tile;
        QString summary;
    } summaries[] = {
        {"sectionTile_0", QStringLiteral("1.23 km · ↑45 m · Best: 4:12 · Avg: 4:30 · 3 runs")},
        {"sectionTile_1", QStringLiteral("850 m")},
    };
    for (const auto &c : summaries) {
        QWidget *tile = page->findChild<QWidget *>(QString::fromLatin1(c.tile));
        ASSERT_NE(tile, nullptr) << c.tile;
        EXPECT_EQ(routeLabelTexts(tile, QStringLiteral("sectionSummary")), QStringList {c.summary})
            << c.tile;
    }

    // The map's overlays and the elevation bands, by section position; an index past the end
    // draws nothing and puts its band's end at 0 km.
    const QColor orange = QColor::fromRgba(0xFFF97316), cyan = QColor::fromRgba(0xFF06B6D4);
    const auto &overlays = page->routeMap()->overlays();
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(overlays[0].color, orange);
    EXPECT_EQ(std::pair(overlays[0].startIndex, overlays[0].endIndex), std::pair(10, 60));
    EXPECT_EQ(overlays[1].color, cyan);
    EXPECT_EQ(std::pair(overlays[1].startIndex, overlays[1].endIndex), std::pair(5, past));
    EXPECT_TRUE(RouteMapWidget::slice(page->routeMap()->points(), 5, past).empty());
    EXPECT_FALSE(page->routeMap()->selectionStart() || page->routeMap()->selectionEnd());
    // Shown a turn after the page's data, as the map is.
    RouteElevationGraph *graph = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        graph = page->findChild<RouteElevationGraph *>();
        return graph && graph->isVisible();
    }));
    EXPECT_EQ(graph->dataCount(), int(points.size()));
    ASSERT_EQ(graph->bands().size(), 2u);
    EXPECT_DOUBLE_EQ(graph->bands()[0].startKm, 0.1);
    EXPECT_DOUBLE_EQ(graph->bands()[0].endKm, 0.6);
    EXPECT_EQ(graph->bands()[0].color, orange);
    EXPECT_DOUBLE_EQ(graph->bands()[1].startKm, 0.05);
    EXPECT_DOUBLE_EQ(graph->bands()[1].endKm, 0.0);
    EXPECT_EQ(graph->bands()[1].color, cyan);

    // The figures, and the matched sessions newest match first: date, score, a time per section.
    EXPECT_NE(routeVisibleLabel(page, QStringLiteral("MATCHED SESSIONS (3)")), nullptr);
    auto *table = page->findChild<MatchedSessionsTable *>();
    ASSERT_NE(table, nullptr);
    const QList<QWidget *> matchRows
        = table->findChildren<QWidget *>(QStringLiteral("matchRow"), Qt::FindDirectChildrenOnly);
    // Each row is dated by its session's own day, not by when the match was made.
    auto dayOf = [&](int i) {
        auto stored = service<TrainingSessionRepository>()->getById(ids[i], false);
        EXPECT_TRUE(stored.isSuccess() && stored.value());
        return QLocale::c().toString(
            stored.value()->startTime.toLocal().date(), QStringLiteral("dd MMM yyyy"));
    };
    const QStringList expected[] = {
        {dayOf(0), QStringLiteral("100%"), QStringLiteral("4:30"), QStringLiteral("—")},
        {dayOf(1), QStringLiteral("87%"), QStringLiteral("4:12"), QStringLiteral("—")},
        {dayOf(2), QStringLiteral("—"), QStringLiteral("4:48"), QStringLiteral("—")},
    };
    ASSERT_EQ(matchRows.size(), 3);
    for (int r = 0; r < 3; ++r) {
        const QStringList got = routeLabelTexts(matchRows[r], QStringLiteral("matchDate"))
            + routeLabelTexts(matchRows[r], QStringLiteral("matchScore"))
            + routeLabelTexts(matchRows[r], QStringLiteral("effortTime"));
        EXPECT_EQ(got, expected[r]) << "row " << r;
    }
    // A section's times stand in one column whatever their widths.
    std::set<int> columnX;
    for (QWidget *row : matchRows)
        columnX.insert(row->findChildren<QLabel *>(QStringLiteral("effortTime"))
                           .front()
                           ->mapTo(table, QPoint(0, 0))
                           .x());
    EXPECT_EQ(columnX.size(), 1u);
    grabBoth(window(), QStringLiteral("routes_detail_elevation"));
    // The whole scrolled column too: sections and the matched table lie below the window's fold.
    grabBoth(page->findChild<QWidget *>(QStringLiteral("routeDetailContent")),
        QStringLiteral("routes_detail_elevation_content"));

    // The section's page with three efforts: its trend, fastest first.
    click(page->findChild<QWidget *>(QStringLiteral("sectionTile_0")));
    SectionDetailPage *sectionPage = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            sectionPage = window()->findChild<SectionDetailPage *>();
            return sectionPage && !sectionPage->isLoading();
        },
        20000));
    ASSERT_EQ(sectionPage->efforts().size(), 3u);
    EXPECT_EQ(sectionPage->efforts()[0].durationSeconds, 252);
    auto *trend = sectionPage->findChild<QChartView *>(QStringLiteral("sectionTrendChart"));
    ASSERT_NE(trend, nullptr);
    // The axes' texts follow the theme (they stayed dark on a dark page).
    for (bool dark : {true, false}) {
        service<ThemeController>()->setDarkMode(dark);
        settle();
        const QColor text = trend->palette().color(QPalette::WindowText);
        const auto axes = trend->chart()->axes();
        ASSERT_EQ(axes.size(), 3); // effort number, duration, heart rate
        for (QAbstractAxis *axis : axes)
            EXPECT_EQ(axis->labelsColor().name(QColor::HexArgb), text.name(QColor::HexArgb))
                << axis->titleText().toStdString() << dark;
    }
    grabBoth(window(), QStringLiteral("routes_section_trend"));
    service<VelmoraWindowManagerController>()->closeTopDetailView();
    ASSERT_TRUE(waitUntil([&] { return window()->findChild<SectionDetailPage *>() == nullptr; }));

    // Deleting "Hill" asks first; "Cancel" keeps it and its efforts.
    auto effortCount = [&](const QString &sectionId) {
        return getEffortsForSection(*db, sectionId).value().size();
    };
    const QString question = QStringLiteral("Delete section \"Hill\" and its 3 efforts?");
    // Cancelled in each theme (a dialog takes the theme it opens in), then confirmed.
    for (const char *pass : {"light", "dark", "confirm"}) {
        const bool confirm = QLatin1String(pass) == QLatin1String("confirm");
        service<ThemeController>()->setDarkMode(QLatin1String(pass) == QLatin1String("dark"));
        settle();
        QWidget *tile = page->findChild<QWidget *>(QStringLiteral("sectionTile_0"));
        ASSERT_NE(tile, nullptr);
        click(tile->findChild<QWidget *>(QStringLiteral("deleteSectionButton")));
        ASSERT_TRUE(waitUntil([&] { return routeVisibleLabel(window(), question) != nullptr; }))
            << "no question before deleting a timed section";
        if (!confirm) {
            QTest::qWait(200);
            saveGrab(window(), QStringLiteral("routes_delete_section_question_") + pass);
        }
        click(visibleWidget(
            confirm ? QStringLiteral("dialog_action_1") : QStringLiteral("dialog_action_0")));
        if (!confirm) {
            EXPECT_TRUE(waitUntil([&] { return routeVisibleLabel(window(), question) == nullptr; }))
                << "the question stayed";
            // A delete asked all the same has run once the pool has ended what it was given.
            ASSERT_TRUE(waitForEarlierBackgroundWork());
            QCoreApplication::sendPostedEvents();
            settle();
            EXPECT_EQ(getSectionsForRoute(*db, routeId).value().size(), 2u);
            EXPECT_EQ(effortCount(QStringLiteral("hill")), 3u);
            EXPECT_EQ(page->sections().size(), 2u);
        }
    }
    ASSERT_TRUE(waitUntil([&] { return page->sections().size() == 1; }, 20000));
    auto left = getSectionsForRoute(*db, routeId).value();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().id, QStringLiteral("beyond"));
    EXPECT_EQ(effortCount(QStringLiteral("hill")), 0u);
    EXPECT_EQ(getMatchesForRoute(*db, routeId).value().size(), 3u);
    // The section after it takes the first colour.
    ASSERT_EQ(page->routeMap()->overlays().size(), 1u);
    EXPECT_EQ(page->routeMap()->overlays()[0].color, orange);

    // An untimed section goes without a question.
    click(page->findChild<QWidget *>(QStringLiteral("sectionTile_0"))
              ->findChild<QWidget *>(QStringLiteral("deleteSectionButton")));
    ASSERT_TRUE(waitUntil([&] { return page->sections().empty(); }, 20000));
    EXPECT_TRUE(getSectionsForRoute(*db, routeId).value().empty());
    EXPECT_NE(page->findChild<QWidget *>(QStringLiteral("noSectionsText")), nullptr);
}

TEST_F(RoutesComposition, my_routes_offers_retry_after_a_failed_load)
{
    ASSERT_NE(startApp(), nullptr);
    useLoopbackTiles();
    ASSERT_GT(importReferenceSessions(1), 0);
    auto db = service<VelmoraDatabase>();
    auto services = routeServices();
    ASSERT_TRUE(saveRoute(*services, sessionIds().front(), QStringLiteral("Harbour")));

    // The route table out of reach: the list's read fails.
    ASSERT_TRUE(db->execute(QStringLiteral("ALTER TABLE saved_routes RENAME TO saved_routes_away"))
                    .isSuccess());
    auto *list = new MyRoutesListPage(services);
    list->resize(900, 700);
    list->show();
    MyRoutesController *c = list->controller();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }, 20000));
    EXPECT_FALSE(c->error().isEmpty());
    auto *failed
        = qobject_cast<QLabel *>(list->findChild<QWidget *>(QStringLiteral("routesError")));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->text(), QStringLiteral("Failed to load routes"));
    QWidget *retry = list->findChild<QWidget *>(QStringLiteral("routesRetry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(list->findChildren<QWidget *>(QStringLiteral("routeListTile")).isEmpty());
    grabBoth(list, QStringLiteral("routes_my_routes_retry"));

    // Back in place, "Retry" reads the list.
    ASSERT_TRUE(db->execute(QStringLiteral("ALTER TABLE saved_routes_away RENAME TO saved_routes"))
                    .isSuccess());
    settle();
    click(list->findChild<QWidget *>(QStringLiteral("routesRetry")));
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading() && c->routes().size() == 1; }, 20000));
    EXPECT_TRUE(c->error().isEmpty());
    EXPECT_EQ(list->findChild<QWidget *>(QStringLiteral("routesError")), nullptr);
    auto tiles = list->findChildren<QWidget *>(QStringLiteral("routeListTile"));
    ASSERT_EQ(tiles.size(), 1);
    EXPECT_EQ(routeLabelTexts(tiles.front(), QStringLiteral("routeName")),
        QStringList {QStringLiteral("Harbour")});
    delete list;
}

// Under the Finnish choice the export's toasts, the success and a refusal of the service, are the
// catalogue's Finnish.
TEST_F(RoutesComposition, the_garmin_export_toasts_in_finnish)
{
    ASSERT_NE(startApp(), nullptr);
    useLoopbackTiles();
    ASSERT_GT(importReferenceSessions(1), 0);
    const QString create = QStringLiteral("/api/garmin/course-api/course");
    backend().on("POST", create, FakeResponse::json(201, R"({"courseId":"course 8"})"));
    backend().on("PUT", create + "/course 8", FakeResponse::json(429, R"({"error":"slow down"})"));
    signIn({QStringLiteral("garmin")});
    auto locale = service<LocaleProvider>();
    ASSERT_NE(locale, nullptr);
    ASSERT_TRUE(locale->setLocaleCode(QStringLiteral("fi")).isSuccess());
    ASSERT_TRUE(waitUntil([] { return AppLocalizations::current().localeName() == "fi"; }));
    const AppLocalizations &fi = AppLocalizations::current();
    auto services = routeServices();
    const auto saved = saveRoute(*services, sessionIds().front(), QStringLiteral("Lenkki"));
    ASSERT_TRUE(saved);
    openRouteDetailPage(services, saved.value());
    RouteDetailPage *page = loadedRoutePage([&](RouteDetailPage &) {
        return visibleWidget(QStringLiteral("exportToGarminButton")) != nullptr;
    });
    ASSERT_NE(page, nullptr) << "the route page did not load with its export";
    struct Export
    {
        const char *name;
        QString title;
        QString message;
    };
    for (const Export &e : {Export {"created", fi(l10n::rttExported),
                                fi(l10n::rttExportedText).arg(QStringLiteral("Lenkki"))},
             Export {"refused", fi(l10n::rttExportFailed), fi(l10n::rttTooManyRequests)}}) {
        SCOPED_TRACE(e.name);
        clearShownToasts();
        ASSERT_TRUE(waitUntil(
            [&] { return visibleWidget(QStringLiteral("exportToGarminButton")) != nullptr; }));
        click(visibleWidget(QStringLiteral("exportToGarminButton")));
        EXPECT_TRUE(waitForToast(e.title, e.message)) << shownToasts().join(u"\n").toStdString();
        saveGrab(window(), QStringLiteral("routes_export_finnish_") + QLatin1String(e.name));
    }
    ASSERT_TRUE(locale->setLocaleCode(QStringLiteral("en")).isSuccess());
}

/// The text of a gzip file of the fixtures.
QString routeFixtureText(const char *name)
{
    QFile file(QStringLiteral(VELMORA_TEST_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(gunzip(file.readAll()));
}

/// The TCX run on another day with every position moved by the given degrees.
QString movedRun(const QString &tcx, const QString &day, double dLat, double dLon)
{
    QString moved = tcx;
    moved.replace(QStringLiteral("2026-03-29T"), day + QLatin1Char('T'));
    static const QRegularExpression degrees(
        QStringLiteral("<(Latitude|Longitude)Degrees>([-0-9.]+)</"));
    QString out;
    qsizetype at = 0;
    for (auto it = degrees.globalMatch(moved); it.hasNext();) {
        const auto m = it.next();
        const double shift = m.captured(1) == u"Latitude" ? dLat : dLon;
        out += QStringView(moved).mid(at, m.capturedStart(2) - at);
        out += QString::number(m.captured(2).toDouble() + shift, 'f', 7);
        at = m.capturedEnd(2);
    }
    out += QStringView(moved).mid(at);
    return out;
}

// Three runs of one track (the one-hour run, and copies a week and two weeks later moved by
// 2 m and 2.5 m), imported around a route saved from the first and a section made on it: the
// route takes the run stored before it, the section times the runs already matched, and the run
// imported afterwards is matched and timed by its save. The matched list dates each run.
TEST_F(RoutesComposition, runs_of_one_track_join_its_route_and_are_timed_on_its_section)
{
    ASSERT_NE(startApp({.size = QSize(1400, 1000)}), nullptr);
    useLoopbackTiles();
    const QString tcx = routeFixtureText("run_1h.tcx.gz");
    ASSERT_TRUE(tcx.contains(QStringLiteral("<LatitudeDegrees>")));
    const QString moved = movedRun(tcx, QStringLiteral("2026-04-05"), 0.000018, 0);
    const QString later = movedRun(tcx, QStringLiteral("2026-04-12"), 0, 0.000045);
    ASSERT_NE(moved, tcx);
    const FilesImported first
        = importFilesAsTheMenuDoes({writeReferenceFile(QStringLiteral("run.tcx"), tcx.toUtf8()),
            writeReferenceFile(QStringLiteral("run_moved.tcx"), moved.toUtf8())});
    ASSERT_EQ(first.ids.size(), 2) << first.alreadyStored.join(u',').toStdString();
    auto db = service<VelmoraDatabase>();
    auto idOn = [&](const QString &day) {
        for (const QString &id : sessionIds())
            if (auto s = service<TrainingSessionRepository>()->getById(id, false); s.isSuccess()
                && s.value()
                && s.value()->startTime.toLocal().date() == QDate::fromString(day, Qt::ISODate))
                return id;
        return QString();
    };
    const QString runId = idOn(QStringLiteral("2026-03-29"));
    const QString movedId = idOn(QStringLiteral("2026-04-05"));
    ASSERT_FALSE(runId.isEmpty());
    ASSERT_FALSE(movedId.isEmpty());

    // "Save as My Route" from the first run: the moved copy stored before it joins the route.
    TrainingSessionDetails *details = detailsOfferingSaveAsRoute(runId);
    ASSERT_NE(details, nullptr) << "the details offer no \"Save as My Route\"";
    click(visibleWidget(QStringLiteral("action_save_route")));
    VelmoraTextField *name = shownField(QStringLiteral("routeNameField"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Shore"));
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return details->matchedRoute().has_value(); }, 30000));
    const QString routeId = details->matchedRoute()->id;
    ASSERT_TRUE(waitUntil(
        [&] {
            auto m = getMatchForSession(*db, movedId).value();
            return m && m->routeId == routeId;
        },
        30000))
        << "the run stored before the route did not join it";
    EXPECT_GE(*getMatchForSession(*db, movedId).value()->similarityScore, 0.9);

    // A section by two taps: both runs already on the route are timed on it.
    click(visibleWidget(QStringLiteral("action_view_route")));
    RouteDetailPage *page = loadedRoutePage();
    ASSERT_NE(page, nullptr) << "the route page did not load";
    ASSERT_TRUE(waitUntil([&] { return page->routeMap()->isVisible(); }));
    EXPECT_EQ(page->matches().size(), 2u);
    click(visibleWidget(QStringLiteral("addSectionButton")));
    const auto &points = page->routeMap()->points();
    ASSERT_GT(points.size(), 1000u);
    page->routeMap()->tapAt(points[300]);
    page->routeMap()->tapAt(points[700]);
    VelmoraTextField *sectionName = shownField(QStringLiteral("sectionNameField"));
    ASSERT_NE(sectionName, nullptr);
    QTest::keyClick(sectionName->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->sections().size() == 1; }, 20000));
    const QString sectionId = page->sections().front().id;
    ASSERT_TRUE(
        waitUntil([&] { return getEffortsForSection(*db, sectionId).value().size() == 2; }, 30000))
        << "the runs matched before the section have no efforts on it";
    // The open page reads the section with its efforts: it is not left saying it has none.
    EXPECT_TRUE(page->sectionSummary(page->sections().front()).contains(QStringLiteral("2 runs")))
        << page->sectionSummary(page->sections().front()).toStdString();

    // The third run, imported once the route and its section exist, is matched and timed.
    const FilesImported third = importFilesAsTheMenuDoes(
        {writeReferenceFile(QStringLiteral("run_later.tcx"), later.toUtf8())});
    ASSERT_EQ(third.ids.size(), 1);
    const QString laterId = idOn(QStringLiteral("2026-04-12"));
    auto laterMatch = getMatchForSession(*db, laterId).value();
    ASSERT_TRUE(laterMatch) << "the run imported after the route did not join it";
    EXPECT_EQ(laterMatch->routeId, routeId);
    auto matches = getMatchesForRoute(*db, routeId).value();
    EXPECT_EQ(matches.size(), 3u);
    const auto efforts = getEffortsForSection(*db, sectionId).value();
    ASSERT_EQ(efforts.size(), 3u);
    std::set<QString> timed;
    for (const SectionEffort &e : efforts) {
        timed.insert(e.sessionId);
        EXPECT_GT(e.durationSeconds, 60);
    }
    EXPECT_EQ(timed, (std::set<QString> {runId, movedId, laterId}));
    EXPECT_EQ(efforts.front().prRank, 1);
    EXPECT_TRUE(efforts.front().isPersonalBest);

    // The route page again: three rows, each dated by its run's own day.
    openRouteDetailPage(routeServices(), *details->matchedRoute());
    RouteDetailPage *again = loadedRoutePage({}, page);
    ASSERT_NE(again, nullptr) << "the route page did not open again";
    auto *table = again->findChild<MatchedSessionsTable *>();
    ASSERT_NE(table, nullptr);
    QStringList dates;
    for (QWidget *row :
        table->findChildren<QWidget *>(QStringLiteral("matchRow"), Qt::FindDirectChildrenOnly))
        dates += routeLabelTexts(row, QStringLiteral("matchDate"));
    std::sort(dates.begin(), dates.end());
    EXPECT_EQ(dates,
        (QStringList {QStringLiteral("05 Apr 2026"), QStringLiteral("12 Apr 2026"),
            QStringLiteral("29 Mar 2026")}));
    EXPECT_TRUE(again->sectionSummary(again->sections().front()).contains(QStringLiteral("3 runs")))
        << again->sectionSummary(again->sections().front()).toStdString();
    grabBoth(window(), QStringLiteral("routes_three_runs"));
}

} // namespace
} // namespace velmora::test
