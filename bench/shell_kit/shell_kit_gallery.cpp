// Writes PNGs of the main frame with floating windows, in both themes at 849, 850 and 1440 px.
#include "kit/shell_kit/navigation/navigation_pages.h"
#include "kit/shell_kit/navigation/navigation_texts.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/dashboard/lanes/lane_dashboard_view.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "shell/navigation/base_navigation.h"
#include "shell/navigation/main_navigation_controller.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds a small two-row form as window content. It has no parent; main passes it straight to
// openInDetailView.
QWidget *detail(const QString &name)
{
    auto *content = new QWidget;
    auto *form = new QFormLayout(content);
    form->addRow(QStringLiteral("Name"), new QLineEdit(name));
    form->addRow(QStringLiteral("Notes"), new QLineEdit(QStringLiteral("Easy spin")));
    return content;
}

// Six sample widgets spread over three lanes, with x as the lane. Each spec is parsed from a map
// that names only its view, then copied with its id and place.
std::vector<velmora::VelmoraWidgetSpecV2> laneWidgets()
{
    using namespace velmora;
    // Resting HR and HRV share x = 0 and y = 1 and differ only in z. Their widths of 2 add up to
    // the 4 of the chart above them.
    struct Place
    {
        const char *id, *view;
        int x, y, z, width;
    } places[] = {{"Weekly load", "chart", 0, 0, 0, 4}, {"Resting HR", "statCard", 0, 1, 0, 2},
        {"HRV", "statCard", 0, 1, 1, 2}, {"Sessions", "table", 1, 0, 0, 4},
        {"Sleep score", "statCard", 1, 1, 0, 2}, {"Notes", "note", 2, 0, 0, 4}};
    std::vector<VelmoraWidgetSpecV2> out;
    for (const auto &p : places) {
        WidgetLayout layout;
        layout.x = p.x;
        layout.y = p.y;
        layout.z = p.z;
        layout.width = p.width;
        // value() relies on the parse succeeding, so each view name in the table must be one that
        // fromMap accepts.
        out.push_back(VelmoraWidgetSpecV2::fromMap(
            {{QStringLiteral("presentation"),
                ValueMap {{QStringLiteral("view"), QString::fromUtf8(p.view)}}}})
                          .value()
                          .copyWith({.id = QString::fromUtf8(p.id), .layout = layout}));
    }
    return out;
}

// Writes the lane dashboard in 2 themes × 3 widths × 2 modes, twelve pictures, each from a new
// window. The folder must already exist; main creates it before calling.
void grabLanes(const QString &out)
{
    using namespace velmora;
    for (const bool dark : {false, true}) {
        applyApplicationTheme(dark);
        for (const int width : {600, 850, 1440}) {
            for (const bool editing : {false, true}) {
                QWidget window;
                window.setObjectName(QStringLiteral("VelmoraPage"));
                // Has the bare window draw its background through the style, so a style sheet can
                // colour it.
                window.setAttribute(Qt::WA_StyledBackground);
                auto *layout = new QVBoxLayout(&window);
                layout->setContentsMargins(0, 0, 0, 0);
                LaneDashboardBuilders builders;
                // Each card shows its id as text, which makes it possible to tell from the picture
                // where each widget landed.
                builders.widgetBuilder = [](QWidget *parent, const VelmoraWidgetSpecV2 &doc) {
                    auto *card = new QLabel(doc.id(), parent);
                    card->setAlignment(Qt::AlignCenter);
                    card->setStyleSheet(QStringLiteral(
                        "QLabel { border: 1px solid palette(mid); border-radius: 8px; }"));
                    return card;
                };
                auto *view = new LaneDashboardView(builders, {}, &window);
                layout->addWidget(view);
                view->setDashboard(laneWidgets(), {}, {{2, {1}}});
                view->setEditing(editing);
                window.resize(width, 900);
                window.show();
                QApplication::processEvents();
                // Rebuilds once the window has its real size; the events handled next lay out the
                // new cards before the grab.
                view->rebuildNow();
                QApplication::processEvents();
                // For example lanes_600_dark_edit.png.
                window.grab().save(
                    QStringLiteral("%1/lanes_%2_%3_%4.png")
                        .arg(out)
                        .arg(width)
                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                        .arg(editing ? QStringLiteral("edit") : QStringLiteral("view")));
            }
        }
    }
}

} // namespace

// Writes twelve pictures of the frame, 2 themes × 3 widths × 2 scenes, and then the lane
// dashboards into the same folder. The prefixes frame_ and lanes_ keep the two sets apart.
int main(int argc, char **argv)
{
    using namespace velmora;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    loadUiFonts();
    for (const bool dark : {false, true}) {
        applyApplicationTheme(dark);
        // 849 and 850 are one pixel apart, so a layout that switches between them shows up as a
        // difference between two neighbouring pictures.
        for (const int width : {849, 850, 1440}) {
            for (const int scene : {0, 1}) {
                QWidget window;
                window.setObjectName(QStringLiteral("VelmoraRoot"));
                auto *layout = new QVBoxLayout(&window);
                layout->setContentsMargins(0, 0, 0, 0);
                UiLanguage language;
                // Held here as well as passed to the frame, because the scene is set up by calling
                // it directly.
                auto windows = std::make_shared<VelmoraWindowManagerController>();
                auto *frame = new BaseNavigation(std::make_shared<MainNavigationController>(),
                    std::make_shared<NavigationPages>(), &language, &window, windows);
                layout->addWidget(frame);
                window.resize(width, 900);
                window.show();
                QApplication::processEvents();
                // The windows are opened only after the frame has been shown and sized, so they
                // are placed in an area with its final width.
                windows->onStart();
                windows->openInDetailView(
                    detail(QStringLiteral("Morning ride")), QStringLiteral("Ride"));
                // Scene 0 stops at one window. Scene 1 opens two more, then hides one and moves
                // the focus by id, so a single picture covers several window states.
                if (scene == 1) {
                    windows->openInDetailView(
                        detail(QStringLiteral("Night")), QStringLiteral("Sleep"));
                    windows->openInDetailView(
                        detail(QStringLiteral("Second ride")), QStringLiteral("Ride"));
                    windows->hideDetailViewWindow(1);
                    windows->focusWindow(QStringLiteral("window_0"));
                }
                QApplication::processEvents();
                // Keeps the event loop running for 700 ms, so that transitions started by opening,
                // hiding and focusing can move on before the grab.
                QTest::qWait(700);
                const QString name
                    = QStringLiteral("%1/frame_%2_%3_%4.png")
                          .arg(out)
                          .arg(width)
                          .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                          .arg(scene == 0 ? QStringLiteral("one") : QStringLiteral("three"));
                window.grab().save(name);
            }
        }
    }
    // Runs last and sets the theme itself, so it does not depend on the one the loop above left
    // active.
    grabLanes(out);
    return 0;
}
