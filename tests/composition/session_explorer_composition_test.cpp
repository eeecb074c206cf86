// The session explorer reached through the running program: page 1 with its top-bar tabs, the
// sessions of the last 28 days, ticked rows on the workbench with graph and map, the layouts at
// 900 and 901 px, My Routes, and deleting a session.
#include "kit/ui_kit/theme/theme_controller.h"
#include "stores/database/velmora_database.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/session_comparison/multi_session_map.h"
#include "views/session_comparison/training_multi_session_graph.h"
#include "views/session_explorer/explorer_page.h"
#include "views/session_explorer/session_explorer_state.h"
#include "views/session_explorer/session_explorer_workbench.h"

#include <QApplication>
#include <QTest>

namespace velmora::test {
namespace {

class SessionExplorerComposition : public AppCompositionTest
{
protected:
    SessionExplorerPageWithDrawer *openExplorer()
    {
        QWidget *page = showPage(1);
        auto *explorer = qobject_cast<SessionExplorerPageWithDrawer *>(page);
        if (!explorer)
            return nullptr;
        waitUntil([&] {
            return !explorer->state()->isLoading() && explorer->state()->loadsFinished() > 0;
        });
        return explorer;
    }

    int count(const QString &sql, const QString &id)
    {
        auto rows = service<VelmoraDatabase>()->select(sql, {Value(id)});
        return rows.isSuccess() && !rows.value().isEmpty()
            ? int(rows.value().front().value(u"n").toInt())
            : -1;
    }

    void grabBoth(QWidget *widget, const QString &name)
    {
        for (bool dark : {false, true}) {
            service<ThemeController>()->setDarkMode(dark);
            settle();
            QTest::qWait(200);
            saveGrab(widget, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        }
        service<ThemeController>()->setDarkMode(false);
        settle();
    }
};

TEST_F(SessionExplorerComposition, page_one_lists_sessions_and_ticked_rows_fill_the_workbench)
{
    ASSERT_NE(startApp(), nullptr);
    const int imported = importReferenceSessions(5);
    ASSERT_GT(imported, 2);
    SessionExplorerPageWithDrawer *explorer = openExplorer();
    ASSERT_NE(explorer, nullptr);
    EXPECT_NE(visibleWidget(QStringLiteral("explorerTopBarTabs")), nullptr);
    SessionExplorerState &state = *explorer->state();
    // Imported after the page's first load: a refresh shows them.
    state.loadTrainingSessions();
    ASSERT_TRUE(waitUntil(
        [&] { return !state.isLoading() && int(state.sessionRows().size()) == imported; }));
    const ValueMap &first = state.sessionRows().front();
    for (const char *key : {"id", "start_time", "type", "distance", "duration", "hr_average"})
        EXPECT_TRUE(first.contains(QString::fromLatin1(key))) << key;

    // Three ticks within 100 ms give one synchronisation.
    SessionExplorerWorkbenchWidget *view = explorer->sessions();
    const int before = view->synchronisations();
    const QString a = SessionExplorerState::sessionIdOfRow(state.sessionRows()[0]);
    const QString b = SessionExplorerState::sessionIdOfRow(state.sessionRows()[1]);
    const QString c = SessionExplorerState::sessionIdOfRow(state.sessionRows()[2]);
    view->toggleSessionSelection(a);
    view->toggleSessionSelection(b);
    view->toggleSessionSelection(c);
    ASSERT_TRUE(waitUntil([&] { return state.workbenchSessions().size() == 3; }));
    settle();
    EXPECT_EQ(view->synchronisations(), before + 1);
    EXPECT_TRUE(view->workbenchSection()->isVisible());
    EXPECT_EQ(state.workbenchSessionMaps().size(), 3u);
    EXPECT_TRUE(state.workbenchSessions().front().hasPositionSamples());
    EXPECT_EQ(state.sessionColors().size(), 3u);

    // Unticking one takes it off; the colour comes back the same.
    const QColor colorOfC = state.sessionColors().at(c);
    view->toggleSessionSelection(c);
    ASSERT_TRUE(waitUntil([&] { return state.workbenchSessions().size() == 2; }));
    view->toggleSessionSelection(c);
    ASSERT_TRUE(waitUntil([&] { return state.workbenchSessions().size() == 3; }));
    EXPECT_EQ(state.sessionColors().at(c), colorOfC);

    for (int width : {900 + 24 + 260, 901 + 24 + 260}) {
        window()->resize(width, 1000);
        settle();
        QTest::qWait(300);
        settle();
        const int area = view->workbenchSection()->width();
        EXPECT_EQ(view->workbenchLayout().startsWith(u"wide"), area > 900) << area;
        grabBoth(explorer, QStringLiteral("session_explorer_%1").arg(area));
    }

    // My Routes and back keep the workbench.
    auto tabs = service<ExplorerTabController>();
    tabs->switchToMyRoutes();
    settle();
    EXPECT_TRUE(explorer->myRoutes()->isVisible());
    tabs->switchToSessions();
    settle();
    EXPECT_EQ(state.workbenchSessions().size(), 3u);

    // Deleting leaves nothing of the session in the stores.
    bool deleted = false;
    state.deleteSessionById(a, [&](bool ok) { deleted = ok; });
    ASSERT_TRUE(waitUntil([&] { return deleted && !state.isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return int(state.sessionRows().size()) == imported - 1; }));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) AS n FROM training_sessions WHERE id = ?"), a), 0);
    EXPECT_EQ(count(QStringLiteral(
                        "SELECT COUNT(*) AS n FROM training_session_laps WHERE session_id = ?"),
                  a),
        0);
    EXPECT_EQ(state.workbenchSessions().size(), 2u);
}

} // namespace
} // namespace velmora::test
