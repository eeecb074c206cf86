/*
 * Measures route work on made-up tracks: matching a long session to saved routes, the save hook's
 * matching, grouping many sessions and hashing one long track. Tracks are laid out around one home
 * point, mostly by stepping in metres, and sessionOf turns them into sessions with one sample a
 * second. The two matching benchmarks share a single store of routes, filled on first use, so
 * neither may rely on having it to itself. Random data comes from fixed seeds, and all of it is
 * prepared before the timed loops.
 */
#include <compare> // duration.h needs it and the benchmarks build without the precompiled header

#include "core/foundation/registry/service_registry.h"
#include "features/routes/clustering/session_db_scanner.h"
#include "features/routes/matching/route_geometry.h"
#include "features/routes/matching/route_matcher.h"
#include "features/routes/route_save_hooks.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/model/training_session.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

using namespace velmora;

namespace {

const GeoPosition kHome {60.1699, 24.9384};

// Moves a point by metres on a locally flat earth. A degree of longitude shrinks with the cosine
// of the latitude: at 60.17 degrees it is about 55,400 m, so 25 m east adds about 0.00045 degrees,
// twice what 25 m north would add. Meant for short steps away from the poles, where the cosine
// nears zero.
GeoPosition offset(const GeoPosition &from, double north, double east)
{
    return {from.latitude + north / 111'320.0,
        from.longitude + east / (111'320.0 * std::cos(from.latitude * std::numbers::pi / 180))};
}

// Puts the whole track into one lap of one segment, point i at start plus i seconds. A track of
// 300 points lasts 300 s, with its last sample at 299 s. Every session gets the same start time,
// whatever its id.
TrainingSession sessionOf(
    const QString &id, const QString &type, const std::vector<GeoPosition> &track)
{
    const DateTime start = DateTime::utc(2025, 6, 1, 8);
    TrainingSession s(id, type, "manual", start, start,
        start.add(Duration::seconds(int64_t(track.size()))),
        Duration::seconds(int64_t(track.size())));
    TrainingSubSession segment;
    Lap lap(id + "_lap", start, start.add(Duration::seconds(int64_t(track.size()))),
        Duration::seconds(int64_t(track.size())));
    for (size_t i = 0; i < track.size(); ++i) {
        const DateTime t = start.add(Duration::seconds(int64_t(i)));
        // Times only rise, so the end is always the right hint and each insert takes constant time
        // on average.
        lap.positionSamples.emplace_hint(lap.positionSamples.end(), t, track[i]);
        lap.hrSamples.emplace_hint(lap.hrSamples.end(), t, int64_t(140));
    }
    segment.laps.push_back(std::move(lap));
    s.sessions.push_back(std::move(segment));
    return s;
}

// Six hours at 1 Hz: a long wandering run of about 60 km.
std::vector<GeoPosition> sixHourTrack()
{
    std::vector<GeoPosition> track;
    GeoPosition at = kHome;
    for (int i = 0; i < 6 * 3600; ++i) {
        // The heading turns by 0.0005 radians a step, which bends the 2.8 m steps into a circle of
        // about 5.6 km radius. A full turn takes some 12,566 steps, so the later part of the track
        // runs over its own beginning.
        const double heading = i * 0.0005;
        at = offset(at, 2.8 * std::sin(heading), 2.8 * std::cos(heading));
        track.push_back(at);
    }
    return track;
}

// The folder is declared before the stores that live in it, so it is destroyed after them.
struct Stores
{
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> db;
    std::shared_ptr<DuckDBService> samples;

    Stores()
    {
        db = std::make_shared<VelmoraDatabase>(dir.filePath("db"));
        samples = initializeSampleStore(registry, dir.filePath("samples")).value();
    }
};

// 500 running routes scattered over the city, each of 300 points; most fail the gates.
Stores &storesWithRoutes()
{
    // Filled by the first caller, before its timed loop, and kept for the rest of the process, so
    // the returned reference stays valid.
    static Stores *stores = [] {
        auto *s = new Stores;
        std::mt19937 random(3);
        std::uniform_real_distribution<double> spread(-8000, 8000);
        // Both ends are included: 200 to 600 points at 25 m apart make routes of roughly 5 to 15
        // km.
        std::uniform_int_distribution<int> length(200, 600);
        for (int r = 0; r < 500; ++r) {
            std::vector<RoutePoint> points;
            GeoPosition at = offset(kHome, spread(random), spread(random));
            const int n = length(random);
            double along = 0;
            for (int i = 0; i < n; ++i) {
                const GeoPosition next = offset(at, 0, 25);
                // Distance counts from the first stored point, which gets 0; the second gets about
                // 25 m. The last value then serves as the route's total distance.
                if (i > 0)
                    along += route_geometry::pointDistance(at, next);
                points.push_back({i, next.latitude, next.longitude, 10.0, along});
                at = next;
            }
            SavedRoute route;
            route.id = QString("route-%1").arg(r);
            route.name = route.id;
            // Every route has this sport: the matching benchmark's session shares it, the save
            // hook's cycling session does not.
            route.sportType = "running";
            route.routeHash = QString("h%1").arg(r);
            route.totalDistance = along;
            route.startLat = points.front().latitude;
            route.startLon = points.front().longitude;
            route.endLat = points.back().latitude;
            route.endLon = points.back().longitude;
            (void)insertSavedRoute(*s->db, route);
            (void)saveRoutePoints(*s->samples, route.id, points);
        }
        return s;
    }();
    return *stores;
}

// Aim: under 30 ms on a worker.
void matchSixHourSessionAgainst500Routes(benchmark::State &state)
{
    Stores &stores = storesWithRoutes();
    const TrainingSession session = sessionOf("long", "running", sixHourTrack());
    for (auto _ : state)
        benchmark::DoNotOptimize(matchSessionToRoutes(*stores.db, *stores.samples, session));
}
BENCHMARK(matchSixHourSessionAgainst500Routes)->Unit(benchmark::kMillisecond);

// Aim: under 1 ms per save when no route has the session's sport.
void saveHookWithNoRouteOfTheSport(benchmark::State &state)
{
    Stores &stores = storesWithRoutes();
    RouteMatchingSaveHooks hooks(nullptr);
    // The same track as in the matching benchmark, so the sport is what sets this session apart.
    const TrainingSession session = sessionOf("ride", "cycling", sixHourTrack());
    for (auto _ : state)
        benchmark::DoNotOptimize(hooks.matchRoutes(*stores.db, *stores.samples, session));
}
BENCHMARK(saveHookWithNoRouteOfTheSport)->Unit(benchmark::kMicrosecond);

// Aim: 2,000 sessions grouped in under 2 s.
void cluster2000Sessions(benchmark::State &state)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> spread(-20000, 20000);
    // 2,000 sessions drawn over 50 courses give about 40 to a course. Sessions of one course have
    // identical tracks, as nothing random is added after the start.
    std::uniform_int_distribution<int> course(0, 49);
    std::vector<GeoPosition> starts;
    for (int c = 0; c < 50; ++c)
        starts.push_back(offset(kHome, spread(random), spread(random)));
    std::vector<TrainingSessionWithTags> sessions;
    for (int i = 0; i < 2000; ++i) {
        std::vector<GeoPosition> track;
        GeoPosition at = offset(starts[size_t(course(random))], 0, 0);
        for (int k = 0; k < 300; ++k) {
            // Each step is about 10.4 m, so a track of 300 points is some 3.1 km long.
            at = offset(at, 3, 10);
            track.push_back(at);
        }
        sessions.push_back({sessionOf(QString("s%1").arg(i), "running", track), {}});
    }
    // A new scanner is built every round, so its construction is part of the measured time.
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionDBScanner(sessions, 2).scanUsingRouteSimilarity());
}
BENCHMARK(cluster2000Sessions)->Unit(benchmark::kMillisecond)->Iterations(3);

void hashSpiral21600(benchmark::State &state)
{
    std::vector<GeoPosition> spiral;
    for (int i = 0; i < 21'600; ++i) {
        // Angle and radius grow together: about 34 turns out to 0.216 degrees from home. The
        // radius is in plain degrees, so on the ground the spiral is about half as wide as it is
        // tall.
        const double a = i * 0.01, r = 0.00001 * i;
        spiral.push_back({kHome.latitude + r * std::sin(a), kHome.longitude + r * std::cos(a)});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(route_geometry::routeHashOfPositions(spiral));
}
BENCHMARK(hashSpiral21600)->Unit(benchmark::kMillisecond);

} // namespace
