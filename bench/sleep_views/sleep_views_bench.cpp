// The sleep views at their sizes: the details page of a Garmin night with 1-second samples, and
// the multi-night graph over a year of nights of two sources redrawn after a variable change.
#include "views/sleep/providers/sleep_charts_controller.h"
#include "views/sleep/screens/details/sleep_details.h"
#include "views/sleep/widgets/graph/sleep_multi_session_graph.h"
#include "views/sleep/widgets/graph/sleep_multi_session_graph_provider.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace velmora {
namespace {

/// 23:00–07:00 with stages starting at odd seconds and heart rate, HRV and breathing every second.
const Sleep &garminNight()
{
    // Built on the first call and shared afterwards, so the 86,400 samples are made once.
    static const Sleep night = [] {
        Sleep s;
        s.integration = QStringLiteral("garmin");
        s.id = QStringLiteral("bench");
        s.type = QStringLiteral("long_sleep");
        s.date = DateTime::local(2024, 3, 5);
        s.startTime = DateTime::local(2024, 3, 4, 23, 0);
        s.endTime = DateTime::local(2024, 3, 5, 7, 0);
        s.duration = 8 * 3600;
        s.hrAvg = 52;
        s.hrMax = 70;
        s.hrvAvg = 60;
        s.breathingAvg = 14.0;
        const SleepPhase cycle[] = {SleepPhase::light, SleepPhase::deep, SleepPhase::light,
            SleepPhase::rem, SleepPhase::awake};
        DateTime t = s.startTime.add(Duration::seconds(17));
        // The index rises before the step is computed, so the first step is 637 s and not 600:
        // stages start at 23:00:17, then 23:10:54. Steps grow to 822 s and wrap to 600, and no
        // stage starts at or after 07:00.
        for (int i = 0; t < s.endTime; ++i, t = t.add(Duration::seconds(600 + 37 * (i % 7))))
            s.hypnogram[t] = cycle[i % 5];
        for (int i = 0; i < 8 * 3600; ++i) {
            const DateTime at = s.startTime.add(Duration::seconds(i));
            // Times only increase, so the end is always the right hint and each insert avoids a
            // search. The rate changes once a minute and stays within 48 to 62.
            s.hrSamples.emplace_hint(s.hrSamples.end(), at, 48 + (i / 60) % 15);
            // Holds each value for 90 seconds and breathing for 120, so the three series do not
            // change in step.
            s.hrvSamples.emplace_hint(s.hrvSamples.end(), at, 40 + (i / 90) % 30);
            s.breathingSamples.emplace_hint(
                s.breathingSamples.end(), at, 13.0 + double((i / 120) % 20) / 10.0);
        }
        return s;
    }();
    return night;
}

void render(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    widget->render(&painter);
}

void BM_DetailsPageOfA1HzGarminNightReady(benchmark::State &state)
{
    // Fetched before the loop, which keeps building the night out of the timing.
    const Sleep &night = garminNight();
    // One controller serves the pages of all rounds; only the window and the details page are new
    // each time.
    auto charts = std::make_shared<SleepChartsController>(std::make_shared<ChartHoverBus>());
    for (auto _ : state) {
        QWidget window;
        window.resize(1200, 2400);
        // The window owns the page and deletes it at the end of the round, so no delete is needed
        // here.
        auto *details = new SleepDetails(night, charts, &window);
        // No layout manages the page, so it has to be given the window's size by hand.
        details->resize(window.size());
        window.show();
        // The sample charts land in the turns after the page shows.
        while (details->isBuilding())
            QCoreApplication::processEvents();
        render(&window);
        benchmark::DoNotOptimize(details);
    }
}
BENCHMARK(BM_DetailsPageOfA1HzGarminNightReady)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Returns 730 maps, Oura before Garmin for each day, with every field name prefixed by its source,
// as in "oura.sleep.id".
std::vector<ValueMap> yearOfNights()
{
    std::vector<ValueMap> nights;
    for (int day = 0; day < 365; ++day)
        for (const char *source : {"oura", "garmin"}) {
            const QString p = QString::fromLatin1(source) + QStringLiteral(".sleep.");
            // Bedtime drifts from 23:00 to 23:39 and then starts over: day 39 begins at 23:39, day
            // 40 at 23:00 and day 41 at 23:01.
            const DateTime start = DateTime::local(2024, 1, 1, 23, 0)
                                       .addDays(day)
                                       .add(Duration::seconds(60 * (day % 40)));
            ValueMap m;
            m.insert(p + QStringLiteral("id"),
                QStringLiteral("%1-%2").arg(QLatin1String(source)).arg(day));
            m.insert(p + QStringLiteral("integration"), QString::fromLatin1(source));
            // Midnight of the day after the start, so the night begun on 1 January is dated 2
            // January.
            m.insert(
                p + QStringLiteral("date"), start.addDays(1).startOfDay().millisecondsSinceEpoch());
            m.insert(p + QStringLiteral("start_time"), start.millisecondsSinceEpoch());
            ValueMap hr, hrv;
            // Every five minutes over eight hours gives 96 points per series.
            for (int minute = 0; minute < 480; minute += 5) {
                const QString key = QString::number(
                    start.add(Duration::seconds(60 * minute)).millisecondsSinceEpoch());
                // Adding the day shifts the pattern from night to night: day 0 repeats 50, 55, 60
                // and day 1 repeats 51, 56, 61.
                hr.insert(key, 50 + (minute + day) % 15);
                hrv.insert(key, 40 + (minute / 3 + day) % 25);
            }
            m.insert(p + QStringLiteral("hr_samples"), hr);
            m.insert(p + QStringLiteral("hrv_samples"), hrv);
            nights.push_back(std::move(m));
        }
    return nights;
}

void BM_MultiNightGraphRedrawnAfterAVariableChange(benchmark::State &state)
{
    // Declared before the window so that it outlives the graph, which is given a pointer to it and
    // is destroyed with the window.
    SleepMultiSessionGraphProvider provider;
    provider.initialize(yearOfNights(), std::nullopt);
    QWidget window;
    window.resize(1400, 800);
    auto *graph = new SleepMultiSessionGraph(&provider, &window);
    graph->resize(window.size());
    window.show();
    // Handles the events of the first show before timing starts, so the rounds measure redraws
    // only.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        provider.toggleVariable(QStringLiteral("hrv")); // on, then off on the next round
        // Rebuilds within this round, so the render below draws the new set of variables.
        graph->rebuildNow();
        QCoreApplication::processEvents();
        render(&window);
    }
    // Taken after the last toggle, so it depends on whether the number of rounds was odd or even.
    state.counters["series"] = double(provider.chartSeries().size());
}
BENCHMARK(BM_MultiNightGraphRedrawnAfterAVariableChange)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
} // namespace velmora

namespace velmora {
namespace {
// The same toggle with no graph attached: set against the benchmark above, it separates the
// provider's own work from rebuilding and painting the widget.
void BM_MultiNightSeriesAfterAVariableChange(benchmark::State &state)
{
    SleepMultiSessionGraphProvider provider;
    provider.initialize(yearOfNights(), std::nullopt);
    for (auto _ : state)
        provider.toggleVariable(QStringLiteral("hrv"));
}
BENCHMARK(BM_MultiNightSeriesAfterAVariableChange)->Unit(benchmark::kMillisecond)->MinTime(1.0);
} // namespace
} // namespace velmora
