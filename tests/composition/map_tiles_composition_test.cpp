// The maps' background as a user gets it: the public basemap service on a fresh install, a
// tile server of one's own named in the advanced settings (the loopback one here), and none.
#include "core/foundation/common/background_work.h"
#include "core/foundation/common/session_details_opener.h"
#include "core/foundation/common/storage/qsettings_preferences_store.h"
#include "features/dashboards/home/home_page_controller.h"
#include "kit/ui_kit/slippy_map/map_tile_setting.h"
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/slippy_map/tile_loader.h"
#include "kit/ui_kit/slippy_map/tile_source.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "shell/app/startup.h"
#include "stores/database/velmora_database.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/loopback_tile_server.h"
#include "support/wait_until.h"
#include "views/home_tiles/dashboard_widget/session_map_widget_content.h"
#include "views/session_details/view/training_session_details.h"
#include "views/session_map/training_session_map.h"
#include "views/storage_dialogs/restore_backup_dialog.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

// What the application object's end runs (its post routines); exported by Qt's core library.
void qt_call_post_routines();

namespace velmora::test {
namespace {

class MapTilesComposition : public AppCompositionTest
{
protected:
    QLineEdit *openServerField()
    {
        EXPECT_NE(showPage(6), nullptr);
        EXPECT_TRUE(waitUntil([&] { return visibleWidget(QStringLiteral("settings_advanced")); }));
        click(visibleWidget(QStringLiteral("settings_advanced")));
        QWidget *field = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            field = visibleWidget(QStringLiteral("advanced_map_tile_server"));
            return field && field->isEnabled();
        }));
        // The API's sign-in is on with no credentials on a fresh home, which no save passes.
        if (visibleWidget(QStringLiteral("advanced_api_username")))
            click(visibleWidget(QStringLiteral("advanced_api_auth")));
        return field ? field->findChild<QLineEdit *>() : nullptr;
    }
    void typeServer(QLineEdit *edit, const QString &server)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, server);
        click(visibleWidget(QStringLiteral("advanced_save")));
    }
    /// Imports three days of sessions and shows the running dashboard, whose map tile fetches.
    void showRunningDashboard()
    {
        ASSERT_GT(importReferenceSessions(3), 0);
        auto home = service<HomePageController>();
        ASSERT_FALSE(storedSessionsIntegration().isEmpty());
        const auto premade = premadeDashboards();
        bool added = false;
        home->addDashboards(
            {{QStringLiteral("Running Dashboard"), premade[0].second}}, [&] { added = true; });
        ASSERT_TRUE(waitUntil([&] { return added; }));
        ASSERT_NE(showPage(0), nullptr);
    }
    void grabBothThemes(const QString &name)
    {
        for (bool dark : {false, true}) {
            service<ThemeController>()->setDarkMode(dark);
            settle();
            saveGrab(window(), name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        }
        service<ThemeController>()->setDarkMode(false);
        settle();
    }
};

TEST_F(MapTilesComposition, the_public_basemap_by_default_a_server_of_ones_own_and_none)
{
    // A fresh install: the public service, with the attribution it asks for. No map is shown
    // here, so nothing is fetched from it.
    ASSERT_NE(startApp({.publicMapTiles = true}), nullptr);
    auto tiles = service<TileSource>();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->lightUrlTemplate,
        QStringLiteral("https://{s}.basemaps.cartocdn.com/light_all/{z}/{x}/{y}{r}.png"));
    EXPECT_EQ(tiles->darkUrlTemplate,
        QStringLiteral("https://{s}.basemaps.cartocdn.com/dark_all/{z}/{x}/{y}{r}.png"));
    EXPECT_EQ(tiles->attributionText, QString::fromUtf8("OpenStreetMap contributors © CARTO"));
    QLineEdit *edit = openServerField();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("https://{s}.basemaps.cartocdn.com"));
    grabBothThemes(QStringLiteral("advanced_map_tiles"));

    // A plain-http server elsewhere than this machine is refused and changes nothing.
    typeServer(edit, QStringLiteral("http://tiles.example"));
    QLabel *error = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        error = qobject_cast<QLabel *>(visibleWidget(QStringLiteral("advanced_error")));
        return error != nullptr;
    }));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(),
        QStringLiteral("The map tile server must be an https address, such as "
                       "https://{s}.basemaps.cartocdn.com."));
    EXPECT_EQ(service<TileSource>()->lightUrlTemplate, tiles->lightUrlTemplate);

    // The loopback server named in the settings: the map tile draws its tiles.
    LoopbackTileServer server;
    typeServer(edit, server.serverAddress());
    ASSERT_TRUE(waitUntil([&] {
        return service<TileSource>()->lightUrlTemplate.startsWith(server.serverAddress());
    }));
    EXPECT_EQ(service<TileSource>()->attributionText, QStringLiteral("OpenStreetMap contributors"));
    showRunningDashboard();
    if (HasFatalFailure())
        return;
    // The tile's map opens in its dark style.
    EXPECT_TRUE(waitUntil(
        [&] {
            return !server.requestedTiles(QStringLiteral("dark")).empty()
                || !server.requestedTiles(QStringLiteral("light")).empty();
        },
        20000))
        << "the map asks the named server for its tiles";
    settle();
    saveGrab(window(), QStringLiteral("home_map_tiles_loopback"));

    // Cleared: no tiles, and it stays so after a restart.
    edit = openServerField();
    ASSERT_NE(edit, nullptr);
    typeServer(edit, QString());
    ASSERT_TRUE(waitUntil([&] { return service<TileSource>()->isOffline(); }));
    ASSERT_NE(restartApp({.publicMapTiles = true}), nullptr);
    EXPECT_TRUE(service<TileSource>()->isOffline());
    edit = openServerField();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QString());
    // "Use the public basemap service" puts the default back in the field.
    click(visibleWidget(QStringLiteral("advanced_map_tile_default")));
    EXPECT_EQ(edit->text(), QStringLiteral("https://{s}.basemaps.cartocdn.com"));
}

TEST_F(MapTilesComposition, quitting_while_the_tile_server_never_answers_ends_at_once)
{
    // A server that takes the connection and never answers holds every tile fetch; the end of
    // the program waits for the running work, so it must end those fetches instead of waiting.
    // Each quit in a process started for it: the end of the application object, which a process
    // meets only once, is part of the quit.
    enum class Way { quitItem, restoreEnd };
    const struct
    {
        const char *name;
        Way way;
    } quits[] = {
        // The window closes first, and its maps with it.
        {"the quit item", Way::quitItem},
        // The restore's "Close App" ends the loop with the window still open: its maps, and
        // their fetches, are still there when the application object ends.
        {"the restore's Close App", Way::restoreEnd},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto &quit : quits) {
        SCOPED_TRACE(quit.name);
        EXPECT_EXIT(
            {
                const auto fail = [](const char *why) {
                    std::fprintf(stderr, "%s\n", why);
                    std::_Exit(1);
                };
                test::SilentServer silent;
                {
                    QSettingsPreferencesStore preferences(
                        homePath(QStringLiteral(".config/Velmora/Velmora.conf")));
                    if (preferences
                            .setString(QString::fromLatin1(kMapTileServerKey), silent.baseUrl())
                            .isFailure())
                        fail("the tile server was not set");
                }
                if (startApp() == nullptr
                    || !service<TileSource>()->lightUrlTemplate.startsWith(silent.baseUrl()))
                    fail("the program did not start with the silent tile server");
                showRunningDashboard();
                if (HasFailure())
                    fail("the running dashboard did not show");
                if (!waitUntil([&] { return silent.acceptedCount() > 0; }, 30000))
                    fail("the map never asked the server");
                if (quit.way == Way::quitItem) {
                    // The event loop ends, the window goes, the writes and the shared work are
                    // finished.
                    quitApp(Quit::controlQ);
                    if (HasFailure())
                        fail("the quit did not end the program's loop");
                } else {
                    showRestoreSuccessAndExit(window(), RestoreDialogServices {});
                    QPushButton *closeApp = nullptr;
                    if (!waitUntil([&] {
                            for (auto *button : window()->findChildren<QPushButton *>())
                                if (button->isVisible() && button->text() == "Close App")
                                    closeApp = button;
                            return closeApp != nullptr;
                        }))
                        fail("the restore's end showed no Close App");
                    closeApp->click();
                    QTimer backstop;
                    backstop.setSingleShot(true);
                    QObject::connect(&backstop, &QTimer::timeout,
                        [fail] { fail("Close App did not end the program's loop"); });
                    backstop.start(60000);
                    QCoreApplication::exec();
                    backstop.stop();
                    if (window() == nullptr || !window()->isVisible())
                        fail("the window was to stay open through the loop's end");
                    // What the program runs once its loop has returned.
                    shutdownVelmora(ServiceRegistry::instance(), BackgroundWork::instance());
                }
                // Then the application object's end, as when the program's main returns.
                QElapsedTimer ending;
                ending.start();
                qt_call_post_routines();
                // Every tile fetch has returned once the end is over: a fetch the quit did not
                // stop ends only at its 10 s connect or 15 s receive limit.
                TileLoader::tileWork().pool().waitForDone();
                const qint64 endedMs = ending.elapsed();
                std::printf("[ figure ] %s, the end with every tile fetch held: %lld ms\n",
                    quit.name, static_cast<long long>(endedMs));
                std::fflush(stdout);
                if (endedMs >= 5000)
                    fail("the end waited for the stuck fetches");
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(MapTilesComposition, a_ride_opens_whole_while_its_tiles_never_arrive)
{
    // A tile server that takes the connection and never answers, on the few shared workers of
    // a laptop's two cores: the page's own parts (the map's lines, the elevation profile, the
    // graph, the effort and efficiency sections) all land while every tile fetch still waits.
    test::SilentServer silent;
    {
        QSettingsPreferencesStore preferences(
            homePath(QStringLiteral(".config/Velmora/Velmora.conf")));
        ASSERT_TRUE(preferences.setString(QString::fromLatin1(kMapTileServerKey), silent.baseUrl())
                        .isSuccess());
    }
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(8), 0);
    struct Narrowed
    {
        QThreadPool &pool = BackgroundWork::instance().pool();
        const int threads = pool.maxThreadCount();
        Narrowed() { pool.setMaxThreadCount(2); }
        ~Narrowed() { pool.setMaxThreadCount(threads); }
    } narrowed;
    auto ride = service<VelmoraDatabase>()->select(
        QStringLiteral("SELECT id FROM training_sessions WHERE type = 'cycling' "
                       "ORDER BY start_time DESC LIMIT 1"));
    ASSERT_TRUE(ride.isSuccess() && !ride.value().isEmpty()) << "the reference rides imported";
    auto opener = service<SessionDetailsOpener>();
    ASSERT_TRUE(opener && opener->open);
    opener->open(ride.value().front().value(u"id").toString());
    TrainingSessionDetails *details = nullptr;
    SlippyMapWidget *map = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            details = window()->findChild<TrainingSessionDetails *>();
            map = details ? details->findChild<SlippyMapWidget *>() : nullptr;
            return map && silent.acceptedCount() > 0;
        },
        30000))
        << "the ride's map never asked the server for its tiles";
    // A fetch ends by itself only at its time limit: the page is whole before that.
    EXPECT_TRUE(waitUntil(
        [&] { return !details->isLoadingParts() || map->tileLoader()->failedCount() > 0; }, 30000));
    EXPECT_FALSE(details->isLoadingParts()) << "a part of the page waited behind the tiles";
    EXPECT_EQ(map->tileLoader()->failedCount(), 0);
    EXPECT_GT(map->tileLoader()->inFlightCount(), 0);
    EXPECT_TRUE(map->isLineLayerCurrent());
    EXPECT_NE(details->findChild<TrainingSessionMap *>(), nullptr);
}

} // namespace
} // namespace velmora::test
