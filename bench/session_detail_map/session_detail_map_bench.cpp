/*
 * Times two stages of showing a long track coloured by heart rate: building its lines without a
 * widget, and painting a map widget while its camera moves. Both read one shared, unchanging ride,
 * which is created before the timed loops. The panning case also needs tile services in a
 * registry, and it fits the camera to the session before it records the position that its steps
 * start from.
 */
#include "core/foundation/registry/service_registry.h"
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/slippy_map/tile_cache.h"
#include "session_detail_map/map_session_fixture.h"
#include "views/session_map/training_session_map.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

// A 6-hour ride at 1 Hz in one lap: 21,601 positions, 21,600 segments.
std::shared_ptr<const TrainingSession> sixHourRide()
{
    static const auto ride
        = std::make_shared<const TrainingSession>(test::trackSession(1, 6 * 3600 + 1));
    return ride;
}

// The heart-rate coloured track: extremes once, each segment's sample by binary search.
void BM_IntensityTrackBuild(benchmark::State &state)
{
    const auto ride = sixHourRide();
    const SessionTrackStyle style {Qt::white, Qt::blue, Qt::white};
    size_t segments = 0;
    for (auto _ : state) {
        auto lines = buildSessionPolylines(*ride, IntensitySource::heartRate, {}, style, {}, {});
        segments = lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["segments"] = double(segments);
}
BENCHMARK(BM_IntensityTrackBuild)->Unit(benchmark::kMillisecond);

// One frame of a drag over the coloured track: a camera step and the whole view painted.
void BM_IntensityTrackPanFrame(benchmark::State &state)
{
    ServiceRegistry registry;
    registry.put<TileSource>(std::make_shared<TileSource>(TileSource::offline()));
    registry.put<TileCache>(std::make_shared<TileCache>(QString()));
    TrainingSessionMap map(TrainingSessionMapServices::fromRegistry(registry), sixHourRide());
    map.resize(1200, 800);
    map.show();
    // A few turns of the event loop let the shown widget settle before the camera is fitted to its
    // size.
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    map.setIntensitySource(IntensitySource::heartRate);
    map.fitCameraToSessionBounds();
    const MapCamera start = map.map()->camera();
    QImage frame(map.size(), QImage::Format_ARGB32_Premultiplied);
    double step = 0;
    for (auto _ : state) {
        // The offset is taken from the fixed start, not from the last frame, so the track stays
        // near the view: it grows to 0.0398 degrees at step 199 and returns to 0 at step 200.
        step += 1;
        map.map()->moveTo(
            {start.center.latitude, start.center.longitude + 0.0002 * std::fmod(step, 200)},
            start.zoom);
        QPainter painter(&frame);
        map.render(&painter);
    }
    state.counters["fps"]
        = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntensityTrackPanFrame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
