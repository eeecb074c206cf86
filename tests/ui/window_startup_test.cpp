#include "core/foundation/common/storage/in_memory_stores.h"
#include "kit/shell_kit/navigation/placeholder_page.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/velmora_theme_notifier.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "shell/navigation/desktop_sidebar_navigation.h"
#include "shell/navigation/lazy_indexed_stack.h"
#include "window_fixture.h"

#include <QLabel>
#include <QTimer>

#include <functional>

namespace velmora::test {
namespace {

/// Hands every event of one object to a function.
class EventRecorder : public QObject
{
public:
    EventRecorder(QObject *watched, std::function<void(QEvent *)> record)
        : m_record(std::move(record))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_record(event);
        return false;
    }

private:
    std::function<void(QEvent *)> m_record;
};

TEST_F(WindowTest, start_up_shows_the_loading_placeholder_then_the_main_navigation)
{
    app = std::make_unique<VelmoraApp>(steps, ServiceRegistry::instance());
    app->resize(1200, 800);
    app->show();
    ASSERT_FALSE(app->isInitialized());
    auto *text = app->loadingPlaceholder()->findChild<QLabel *>("loading_text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Syncing your data...");
    EXPECT_TRUE(app->loadingPlaceholder()->isVisible());
    EXPECT_EQ(app->navigation(), nullptr);

    // The frame is built over turns after the registrations: every paint of the window on
    // the way shows the placeholder or the whole frame, never the empty themed content.
    int paintsWithNeither = 0;
    int painted = 0;
    EventRecorder paints(app.get(), [&](QEvent *event) {
        if (event->type() != QEvent::Paint)
            return;
        ++painted;
        if (!app->loadingPlaceholder()->isVisible()
            && !(app->navigation() && app->navigation()->isVisible()))
            ++paintsWithNeither;
    });
    QSignalSpy ready(app.get(), &VelmoraApp::initialized);
    ASSERT_TRUE(ready.wait(20000));
    ASSERT_NE(frame(), nullptr);
    EXPECT_TRUE(frame()->isVisible());
    // Up to a paint asked for after the end: every paint on the way has been seen.
    const int before = painted;
    app->update();
    ASSERT_TRUE(waitUntil([&] { return painted > before; }));
    EXPECT_EQ(paintsWithNeither, 0);
    EXPECT_FALSE(app->loadingPlaceholder()->isVisible());
    EXPECT_TRUE(app->initializationData().failedSteps.isEmpty());
    // The home page is a labelled placeholder inside the real page stack.
    auto *home = qobject_cast<PlaceholderPage *>(frame()->pageStack()->page(0));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->titleText(), "Home");
    EXPECT_TRUE(ServiceRegistry::instance().isRegistered<MainNavigationController>());
}

TEST_F(WindowTest, start_up_makes_the_frame_its_sidebar_and_its_page_in_turns_of_their_own)
{
    app = std::make_unique<VelmoraApp>(steps, ServiceRegistry::instance());
    app->resize(1200, 800);
    app->show();
    // What the frame held at each turn of the event loop until the window is initialised.
    bool frameAlone = false, sidebarWithoutPage = false, shownUnfinished = false;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        BaseNavigation *navigation = frame();
        if (!navigation)
            return;
        const bool page = navigation->pageStack() && navigation->pageStack()->page(0);
        frameAlone |= !navigation->sidebar();
        sidebarWithoutPage |= navigation->sidebar() && !page;
        shownUnfinished |= navigation->isVisible() && !page;
    });
    turns.start();
    QSignalSpy ready(app.get(), &VelmoraApp::initialized);
    ASSERT_TRUE(ready.wait(20000));
    turns.stop();
    EXPECT_TRUE(frameAlone);
    EXPECT_TRUE(sidebarWithoutPage);
    EXPECT_FALSE(shownUnfinished);
    // Made in parts, the frame ends as one made at once: the sidebar in its row before the
    // pages, selecting the page it shows.
    ASSERT_NE(frame()->sidebar(), nullptr);
    EXPECT_TRUE(frame()->sidebar()->isVisible());
    EXPECT_NE(qobject_cast<PlaceholderPage *>(frame()->pageStack()->page(0)), nullptr);
    EXPECT_LT(frame()->sidebar()->geometry().right(), frame()->pageStack()->geometry().left());
}

TEST_F(WindowTest, failing_steps_fall_back_one_by_one_and_the_window_still_opens)
{
    auto prefs = std::make_shared<InMemoryPreferencesStore>();
    (void)prefs->setString("velmora_themes",
        R"([{"id":"mine","name":"Mine","metricColors":{},"isActive":true,"premadeThemeType":null,"dateFormat":"dd.MM.yyyy"}])");
    ServiceRegistry::instance().put<PreferencesStore>(prefs);
    steps->throwIn = {"database", "settings", "assistantTools", "authentication"};
    start();
    ASSERT_NE(frame(), nullptr) << "the main navigation opens despite the failures";
    const auto &data = app->initializationData();
    EXPECT_EQ(data.failedSteps,
        (QStringList {"database", "settings", "authentication", "assistantTools"}));
    // A failure after the themes were loaded keeps them: the user's theme stays active.
    ASSERT_TRUE(data.themeHolder->activeTheme().has_value());
    EXPECT_EQ(VelmoraThemeProvider::dateFormatOf(frame()), "dd.MM.yyyy");
    // One default settings holder, provided only because loading failed.
    EXPECT_EQ(steps->defaultSettingsProvided, 1);
    EXPECT_FALSE(data.authenticationAvailable);
}

TEST_F(WindowTest, loaded_settings_are_never_doubled_by_a_default_holder)
{
    steps->throwIn = {"assistantTools", "locale"};
    start();
    EXPECT_EQ(steps->defaultSettingsProvided, 0);
    EXPECT_EQ(app->initializationData().failedSteps, (QStringList {"assistantTools", "locale"}));
}

TEST_F(WindowTest, missing_authentication_shows_the_error_toast)
{
    steps->throwIn = {"authentication"};
    app = std::make_unique<VelmoraApp>(steps, ServiceRegistry::instance());
    QSignalSpy snackbar(app->toaster().get(), &VelmoraToaster::toastChanged);
    app->show();
    ASSERT_TRUE(snackbar.wait(20000));
    EXPECT_EQ(app->toaster()->type(), SnackbarType::error);
    EXPECT_EQ(app->toaster()->title(), "Authentication Error");
    EXPECT_EQ(
        app->toaster()->message(), "Failed to check sign-in state. Running in local-only mode.");
}

} // namespace
} // namespace velmora::test
