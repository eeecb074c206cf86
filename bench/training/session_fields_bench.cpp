// The summary figures of sessions, segments and laps as every save, read and comparison
// handles them: column maps written and read back, plain maps built and read, equality and
// hash. A track session of 2 segments x 50 laps without samples, so only the figures count.
#include "stores/training/model/training_session.h"
#include "stores/training/model/training_session_rows.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// One template serves the session, segment and lap types because they share these field names.
// Only cadence average, distance and calories move with i: 0 gives 85, 400.5 and 30, while 49
// gives 134, 20025 and 79. The rest is the same in each record.
template<typename R> void fill(R &r, int i)
{
    r.cadenceAverage = 85 + i;
    r.totalDistance = 400.5 * (i + 1);
    r.caloriesTotal = 30 + i;
    r.paceAverage = 4.25;
    r.paceMax = 3.5;
    r.altitudeAverage = 20.5;
    r.altitudeMax = 22;
    r.altitudeMin = 19;
    r.ascentTotal = 3;
    r.descentTotal = 3;
    r.cadenceMax = 95;
    r.speedMax = 18.5;
    r.speedAvg = 14.1;
    r.notes = QStringLiteral("interval");
    r.powerAverage = 310;
    r.triggerMethod = QStringLiteral("distance");
    r.powerMax = 420;
    r.stepsTotal = 250;
    r.stridesTotal = 125;
    r.strideLengthAverage = 1.6;
    r.hrAverage = 160;
    r.hrMax = 178;
}

// Built from fixed times and ids, so two calls give matching sessions. Two segments of 3000
// seconds fill the 6000 of the session, and 50 laps of 60 fill each segment.
TrainingSession trackSession()
{
    const DateTime start = DateTime::utc(2024, 5, 1, 6);
    TrainingSession s("track", "running", "fit", DateTime::local(2024, 5, 1), start,
        start.add(Duration::seconds(6000)), Duration::seconds(6000));
    fill(s, 0);
    s.vo2Max = 55;
    s.hrZone3 = 1200;
    for (int g = 0; g < 2; ++g) {
        // The end lies one second before the next segment's start: segment 1 covers seconds 3000
        // to 5999.
        TrainingSubSession segment(QStringLiteral("seg%1").arg(g),
            start.add(Duration::seconds(g * 3000)), start.add(Duration::seconds(g * 3000 + 2999)),
            Duration::seconds(3000));
        fill(segment, g);
        segment.sessionId = s.id;
        for (int l = 0; l < 50; ++l) {
            const DateTime lapStart = segment.startTime.add(Duration::seconds(l * 60));
            // The number runs on across segments, so segment 1 holds lap50 to lap99 and no lap id
            // repeats.
            Lap lap(QStringLiteral("lap%1").arg(g * 50 + l), lapStart,
                lapStart.add(Duration::seconds(59)), Duration::seconds(60));
            fill(lap, l);
            lap.sessionId = s.id;
            lap.subSessionId = segment.id;
            lap.type = QStringLiteral("Active");
            // The lap is moved from here, so its fields and parent ids must be set before this
            // line.
            segment.laps.push_back(std::move(lap));
        }
        s.sessions.push_back(std::move(segment));
    }
    return s;
}

// Converts each record to its own row and rebuilds the tree by nesting order, without looking up
// parents by id.
void BM_SessionRowsWriteAndRead(benchmark::State &state)
{
    const TrainingSession s = trackSession();
    for (auto _ : state) {
        const ValueMap row = sessionColumns(s);
        TrainingSession back = sessionFromColumns(row);
        for (const auto &segment : s.sessions) {
            const ValueMap segmentRow = subSessionColumns(segment, s.id);
            back.sessions.push_back(subSessionFromColumns(segmentRow));
            // Laps go to the segment pushed last, so that push has to come first.
            for (const Lap &lap : segment.laps)
                back.sessions.back().laps.push_back(lapFromColumns(lapColumns(lap, s.id)));
        }
        benchmark::DoNotOptimize(back);
    }
    // One session, two segments and 100 laps make 103 records; the number must follow any change
    // to the shape of trackSession.
    state.SetItemsProcessed(state.iterations() * 103);
}
BENCHMARK(BM_SessionRowsWriteAndRead)->Unit(benchmark::kMicrosecond);

void BM_SessionMapWriteAndRead(benchmark::State &state)
{
    const TrainingSession s = trackSession();
    for (auto _ : state) {
        auto back = TrainingSession::fromMap(s.toMap());
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * 103);
}
BENCHMARK(BM_SessionMapWriteAndRead)->Unit(benchmark::kMicrosecond);

void BM_SessionEqualityAndHash(benchmark::State &state)
{
    // Two separately built sessions with the same contents, so the comparison meets no early
    // difference in the values set here.
    const TrainingSession a = trackSession(), b = trackSession();
    for (auto _ : state) {
        bool same = a == b;
        size_t h = a.hash();
        benchmark::DoNotOptimize(same);
        benchmark::DoNotOptimize(h);
    }
    state.SetItemsProcessed(state.iterations() * 103);
}
BENCHMARK(BM_SessionEqualityAndHash)->Unit(benchmark::kMicrosecond);

} // namespace
