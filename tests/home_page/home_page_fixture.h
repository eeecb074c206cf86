/*
 * Sets up the store, controller and window that the home page tests share. SetUp() writes three
 * dashboards to a temporary folder and waits until the controller has loaded them; open() then
 * builds the window, and helpers such as overlay(), switchTo() and grab() need that window. The
 * controller works through FlakyRepository, which can fail saves or hold back loads, while the
 * registry and the checks on stored data use the file store below it directly. Work runs partly in
 * the background, so the helpers wait for a state instead of assuming it.
 */
#pragma once

#include "home_test_support.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/registry/service_registry.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"
#include "features/dashboards/home/home_page_controller.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "models/widget_models/uuid_text.h"
#include "support/gate.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "views/home/dashboard_grid/dashboard_grid.h"
#include "views/home/home_page.h"
#include "views/home/home_top_actions.h"

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>

#include <atomic>
#include <cstdlib>

namespace velmora::test {

/// The file store, with saves that can be made to fail.
class FlakyRepository final : public AbstractDashboardRepository
{
public:
    explicit FlakyRepository(std::shared_ptr<NativeDashboardRepository> inner)
        : m_inner(std::move(inner))
    {
    }
    // Does not wait at the gate; only tryLoadDashboards() can be held back.
    std::vector<Dashboard> loadDashboards() override { return m_inner->loadDashboards(); }
    Result<std::vector<Dashboard>> tryLoadDashboards() override
    {
        loads.wait();
        return m_inner->tryLoadDashboards();
    }
    VoidResult saveSingleDashboard(const Dashboard &d) override
    {
        // Fails before the inner store is touched, so the file on disk keeps its last good
        // content.
        if (failSaves)
            return Failure(QStringLiteral("disk full"), FailureKind::io);
        return m_inner->saveSingleDashboard(d);
    }
    bool deleteDashboard(const QString &id) override { return m_inner->deleteDashboard(id); }

    // Atomic, so a test can switch it while a save reads it on another thread.
    std::atomic<bool> failSaves {false};
    /// Reads of the dashboards wait at it while it is shut.
    Gate loads {true};

private:
    std::shared_ptr<NativeDashboardRepository> m_inner;
};

/// A settings folder with the premade running dashboard (grid), the cycling one as lanes and
/// an empty one; a window with the top actions over the page.
class HomePageTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        loadUiFonts();
        registry.clear();
        native = std::make_shared<NativeDashboardRepository>(path(), log);
        repository = std::make_shared<FlakyRepository>(native);
        // The registry holds the plain store. Code that takes the repository from here is not
        // affected by failSaves or by the gate.
        registry.put<AbstractDashboardRepository>(native);
        const auto premade = getPremadeDashboards(QStringLiteral("polar"), QStringLiteral("oura"));
        running = Dashboard(
            QStringLiteral("Running"), newUuidV4(), DashboardLayoutType::grid, premade[0].second);
        // Saved through the plain store, before the controller exists, so its first load already
        // finds the dashboards.
        EXPECT_TRUE(native->saveSingleDashboard(running));
        EXPECT_TRUE(native->saveSingleDashboard(Dashboard(QStringLiteral("Cycling lanes"),
            newUuidV4(), DashboardLayoutType::lane, premade[1].second)));
        EXPECT_TRUE(native->saveSingleDashboard(
            Dashboard(QStringLiteral("Empty"), newUuidV4(), DashboardLayoutType::grid, {})));
        HomePageServices services {repository,
            std::make_shared<SyncDashboardsUseCase>(repository, log),
            std::make_shared<SaveDashboardUseCase>(repository, log),
            std::make_shared<UpdateDashboardUseCase>(repository, log),
            std::make_shared<DeleteDashboardUseCase>(repository, log), nullptr};
        controller = std::make_unique<HomePageController>(services, registry, &work, log);
        bool done = false;
        controller->initialize([&] { done = true; });
        // Initialisation reports back through the callback, so events have to run until it does;
        // tests start with the dashboards loaded.
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
    void TearDown() override
    {
        // The page and the top actions refer to the controller, so the window goes first. The
        // controller follows, and the background work is drained while the stores and the log
        // still exist.
        window.reset();
        QApplication::processEvents();
        controller.reset();
        work.drain();
        registry.clear();
        // Puts back the dark theme, which is also the default of open(), so a light test does not
        // affect the next one.
        applyApplicationTheme(true);
    }

    void open(int width, bool dark = true, int height = 800)
    {
        applyApplicationTheme(dark);
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("VelmoraPage"));
        window->setAttribute(Qt::WA_StyledBackground);
        window->resize(width, height);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *bar = new QWidget(window.get());
        bar->setObjectName(QStringLiteral("top_bar_stand_in"));
        auto *barRow = new QVBoxLayout(bar);
        barRow->setContentsMargins(12, 8, 12, 8);
        // The handlers get the window as their parent, so the dialogs they open are found below it
        // by overlay() and findChild.
        actions = new HomePageTopActions(*controller,
            HomePage::topActionHandlers(
                HomePageViewServices::fromRegistry(registry), *controller, window.get()),
            bar);
        barRow->addWidget(actions);
        column->addWidget(bar);
        page
            = new HomePage(HomePageViewServices::fromRegistry(registry), *controller, window.get());
        column->addWidget(page, 1);
        toaster = std::make_shared<VelmoraToaster>();
        installToaster(window.get(), toaster);
        window->show();
        settle();
    }

    void switchTo(const QString &name)
    {
        controller->switchToDashboard(name);
        // The name alone is not enough, as the dashboard may still be loading when it is already
        // selected. ASSERT leaves only this helper, so a timeout fails the test but the caller
        // goes on.
        ASSERT_TRUE(waitUntil([&] {
            return controller->selectedDashboardName() == name && !controller->isLoading();
        }));
        settle();
        waitForTiles();
    }

    /// The grid makes its tiles over a few turns after it places them.
    void waitForTiles() const
    {
        // No grid at all counts as ready, since there are then no tiles to wait for.
        ASSERT_TRUE(waitUntil([&] { return !page->grid() || !page->grid()->isBuilding(); }));
        settle();
    }

    static void settle()
    {
        // processEvents() does not carry out deleteLater() when no event loop is running, so those
        // deletions are sent by hand. Several rounds are made because handling one event can post
        // others.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    /// Saves a grab when HOME_PAGE_PNG_DIR names a folder.
    void grab(const QString &name) const
    {
        const QByteArray dir = qgetenv("HOME_PAGE_PNG_DIR");
        // Without the variable this returns at once, so ordinary runs neither write files nor wait
        // for tiles here.
        if (dir.isEmpty() || !window)
            return;
        QDir().mkpath(QString::fromUtf8(dir));
        waitForTiles();
        window->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }

    ModalOverlay *overlay() const
    {
        // A closed overlay can remain a child until it is deleted, so hidden and closed ones are
        // skipped. Null means that no dialog is open.
        for (ModalOverlay *o : window->findChildren<ModalOverlay *>())
            if (o->isVisible() && !o->isClosed())
                return o;
        return nullptr;
    }

    std::optional<VelmoraWidgetSpecV2> storedWidget(const QString &dashboard, const QString &id)
    {
        // Reads from the store and not from the controller, so it shows what was really saved. An
        // unknown dashboard and an unknown widget both give nullopt.
        const auto d = native->getDashboardByName(dashboard);
        if (!d)
            return std::nullopt;
        for (const auto &w : d->widgets())
            if (w.id() == id)
                return w;
        return std::nullopt;
    }

    ServiceRegistry registry;
    // Declared before the controller, which keeps a pointer to it, so it is destroyed after the
    // controller.
    BackgroundWork work;
    RecordingLogger log;
    std::shared_ptr<NativeDashboardRepository> native;
    std::shared_ptr<FlakyRepository> repository;
    // Only a placeholder until SetUp() fills it with the saved dashboard. It is a copy, so later
    // edits in the store do not show here.
    Dashboard running {QString(), QString(), DashboardLayoutType::grid, {}};
    std::unique_ptr<HomePageController> controller;
    std::unique_ptr<QWidget> window;
    // Owned by the window through Qt's parent links. Both pointers are null before open() and must
    // not be used once the window is gone.
    HomePageTopActions *actions = nullptr;
    HomePage *page = nullptr;
    std::shared_ptr<VelmoraToaster> toaster;
};

} // namespace velmora::test
