// Saved routes reached through the running program: the session details' "Save as My Route",
// the route badge, the route page with a new section, a later session matched and timed, the
// section page and My Routes.
#include "core/foundation/common/session_details_opener.h"
#include "features/routes/data/route_store.h"
#include "features/routes/use_cases/route_use_cases.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/slippy_map/tile_source.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "stores/database/velmora_database.h"
#include "stores/training/data/training_session_repository.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/loopback_tile_server.h"
#include "support/wait_until.h"
#include "views/routes/my_routes_page.h"
#include "views/routes/route_detail_page.h"
#include "views/routes/route_map_widget.h"
#include "views/routes/route_view_services.h"
#include "views/routes/section_detail_page.h"
#include "views/session_details/view/training_session_details.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace velmora::test {
namespace {

class RoutesComposition : public AppCompositionTest
{
protected:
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

    service<SessionDetailsOpener>()->open(sessionId);
    TrainingSessionDetails *details = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            details = window()->findChild<TrainingSessionDetails *>();
            return details && visibleWidget(QStringLiteral("action_save_route"));
        },
        30000))
        << "the details offer no \"Save as My Route\"";
    EXPECT_FALSE(details->matchedRoute());

    click(visibleWidget(QStringLiteral("action_save_route")));
    VelmoraTextField *name = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        name = qobject_cast<VelmoraTextField *>(visibleWidget(QStringLiteral("routeNameField")));
        return name != nullptr;
    }));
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
    RouteDetailPage *page = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            page = window()->findChild<RouteDetailPage *>();
            return page && !page->isLoading();
        },
        20000));
    ASSERT_TRUE(page->routeMap()->isVisible());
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
    VelmoraTextField *sectionName = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sectionName
            = qobject_cast<VelmoraTextField *>(visibleWidget(QStringLiteral("sectionNameField")));
        return sectionName != nullptr;
    }));
    EXPECT_EQ(sectionName->text(), QStringLiteral("Section 1"));
    sectionName->setText(QStringLiteral("Hill"));
    QTest::keyClick(sectionName->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->sections().size() == 1; }, 20000));
    EXPECT_EQ(page->sections().front().startIndex, 10);
    EXPECT_EQ(page->sections().front().endIndex, 50);
    EXPECT_EQ(page->step(), RouteDetailPage::CreationStep::idle);

    // The same run saved again under another id: matched by hash and timed on the section.
    auto repository = service<TrainingSessionRepository>();
    auto stored = repository->getById(sessionId, true);
    ASSERT_TRUE(stored.isSuccess() && stored.value());
    ASSERT_TRUE(repository->saveWithId(*stored.value(), sessionId + "_again").isSuccess());
    auto match = getMatchForSession(*db, sessionId + "_again").value();
    ASSERT_TRUE(match);
    EXPECT_EQ(match->routeId, details->matchedRoute()->id);
    auto efforts = getEffortsForSection(*db, page->sections().front().id).value();
    ASSERT_EQ(efforts.size(), 1u);
    EXPECT_EQ(efforts.front().prRank, 1);

    // Opened again, the page shows both sessions and the section's times.
    openRouteDetailPage(
        std::make_shared<const RouteViewServices>(RouteViewServices::fromRegistry(registry())),
        *details->matchedRoute());
    RouteDetailPage *again = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (auto *p : window()->findChildren<RouteDetailPage *>())
                if (p != page && !p->isLoading())
                    again = p;
            return again != nullptr;
        },
        20000));
    EXPECT_EQ(again->matches().size(), 2u);
    EXPECT_TRUE(
        again->sectionSummary(again->sections().front()).contains(QStringLiteral("· 1 runs")));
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
    EXPECT_EQ(section->efforts().size(), 1u);
    grabBoth(window(), QStringLiteral("routes_section_page"));
}

TEST_F(RoutesComposition, my_routes_follows_the_route_tables)
{
    ASSERT_NE(startApp(), nullptr);
    useLoopbackTiles();
    auto services
        = std::make_shared<const RouteViewServices>(RouteViewServices::fromRegistry(registry()));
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
    auto db = service<VelmoraDatabase>();
    auto repository = service<TrainingSessionRepository>();
    auto ids = db->select(QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time"));
    auto session = repository->getById(ids.value().front().value(u"id").toString(), true);
    ASSERT_TRUE(session.isSuccess() && session.value());
    auto saved = saveRouteFromSession(
        *db, *services->samples, QStringLiteral("Morning"), *session.value());
    ASSERT_TRUE(saved.isSuccess());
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
    auto repository = service<TrainingSessionRepository>();
    auto ids = db->select(QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time"));
    auto session = repository->getById(ids.value().front().value(u"id").toString(), true);
    ASSERT_TRUE(session.isSuccess() && session.value());
    auto services
        = std::make_shared<const RouteViewServices>(RouteViewServices::fromRegistry(registry()));
    auto saved
        = saveRouteFromSession(*db, *services->samples, QStringLiteral("Loop"), *session.value());
    ASSERT_TRUE(saved.isSuccess());

    openRouteDetailPage(services, saved.value());
    RouteDetailPage *page = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            page = window()->findChild<RouteDetailPage *>();
            return page && !page->isLoading();
        },
        20000));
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
}

} // namespace
} // namespace velmora::test
