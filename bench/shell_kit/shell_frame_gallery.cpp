// Writes PNGs of the main frame's top bar and sidebar: both themes, 860 and 1440 px, the sidebar
// collapsed and expanded, with a sync running and its panel open.
#include "core/foundation/types/integrations.h"
#include "features/integrations/sync_loading_controller.h"
#include "kit/shell_frame/top_bar/desktop_window_top_bar.h"
#include "kit/shell_frame/top_bar/desktop_window_top_bar_sync_status.h"
#include "kit/shell_kit/navigation/navigation_pages.h"
#include "kit/shell_kit/navigation/navigation_texts.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "shell/navigation/base_navigation.h"
#include "shell/navigation/desktop_sidebar_navigation.h"
#include "shell/navigation/main_navigation_controller.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QTest>
#include <QVBoxLayout>

// Runs 2 themes × 2 widths × 2 sidebar states, which gives eight pictures. Each has its own
// window, navigation controller and sync controller, so neither an expanded sidebar nor a running
// sync carries over to the next.
int main(int argc, char **argv)
{
    using namespace velmora;
    // Must precede QApplication, which chooses the platform plugin in its constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Creates missing parent folders as well; saving a picture does not create its folder.
    QDir().mkpath(out);
    loadUiFonts();
    for (const bool dark : {false, true}) {
        // The controller handed to the top bar and the application-wide theme are set from the
        // same flag, so the two agree.
        auto theme = std::make_shared<ThemeController>();
        theme->setDarkMode(dark);
        applyApplicationTheme(dark);
        for (const int width : {860, 1440}) {
            for (const bool expanded : {false, true}) {
                QWidget window;
                window.setObjectName(QStringLiteral("VelmoraRoot"));
                auto *layout = new QVBoxLayout(&window);
                layout->setContentsMargins(0, 0, 0, 0);
                UiLanguage language;
                auto sync = std::make_shared<SyncLoadingController>();
                auto services = std::make_shared<DesktopWindowTopBarServices>();
                services->theme = theme;
                services->sync = sync;
                auto controller = std::make_shared<MainNavigationController>();
                auto *frame = new BaseNavigation(controller, std::make_shared<NavigationPages>(),
                    &language, &window, {}, services);
                layout->addWidget(frame);
                window.resize(width, 900);
                window.show();
                QApplication::processEvents();
                // Toggling only on a mismatch gives the wanted state whichever state the
                // controller starts in.
                if (controller->isNavigationExpanded() != expanded)
                    controller->toggleNavigationExpanded();
                controller->handleScreenChanged(8);
                // Waits with the event loop running, so that timed changes begun by the toggle can
                // proceed before the picture is taken.
                QTest::qWait(400);
                sync->startSync(GarminIntegration());
                // One data type stays in progress and the other is completed, so the sync status
                // has both cases to show.
                sync->updateSyncProgress(QStringLiteral("garmin"), DomainType::training, 3,
                    SyncDataTypeStatus::inProgress, 10);
                sync->updateSyncProgress(
                    QStringLiteral("garmin"), DomainType::sleep, 12, SyncDataTypeStatus::completed);
                // Lets the frame react to the sync before the indicator is looked up and its
                // position mapped.
                QApplication::processEvents();
                QWidget *indicator = frame->topBar()->syncStatus();
                QEnterEvent enter(
                    QPointF(2, 2), QPointF(2, 2), indicator->mapToGlobal(QPointF(2, 2)));
                // Sent directly because no real pointer enters the widget on the offscreen
                // platform; this stands in for the hover that opens the panel.
                QCoreApplication::sendEvent(indicator, &enter);
                QTest::qWait(50);
                // For example shell_frame_860_dark_collapsed.png. The name holds all three loop
                // values, so no picture overwrites another.
                window.grab().save(
                    QStringLiteral("%1/shell_frame_%2_%3_%4.png")
                        .arg(out)
                        .arg(width)
                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                        .arg(expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed")));
            }
        }
    }
    return 0;
}
