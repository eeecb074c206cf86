// The home page's dashboard files at a heavy user's size: 200 dashboards of 20 widgets read off
// the interface thread, and a switch of dashboard from the call to the published value.
#include "core/foundation/common/background_work.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"
#include "features/dashboards/home/home_page_controller.h"
#include "models/widget_models/uuid_text.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace velmora;

namespace {

/// Twenty widgets from the premade templates: realistic charts, tables and goals.
std::vector<VelmoraWidgetSpecV2> twentyWidgets()
{
    const auto premade = getPremadeDashboards("polar", "oura");
    std::vector<VelmoraWidgetSpecV2> widgets = premade[0].second;
    widgets.insert(widgets.end(), premade[1].second.begin(), premade[1].second.end());
    widgets.push_back(premade[2].second[0]);
    widgets.push_back(premade[2].second[1]);
    return widgets;
}

struct TwoHundredDashboards
{
    QTemporaryDir dir;
    std::shared_ptr<NativeDashboardRepository> repository;

    TwoHundredDashboards() : repository(std::make_shared<NativeDashboardRepository>(dir.path()))
    {
        for (int i = 0; i < 200; ++i) {
            const Dashboard d(QStringLiteral("Dashboard %1").arg(i, 3, 10, QLatin1Char('0')),
                newUuidV4(), DashboardLayoutType::grid, twentyWidgets());
            if (!repository->saveSingleDashboard(d))
                std::fprintf(stderr, "save failed\n");
        }
    }
};

TwoHundredDashboards &files()
{
    static auto *made = new TwoHundredDashboards();
    return *made;
}

void BM_LoadTwoHundredDashboardsOfTwentyWidgets(benchmark::State &state)
{
    auto &f = files();
    size_t loaded = 0;
    for (auto _ : state) {
        auto dashboards = f.repository->tryLoadDashboards();
        loaded = dashboards ? dashboards.value().size() : 0;
        benchmark::DoNotOptimize(dashboards);
    }
    state.counters["dashboards"] = double(loaded);
}
BENCHMARK(BM_LoadTwoHundredDashboardsOfTwentyWidgets)->Unit(benchmark::kMillisecond);

/// From switchToDashboard to the published dashboard: one lookup over the 200 files on a worker,
/// then the delivery on the interface thread.
void BM_SwitchPublishesTheStoredDashboard(benchmark::State &state)
{
    auto &f = files();
    ServiceRegistry registry;
    BackgroundWork work;
    HomePageServices services {f.repository, std::make_shared<SyncDashboardsUseCase>(f.repository),
        std::make_shared<SaveDashboardUseCase>(f.repository),
        std::make_shared<UpdateDashboardUseCase>(f.repository),
        std::make_shared<DeleteDashboardUseCase>(f.repository), nullptr};
    HomePageController controller(services, registry, &work);
    int i = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Dashboard %1").arg(i++ % 200, 3, 10, QLatin1Char('0'));
        QEventLoop loop;
        controller.switchToDashboard(name, false, [&loop] { loop.quit(); });
        loop.exec();
        if (controller.selectedDashboardName() != name)
            state.SkipWithError("switch did not publish");
    }
    work.drain();
}
BENCHMARK(BM_SwitchPublishesTheStoredDashboard)->Unit(benchmark::kMillisecond);

} // namespace
