// The session comparison: series of 20 one-hour 1 Hz sessions with three variables built on a
// worker and drawn, 200 routes grouped on a worker while they draw, and a hover round trip from
// the map to the graph.
#include "core/foundation/common/background_work.h"
#include "views/session_comparison/comparison_hover.h"
#include "views/session_comparison/multi_session_chart.h"
#include "views/session_comparison/multi_session_map.h"
#include "views/session_comparison/training_multi_session_graph.h"
#include "views/session_comparison/training_multi_session_graph_provider.h"

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>

namespace velmora {
namespace {

// The track is one circle around the given point, with a sample in each second from 0 to 3599, so
// the session's end time at 3600 has none. The tag part of the result is left empty.
TrainingSessionWithTags oneHour(int index, double lat, double lng)
{
    const int seconds = 3600;
    // Index 0 to 19 gives 20 different days with hours from 6 to 17. Index 19, for example, starts
    // on 20 May at 13:00.
    const DateTime start = DateTime::local(2025, 5, 1 + index % 28, 6 + index % 12);
    TrainingSession s(QStringLiteral("s%1").arg(index), QStringLiteral("running"),
        QStringLiteral("garmin"), start, start, start.add(Duration::seconds(seconds)),
        Duration::seconds(seconds));
    TrainingSubSession sub;
    Lap lap(QStringLiteral("l%1").arg(index), start, s.endTime, s.duration);
    // Radius in metres: 600 for index 0 and 790 for index 19, so the circles share a centre but no
    // two are the same.
    const double r = 600 + 10 * index;
    for (int i = 0; i < seconds; ++i) {
        const DateTime t = start.add(Duration::seconds(i));
        const double a = 2 * std::numbers::pi * i / seconds;
        // Metres become degrees at 111320 per degree. Longitude is also divided by the cosine of
        // the latitude, or the circle would come out squeezed: at 60.17 a radius of 600 m is about
        // 0.0054 degrees of latitude and 0.0108 of longitude.
        lap.positionSamples[t] = GeoPosition {lat + r / 111320.0 * std::sin(a),
            lng + r / (111320.0 * std::cos(lat * std::numbers::pi / 180)) * std::cos(a)};
        // The index shifts the phase of each wave, so that the sessions' curves differ. The cast
        // drops the fraction, which keeps heart rate between 110 and 150.
        lap.hrSamples[t] = int64_t(130 + 20 * std::sin(i / 200.0 + index));
        lap.speedSamples[t] = 10 + 2 * std::cos(i / 150.0 + index);
        lap.powerSamples[t] = 220 + 40 * std::sin(i / 90.0 + index);
    }
    sub.laps.push_back(std::move(lap));
    s.sessions.push_back(std::move(sub));
    return {std::move(s), {}};
}

// Built on the first call and then shared by reference. Callers take it before their timed loop,
// so the building is not measured.
const std::vector<TrainingSessionWithTags> &twentySessions()
{
    static const std::vector<TrainingSessionWithTags> sessions = [] {
        std::vector<TrainingSessionWithTags> out;
        for (int i = 0; i < 20; ++i)
            out.push_back(oneHour(i, 60.17, 24.94));
        return out;
    }();
    return sessions;
}

std::vector<ValueMap> sessionMaps(const std::vector<TrainingSessionWithTags> &sessions)
{
    std::vector<ValueMap> maps;
    for (const auto &s : sessions)
        maps.push_back(s.trainingSession.toMapDomainPrefixed());
    return maps;
}

// Polls a counter, so the caller must read it before it starts the generation; read afterwards, a
// landing could already be counted and the wait would not end. The events are run here because the
// benchmark has no event loop of its own.
void waitLanded(TrainingMultiSessionGraphProvider &p, int before)
{
    while (p.generationsLanded() <= before)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The provider with hr, speed and power selected over the 20 sessions.
struct Graphed
{
    // The window is handed to the provider and the graph as their parent, so the two plain
    // pointers below are valid only as long as it lives.
    std::unique_ptr<QWidget> window;
    TrainingMultiSessionGraphProvider *provider;
    TrainingMultiSessionGraph *graph;

    Graphed()
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 700);
        provider = new TrainingMultiSessionGraphProvider(nullptr, nullptr, window.get());
        auto *layout = new QVBoxLayout(window.get());
        graph = new TrainingMultiSessionGraph(provider, {}, {}, window.get());
        layout->addWidget(graph);
        window->show();
        int before = provider->generationsLanded();
        provider->initialize(sessionMaps(twentySessions()), {});
        waitLanded(*provider, before);
        // Each toggle waits for its own generation, so the constructor returns with the last
        // selection landed and nothing of it left to run inside a timed loop. Heart rate is not
        // toggled, as the selection is expected to hold it already.
        for (const char *v : {"speed", "power"}) {
            before = provider->generationsLanded();
            provider->toggleVariable(QString::fromLatin1(v));
            waitLanded(*provider, before);
        }
        QApplication::processEvents();
    }
};

// The worker's part of a generation: the 20 session maps to 60 series.
void BM_SeriesOfTwentySessionsOnAWorker(benchmark::State &state)
{
    MultiSessionSeriesInput input;
    input.sessions = sessionMaps(twentySessions());
    input.selectedVariables = {"hr", "speed", "power"};
    // The earliest timestamps and the colours are both derived from the input's sessions, so these
    // must be filled first.
    input.earliestTimestamps = multiSessionEarliestTimestamps(input.sessions);
    input.sessionColors = resolveMultiSessionColors(input.sessions, std::nullopt);
    size_t series = 0;
    for (auto _ : state) {
        // Called directly on the benchmark's thread, which leaves queueing and landing out of the
        // time.
        const MultiSessionSeriesOutput out = generateMultiSessionSeries(input);
        series = out.chartSeries.size();
        benchmark::DoNotOptimize(out.chartSeries.data());
    }
    state.counters["series"] = double(series);
}
BENCHMARK(BM_SeriesOfTwentySessionsOnAWorker)->Unit(benchmark::kMillisecond);

// A switch's whole way: the generation on the worker, its landing and the chart built again.
void BM_SeriesSwitchLandedAndRedrawn(benchmark::State &state)
{
    Graphed g;
    for (auto _ : state) {
        const int before = g.provider->generationsLanded();
        // The mode is the same in each pass, so the wait below relies on the provider starting a
        // generation even when the value does not change.
        g.provider->setXAxisMode(TrainingGraphXAxisDisplayMode::timeFromStart);
        waitLanded(*g.provider, before);
    }
    state.counters["series"] = double(g.provider->chartSeries().size());
}
// Real time is needed here, because the CPU time of the main thread would leave out what the
// worker does.
BENCHMARK(BM_SeriesSwitchLandedAndRedrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Generation is finished before the loop. A pass hands the chart the same series again and renders
// the whole window into an image, so the time covers the chart taking its data and the painting.
void BM_SeriesOfTwentySessionsDrawn(benchmark::State &state)
{
    Graphed g;
    const auto series = g.provider->chartSeries();
    MultiSessionChart *chart = g.graph->charts().front();
    QImage image(g.window->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart->setSeries(series);
        g.window->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_SeriesOfTwentySessionsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each of the 20 sessions is used ten times under a new id. As 20 is a multiple of 4, the copies
// of one session share a place: i = 27 takes session 7 and moves it by 0.15 degrees. This gives 50
// routes in each of four places, about 5.6 km apart, far more than the largest radius of 790 m.
std::vector<TrainingSessionWithTags> twoHundredRoutes()
{
    std::vector<TrainingSessionWithTags> out;
    for (int i = 0; i < 200; ++i) {
        // A copy, since the shift below writes into the positions and the shared sessions must
        // stay as they are.
        TrainingSessionWithTags s = twentySessions()[size_t(i % 20)];
        s.trainingSession.id = QStringLiteral("r%1").arg(i);
        // Four places, so that groups and noise both occur.
        if (i % 4) {
            Lap &lap = s.trainingSession.sessions[0].laps[0];
            for (auto &[t, p] : lap.positionSamples)
                if (p)
                    p->latitude += 0.05 * (i % 4);
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Arg 1: the map on screen (its first paint of the routes counts); 0: hidden.
void BM_TwoHundredRoutesGroupedWhileDrawn(benchmark::State &state)
{
    const auto routes = twoHundredRoutes();
    MultiSessionMapServices services;
    services.tiles = TileSource::offline();
    MultiSessionMap map(services, {});
    map.resize(1000, 700);
    if (state.range(0))
        map.show();
    double drawnMs = 0;
    size_t groups = 0;
    for (auto _ : state) {
        // A new list object, made outside the timing (copying the sessions is the host's).
        state.PauseTiming();
        MultiSessionMapInput input;
        input.sessions = std::make_shared<const std::vector<TrainingSessionWithTags>>(routes);
        state.ResumeTiming();
        // Measures only the call itself, the part that holds up the interface thread. The wait for
        // the groups counts in the benchmark's time but not in this sum.
        const auto t0 = std::chrono::steady_clock::now();
        map.setInput(input);
        drawnMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                       .count();
        // Ends only when there is at least one group, so the routes must be such that grouping
        // finds some.
        while (!map.routeGroups() || map.routeGroups()->empty())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        groups = map.routeGroups()->size();
        state.PauseTiming();
        // Takes the groups away before the next pass. Otherwise its wait could end at once on the
        // groups of this one.
        map.setInput({});
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["routes_drawn_ms"] = drawnMs / double(state.iterations());
    state.counters["groups"] = double(groups);
}
BENCHMARK(BM_TwoHundredRoutesGroupedWhileDrawn)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One build of the map over the 200 routes with their groups (a hover, a new hover position).
void BM_TwoHundredRoutesRebuilt(benchmark::State &state)
{
    const auto routes = twoHundredRoutes();
    MultiSessionMapServices services;
    services.tiles = TileSource::offline();
    MultiSessionMap map(services, {});
    map.resize(1000, 700);
    map.show();
    MultiSessionMapInput input;
    input.sessions = std::make_shared<const std::vector<TrainingSessionWithTags>>(routes);
    map.setInput(input);
    // The groups are awaited before the timing starts, so each timed build has them.
    while (!map.routeGroups() || map.routeGroups()->empty())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    int i = 0;
    for (auto _ : state) {
        // The hovered id runs from r0 to r199 and starts again, so each input differs from the one
        // before while the list of sessions stays the same object.
        input.hoveredSessionId = QStringLiteral("r%1").arg(i++ % 200);
        map.setInput(input);
    }
}
BENCHMARK(BM_TwoHundredRoutesRebuilt)->Unit(benchmark::kMillisecond);

// The worker's part alone.
void BM_TwoHundredRoutesGroupingWork(benchmark::State &state)
{
    const auto routes = twoHundredRoutes();
    for (auto _ : state)
        benchmark::DoNotOptimize(groupSessionsByRoute(routes, {}).size());
}
BENCHMARK(BM_TwoHundredRoutesGroupingWork)->Unit(benchmark::kMillisecond);

// Takes the way of a hover in both steps: a map point is turned into a graph position for the
// session, and the graph then shows it. Reading the trackball's place at the end keeps the result
// in use.
void BM_HoverRoundTripMapToGraph(benchmark::State &state)
{
    Graphed g;
    const TrainingSessionWithTags &session = twentySessions()[3];
    std::vector<LatLng> points;
    for (const auto &[t, p] : session.trainingSession.sessions[0].laps[0].positionSamples)
        points.push_back({p->latitude, p->longitude});
    size_t i = 0;
    for (auto _ : state) {
        // 37 and 3600 have no common factor, so all points are visited before one repeats.
        // Neighbouring passes are about 41 m apart on this circle of 630 m radius, so the
        // trackball has to move each time.
        const LatLng &at = points[(i += 37) % points.size()];
        const auto hover = graphHoverFromMap(session, at);
        g.graph->setExternalHoverPosition(hover);
        QApplication::processEvents(); // the tooltip's text is laid out on the next turn
        benchmark::DoNotOptimize(g.graph->charts().front()->trackballX());
    }
    // A running total read after the loop, not a number per pass; pictures made during the setup
    // are in it too.
    state.counters["pictures"] = g.graph->charts().front()->picturesMade();
}
BENCHMARK(BM_HoverRoundTripMapToGraph)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
