// Opening a detail window over two others: the record, the re-tiling of the three visible
// windows and the layer building the new window's view. Aim: under 16 ms.
// Building a lane dashboard of 40 widgets in three lanes, with edit controls. Aim: under 100 ms.
#include "kit/shell_kit/tabs/window_tab_bar_widget.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/shell_kit/window/velmora_window_manager_widget.h"
#include "kit/ui_kit/dashboard/lanes/lane_dashboard_view.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

// A detail view of a modest size: a title and a form of a dozen fields.
QWidget *detailContent()
{
    // Created without a parent; the benchmarks pass it straight to openInDetailView.
    auto *content = new QWidget;
    auto *form = new QFormLayout(content);
    for (int i = 0; i < 12; ++i)
        form->addRow(QStringLiteral("Field %1").arg(i), new QLineEdit(QStringLiteral("value")));
    return content;
}

// Two windows are opened before the loop and each pass opens a third and closes it again, so every
// pass starts from the same two and measures the same step.
void BM_OpenDetailWindowAndRetileThree(benchmark::State &state)
{
    QWidget host;
    host.resize(1440, 900);
    auto controller = std::make_shared<VelmoraWindowManagerController>();
    // The scaffold is the page behind the windows: a tab bar on top and a label that takes the
    // remaining height through its stretch of 1.
    auto *scaffold = new QWidget;
    auto *column = new QVBoxLayout(scaffold);
    column->addWidget(new WindowTabBarWidget(controller, scaffold));
    column->addWidget(new QLabel(QStringLiteral("page")), 1);
    auto *layer = new VelmoraWindowManagerWidget(scaffold, controller, &host);
    auto *outer = new QVBoxLayout(&host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(layer);
    controller->setNavigationContext(&host);
    host.show();
    controller->openInDetailView(detailContent(), QStringLiteral("Ride"));
    controller->openInDetailView(detailContent(), QStringLiteral("Sleep"));
    // Lays out and paints the host and the first two windows, so that their cost stays out of the
    // first pass.
    QApplication::processEvents();
    for (auto _ : state) {
        controller->openInDetailView(detailContent(), QStringLiteral("Ride"));
        // The frame that shows it: layout and paint of the window.
        QApplication::processEvents();
        // Closing is left out of the measurement; it only restores the starting state.
        state.PauseTiming();
        controller->closeTopDetailView();
        QApplication::processEvents();
        // processEvents() does not deliver deferred deletions, and no event loop runs between
        // passes. Without this call, objects released with deleteLater() would pile up and weigh
        // on later passes.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDetailWindowAndRetileThree)->Unit(benchmark::kMillisecond);

// The same without the frame that paints it: the record, the tiling and the views alone.
void BM_OpenDetailWindowWithoutPaint(benchmark::State &state)
{
    QWidget host;
    host.resize(1440, 900);
    auto controller = std::make_shared<VelmoraWindowManagerController>();
    // A bare label serves as the page here, with no tab bar.
    auto *layer
        = new VelmoraWindowManagerWidget(new QLabel(QStringLiteral("page")), controller, &host);
    auto *outer = new QVBoxLayout(&host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(layer);
    controller->setNavigationContext(&host);
    host.show();
    controller->openInDetailView(detailContent(), QStringLiteral("Ride"));
    controller->openInDetailView(detailContent(), QStringLiteral("Sleep"));
    QApplication::processEvents();
    for (auto _ : state) {
        controller->openInDetailView(detailContent(), QStringLiteral("Ride"));
        // The clock stops before any events are handled, so layout and paint requests that the
        // opening has posted are not counted.
        state.PauseTiming();
        controller->closeTopDetailView();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDetailWindowWithoutPaint)->Unit(benchmark::kMillisecond);

// Times a full rebuild of the dashboard from the same 40 specs. The benchmark argument turns
// editing on (1) or off (0), so the difference between the two runs is the cost of the edit
// controls.
void BM_BuildFortyWidgetLaneDashboard(benchmark::State &state)
{
    QWidget host;
    host.resize(1440, 900);
    LaneDashboardBuilders builders;
    // Plain labels keep the content cheap, so the time goes mainly to the dashboard's own work.
    builders.widgetBuilder = [](QWidget *parent, const VelmoraWidgetSpecV2 &doc) {
        return new QLabel(doc.id(), parent);
    };
    LaneDashboardActions actions;
    auto *view = new LaneDashboardView(builders, actions, &host);
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(view);
    host.show();
    std::vector<VelmoraWidgetSpecV2> widgets;
    // One parsed spec serves as the template; the copies differ only in id and layout.
    const auto base = VelmoraWidgetSpecV2::fromMap(
        {{QStringLiteral("presentation"),
            ValueMap {{QStringLiteral("view"), QStringLiteral("statCard")}}}})
                          .value();
    for (int i = 0; i < 40; ++i) {
        // Since i / 3 equals 4 * z + y, no two widgets share a place. For example, i = 17 gives x
        // = 2, y = 1, z = 1, and the last, i = 39, gives x = 0, y = 1, z = 3.
        WidgetLayout place;
        place.x = i % 3;
        place.y = (i / 3) % 4;
        place.z = i / 12;
        place.width = i % 2 == 0 ? 2 : 4;
        widgets.push_back(base.copyWith({.id = QStringLiteral("w%1").arg(i), .layout = place}));
    }
    view->setEditing(state.range(0) != 0);
    for (auto _ : state) {
        view->setDashboard(widgets);
        // Asks for the rebuild explicitly, so that it falls inside the timed part.
        view->rebuildNow();
        QApplication::processEvents();
        state.PauseTiming();
        // Frees what the rebuild has replaced, with the clock stopped.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildFortyWidgetLaneDashboard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// QApplication comes first because the fonts, the theme and the widgets in the benchmarks depend
// on it; it also takes Qt's own options out of argv before the benchmark library reads the rest.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velmora::loadUiFonts();
    velmora::applyApplicationTheme(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
