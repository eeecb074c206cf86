#include "common/background_work.h"
#include "core/registry/service_registry.h"
#include "features/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboard/screens/templates/premade_dashboards.h"
#include "features/home/home_page_controller.h"
#include "features/home/views/dashboard_grid/dashboard_grid.h"
#include "features/home/views/dashboard_grid/draggable_dashboard_grid.h"
#include "features/home/views/home_page.h"
#include "ui_library/common/models/uuid_text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

/// Twenty widgets: the running and cycling premade dashboards with two more from the sleep one.
std::vector<VelmoraWidgetSpecV2> twentyWidgets()
{
    const auto premade = getPremadeDashboards(QStringLiteral("polar"), QStringLiteral("oura"));
    std::vector<VelmoraWidgetSpecV2> widgets = premade[0].second;
    widgets.insert(widgets.end(), premade[1].second.begin(), premade[1].second.end());
    widgets.insert(widgets.end(), premade[2].second.begin(), premade[2].second.begin() + 2);
    int64_t y = 0;
    for (auto &w : widgets) {
        w = w.copyWithLayout({.y = y});
        y += w.layout().height;
    }
    return widgets;
}

struct Bench
{
    QTemporaryDir dir;
    ServiceRegistry registry;
    BackgroundWork work;
    std::unique_ptr<HomePageController> controller;
    std::unique_ptr<QWidget> window;
    HomePage *page = nullptr;

    Bench()
    {
        auto native = std::make_shared<NativeDashboardRepository>(dir.path());
        (void)native->saveSingleDashboard(Dashboard(
            QStringLiteral("Twenty"), newUuidV4(), DashboardLayoutType::grid, twentyWidgets()));
        (void)native->saveSingleDashboard(
            Dashboard(QStringLiteral("Empty"), newUuidV4(), DashboardLayoutType::grid, {}));
        HomePageServices services {native, std::make_shared<SyncDashboardsUseCase>(native),
            std::make_shared<SaveDashboardUseCase>(native),
            std::make_shared<UpdateDashboardUseCase>(native),
            std::make_shared<DeleteDashboardUseCase>(native)};
        controller = std::make_unique<HomePageController>(services, registry, &work);
        bool done = false;
        controller->initialize([&] { done = true; });
        while (!done)
            QTest::qWait(1);
        window = std::make_unique<QWidget>();
        window->resize(1440, 900);
        page = new HomePage(registry, *controller, window.get());
        page->resize(1440, 900);
        window->show();
        QApplication::processEvents();
    }
    ~Bench()
    {
        window.reset();
        controller.reset();
        work.drain();
    }
    void switchTo(const QString &name)
    {
        controller->switchToDashboard(name);
        while (controller->selectedDashboardName() != name || controller->isLoading())
            QTest::qWait(1);
        QApplication::processEvents();
    }
};

// Choosing the 20-widget dashboard: the file read off the interface thread, then the grid's
// items built and painted once. The aim is 0.5 s with the real tiles' data.
void BM_OpenTwentyWidgetDashboard(benchmark::State &state)
{
    Bench b;
    for (auto _ : state) {
        state.PauseTiming();
        b.switchTo(QStringLiteral("Empty"));
        state.ResumeTiming();
        b.switchTo(QStringLiteral("Twenty"));
        b.window->grab();
    }
    state.counters["items"] = double(b.page->grid()->grid()->itemIds().size());
}
BENCHMARK(BM_OpenTwentyWidgetDashboard)->Unit(benchmark::kMillisecond)->Iterations(10);

// A 10 px resize re-places the tiles without building any of them again.
void BM_TenPixelResize(benchmark::State &state)
{
    Bench b;
    b.switchTo(QStringLiteral("Twenty"));
    const int builds = b.page->grid()->grid()->buildCount();
    int width = 1440;
    for (auto _ : state) {
        width = width == 1440 ? 1450 : 1440;
        b.window->resize(width, 900);
        b.page->resize(width, 900);
        QApplication::processEvents();
    }
    state.counters["rebuilds"] = double(b.page->grid()->grid()->buildCount() - builds);
}
BENCHMARK(BM_TenPixelResize)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
