// The integrations page shown with its tiles, and one integration page with 100 metric labels,
// from construction to painted (aim: each under 100 ms); and how long the status check holds
// the interface thread while the user record is read on a worker that takes 50 ms.
#include "core/foundation/common/run_in_background.h"
#include "query/engine/queryable_metric_catalogue.h"
#include "views/integrations/base_integration_info_page.h"
#include "views/integrations/integration_info_controller.h"
#include "views/integrations/integrations_page.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace velmora {
namespace {

// The controller is made once, outside the loop, so the figure leaves it out; the window and the
// page are new in each iteration.
void BM_IntegrationsPageShownWithTiles(benchmark::State &state)
{
    auto controller = std::make_shared<IntegrationsPageController>();
    for (auto _ : state) {
        QWidget window;
        window.resize(1400, 900);
        // The window is the page's parent and deletes it, so the raw pointer needs no delete.
        auto *page = new IntegrationsPage(controller, IntegrationsPageServices {}, &window);
        page->resize(1400, 900);
        window.show();
        QApplication::processEvents();
        // grab() renders the window with its children into a pixmap, so the painting is done
        // inside the timed part whatever the platform has drawn by then.
        benchmark::DoNotOptimize(window.grab());
        if (page->tiles().size() != 4)
            state.SkipWithError("the page has not four tiles");
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IntegrationsPageShownWithTiles)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_IntegrationPageWith100MetricLabels(benchmark::State &state)
{
    auto controller = std::make_shared<IntegrationInfoController>(
        std::make_shared<OuraIntegration>(), IntegrationInfoServices {});
    IntegrationInfoConfig config;
    config.title = QStringLiteral("Oura");
    config.integrationKey = QStringLiteral("oura");
    config.connection.nativeFlowText = QStringLiteral("Connect in the browser.");
    const auto &catalogue = queryableMetricCatalogue();
    // The index wraps round, so there are 100 labels even if the catalogue is shorter: with 40
    // entries, label 40 would be entry 0 again. The catalogue must not be empty, as the remainder
    // would divide by zero.
    for (int i = 0; i < 100; ++i)
        config.metricTypes << catalogue[size_t(i) % catalogue.size()].variable;
    for (auto _ : state) {
        QWidget window;
        window.resize(1000, 900);
        auto *page = new BaseIntegrationInfoPage(
            controller, {}, {}, [config] { return config; }, &window);
        page->resize(1000, 900);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IntegrationPageWith100MetricLabels)->Unit(benchmark::kMillisecond)->Iterations(20);

// Only the reset and the call that starts the check are timed. The wait for the answer is off the
// clock, and there the longest turn of the event loop is measured instead.
void BM_StatusCheckOnTheInterfaceThread(benchmark::State &state)
{
    QObject context;
    IntegrationInfoServices services;
    // The record read as the sign-in holder does it: on a worker, answered on this thread.
    services.readConnected = [&context](bool, std::function<void(QStringList)> done) {
        runInBackground(
            &context,
            [] {
                // Sleeps on the worker. A read that ran on the interface thread would show up as
                // 50 ms or more in the timed call or in the longest turn.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return QStringList {QStringLiteral("oura")};
            },
            [done](QStringList names) { done(names); });
        return true;
    };
    IntegrationInfoController controller(std::make_shared<OuraIntegration>(), services);
    int64_t longestTurnUs = 0;
    for (auto _ : state) {
        // The callback writes to this local by reference, so the iteration may not end before it
        // has run; the loop below waits for that.
        bool answered = false;
        controller.setConnected(false);
        controller.checkWebIntegrationStatus([&answered] { answered = true; });
        state.PauseTiming();
        QElapsedTimer turn;
        while (!answered) {
            // Restarted for each turn, so pauses between turns do not add up. A turn of 2,500,000
            // ns is kept as 2,500 us and reported as 2.5 ms.
            turn.start();
            QApplication::processEvents(QEventLoop::AllEvents, 1);
            longestTurnUs = std::max<int64_t>(longestTurnUs, turn.nsecsElapsed() / 1000);
        }
        state.ResumeTiming();
    }
    // The worst turn of all iterations, not a mean.
    state.counters["longest_turn_ms"] = double(longestTurnUs) / 1000.0;
}
BENCHMARK(BM_StatusCheckOnTheInterfaceThread)->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace
} // namespace velmora
