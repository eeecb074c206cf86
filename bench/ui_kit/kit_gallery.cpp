// Writes PNGs of the kit page in both themes at both sides of the 600 px limit, for review.
#include "kit_page.h"

#include "kit/components/notifications/floating_notifications.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QVBoxLayout>

// The optional first argument is the output folder, otherwise the current one. Four files result,
// from kit_light_599.png to kit_dark_600.png.
int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    velmora::loadUiFonts();
    for (const bool dark : {false, true}) {
        // Set before the widgets are built, so each window is created under the theme it is saved
        // in.
        velmora::applyApplicationTheme(dark);
        for (const int width : {599, 600}) {
            // A new window for each picture, so no notice or layout state carries over from the
            // last one.
            QWidget window;
            window.setObjectName(QStringLiteral("VelmoraRoot"));
            auto *layout = new QVBoxLayout(&window);
            // Without margins the content gets the full 599 or 600 pixels.
            layout->setContentsMargins(0, 0, 0, 0);
            auto notices = std::make_shared<velmora::NotificationController>();
            QWidget *page = velmora::buildKitScrollPage(1);
            layout->addWidget(new velmora::FloatingNotifications(notices, page));
            auto toaster = std::make_shared<velmora::VelmoraToaster>();
            velmora::installToaster(&window, toaster);
            window.resize(width, 900);
            window.show();
            // Lets the window be shown and laid out before the notices are placed on it.
            QApplication::processEvents();
            velmora::showVelmoraErrorSnackbar(
                page, QStringLiteral("Import"), QStringLiteral("The file could not be read."));
            notices->show({{QStringLiteral("Update Now"), {}}, {QStringLiteral("Later"), {}}},
                QStringLiteral("A new version (2.0) is available."));
            // Handling the first batch of events can post more, so a second pass runs before the
            // grab.
            QApplication::processEvents();
            QApplication::processEvents();
            window.grab().save(
                QStringLiteral("%1/kit_%2_%3.png")
                    .arg(out, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                    .arg(width));
        }
    }
    return 0;
}
