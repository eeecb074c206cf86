// The details view of a full day: heart rate and MET every minute, classes every five minutes.
// Aim: shown and painted in < 150 ms.
#include "core/foundation/registry/service_registry.h"
#include "features/daily/activity/daily_activity.h"
#include "views/activity/activity/activity_class_graph.h"
#include "views/activity/activity/activity_class_graph_rules.h"
#include "views/activity/activity/activity_details_view.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace velmora {
namespace {

// Builds the same day on each call from fixed formulas, so runs stay comparable. The 288 class
// slots of five minutes cover 1,440 minutes. As 7 leaves 1 when divided by 6, (slot * 7) % 6 walks
// 0, 1, 2, 3, 4, 5, 0 and neighbouring slots never share a class.
DailyActivity fullDay()
{
    DailyActivity a;
    const DateTime midnight = DateTime::fromLocalDate(QDate(2024, 6, 15));
    a.date = midnight;
    a.integration = QStringLiteral("oura");
    a.steps = 11250;
    a.stepsTarget = 10000;
    a.caloriesTotal = 2710;
    a.caloriesTarget = 550;
    a.caloriesActive = 640;
    a.equivalentWalkingDistanceMeters = 8456;
    a.targetMeters = 10000;
    a.averageMetMinutes = 1.46;
    a.highActivityTime = 3600;
    a.score = 84;
    std::map<DateTime, double> met;
    for (int m = 0; m < 1440; ++m) {
        const DateTime t = midnight.add(Duration::minutes(m));
        // Repeats every 17 minutes between 1.0 and 5.8: minute 20 gives 20 % 17 = 3, so 1.9. The
        // heart rate below runs from 55 to 94 in steps of one.
        met[t] = 1.0 + (m % 17) * 0.3;
        a.hrSamples.push_back(ouraHrItem(t, 55 + m % 40));
    }
    a.metSamples.push_back(std::move(met));
    // Classes that change often, so the strip has many bars.
    for (int slot = 0; slot < 288; ++slot)
        a.activityClasses[midnight.add(Duration::minutes(5 * slot))] = (slot * 7) % 6;
    return a;
}

void BM_ActivityDetailsViewShown(benchmark::State &state)
{
    const DailyActivity day = fullDay();
    ServiceRegistry registry;
    QWidget window;
    window.resize(1000, 1400);
    // The empty window is shown and its events handled before the loop, so its own start-up is not
    // timed.
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        auto *view = createActivityDetailsView(registry, day, &window);
        // No layout places the view, so it gets the window's full size by hand.
        view->setGeometry(window.rect());
        view->show();
        QApplication::processEvents();
        // The first paint of the whole page, the strip's bars among it.
        const QImage image = view->grab().toImage();
        // Marks the pixels as used, so the grab cannot be dropped as dead work.
        benchmark::DoNotOptimize(image.constBits());
        // Tearing the view down, with the events that causes, stays out of the measured time, and
        // the next round starts from an empty window.
        state.PauseTiming();
        delete view;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ActivityDetailsViewShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Times the data steps alone, from the class map to points to runs, with no widget involved.
void BM_ActivityClassMinuteSeries(benchmark::State &state)
{
    const DailyActivity day = fullDay();
    for (auto _ : state) {
        auto points = processActivityClassData(day.activityClasses);
        auto runs = activityClassRuns(points);
        benchmark::DoNotOptimize(runs.data());
    }
}
BENCHMARK(BM_ActivityClassMinuteSeries)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmora
