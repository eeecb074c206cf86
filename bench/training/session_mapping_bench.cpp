// A stored 6-hour ride mapped back to the model as the details page reads it: 21,600 samples a
// second of seven series cut onto 30 laps of 12 minutes (each lap sharing its end sample with the
// next), with five heart-rate and five pace zones.
#include "stores/training/model/session_entity_mapper.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace velmora;

namespace {

constexpr int64_t kStart = 1714550400;
constexpr int kSeconds = 6 * 3600;
// Must divide kSeconds without a remainder, since the lap count is an integer division: 21600 /
// 720 = 30.
constexpr int kLapSeconds = 720;

ValueMap row(std::initializer_list<std::pair<const char *, Value>> columns)
{
    ValueMap m;
    for (const auto &[name, value] : columns)
        m.insert(QString::fromLatin1(name), value);
    return m;
}

// Holds all the mapper's inputs together, so the samples handed over by pointer live as long as
// the rows.
struct Ride
{
    ValueMap session;
    QList<ValueMap> segments, laps;
    SessionSamplesMap samples;
    SessionMappingContext context;
};

// The figures agree with each other: 8.0 of distance a second gives 5760 for a lap of 720 seconds
// and 172800 for the 30 laps.
Ride sixHourRide()
{
    Ride r;
    const Value id(QStringLiteral("ride"));
    // kSeconds is an int and is cast to int64_t, the type that the start and end times already
    // have.
    r.session = row({{"id", id}, {"type", Value(QStringLiteral("Cycling"))},
        {"integration", Value(QStringLiteral("fit"))}, {"day", Value(QStringLiteral("2024-05-01"))},
        {"start_time", Value(kStart)}, {"end_time", Value(kStart + kSeconds)},
        {"duration_seconds", Value(int64_t(kSeconds))}, {"total_distance", Value(172800.0)}});
    r.segments << row({{"id", Value(QStringLiteral("ride-0"))}, {"session_id", id},
        {"type", Value(QStringLiteral("Cycling"))}, {"start_time", Value(kStart)},
        {"end_time", Value(kStart + kSeconds)}, {"duration_seconds", Value(int64_t(kSeconds))},
        {"total_distance", Value(172800.0)}});
    for (int l = 0; l < kSeconds / kLapSeconds; ++l) {
        // Lap 29 starts at offset 20880 and ends at 21600, exactly the end of the ride.
        const int64_t s = kStart + int64_t(l) * kLapSeconds;
        r.laps << row({{"id", Value(QStringLiteral("lap%1").arg(l))}, {"session_id", id},
            {"sub_session_id", Value(QStringLiteral("ride-0"))},
            {"type", Value(QStringLiteral("Manual"))}, {"start_time", Value(s)},
            {"end_time", Value(s + kLapSeconds)}, {"duration_seconds", Value(int64_t(kLapSeconds))},
            {"total_distance", Value(5760.0)}, {"hr_average", Value(int64_t(145))}});
    }
    // The key equals the id in the session row. Indexing creates the entry, and the loop below
    // fills it through this reference.
    LapSamplesData &d = r.samples[QStringLiteral("ride")];
    // The bound is inclusive, so the last lap also has a sample at its end time.
    for (int t = 0; t <= kSeconds; ++t) {
        const DateTime at = DateTime::fromSecondsSinceEpoch(kStart + t, true);
        const double wave = std::sin(t / 300.0);
        // Times only rise, so the end hint spares a search on each insert. The value climbs by one
        // every 20 seconds from 120 to 169 and falls back to 120 at t = 1000.
        d.hrSamples.emplace_hint(d.hrSamples.end(), at, 120 + (t / 20) % 50);
        d.altitudeSamples.emplace_hint(d.altitudeSamples.end(), at, 40 + 20 * std::sin(t / 900.0));
        d.positionSamples.emplace_hint(
            d.positionSamples.end(), at, GeoPosition {60.1 + t * 1e-5, 24.8 + t * 2e-5});
        d.distanceSamples.emplace_hint(d.distanceSamples.end(), at, 8.0 * t);
        // Swings between 21.6 and 36.0 around 28.8, which is 8.0 times 3.6 and so matches the
        // distance series.
        d.speedSamples.emplace_hint(d.speedSamples.end(), at, 28.8 + 7.2 * wave);
        d.cadenceSamples.emplace_hint(d.cadenceSamples.end(), at, 85.0 + t % 10);
        // Steps of 7 modulo 120 visit each value from 180 to 299 once in 120 seconds, so
        // neighbouring samples differ.
        d.powerSamples.emplace_hint(d.powerSamples.end(), at, 180.0 + (t * 7) % 120);
    }
    r.context.heartRateZones = heartRateZonesAtShares(190, {0.6, 0.7, 0.8, 0.9});
    // Each zone begins where the one before ends: 8 to 7 for the first, 4 to 3 for the fifth.
    for (int z = 0; z < 5; ++z)
        r.context.paceZones.push_back(
            makeZone<PaceZone>(QStringLiteral("Zone %1").arg(z + 1), 8.0 - z, 7.0 - z));
    return r;
}

// The ride is built once, outside the timed loop. Each pass maps from the same unchanged input,
// and destroying the mapped session counts towards its time.
void BM_MapSixHourRide(benchmark::State &state)
{
    const Ride r = sixHourRide();
    for (auto _ : state) {
        auto session = mapTrainingSessionFromEntities(
            r.session, r.segments, r.laps, std::nullopt, r.context, &r.samples);
        benchmark::DoNotOptimize(session);
    }
}
BENCHMARK(BM_MapSixHourRide)->Unit(benchmark::kMillisecond);

} // namespace
