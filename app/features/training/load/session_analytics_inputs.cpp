/*
 * Flattens a session's segments and laps into the plain inputs that the load, efficiency, capacity
 * and power curve calculations take. Sample maps pass through toSeries on the way, so those
 * calculations get readings without nulls. toSampleMap goes the other way, for results that are
 * stored back on a lap.
 */
#include "features/training/load/session_analytics_inputs.h"

#include "features/training/model/training_session.h"

namespace velmora::session_analytics {

// An empty type, or "Unknown" in any letter case, gives way to the session's type, which is
// returned as it is even when it is empty too.
QString segmentSport(const TrainingSession &session, const TrainingSubSession &segment)
{
    if (segment.type.isEmpty() || segment.type.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0)
        return session.type;
    return segment.type;
}

SampleSeries toSeries(const SampleMap<double> &samples)
{
    SampleSeries series;
    for (const auto &[time, value] : samples) {
        // A null reading is left out and not turned into 0, so a sensor gap can't pass for a real
        // zero.
        if (value)
            series.emplace_hint(series.end(), time, *value);
    }
    return series;
}

SampleSeries toSeries(const SampleMap<int64_t> &samples)
{
    SampleSeries series;
    for (const auto &[time, value] : samples) {
        // Whole-number readings widen to double so that both overloads yield the same series type.
        if (value)
            series.emplace_hint(series.end(), time, double(*value));
    }
    return series;
}

// Nulls dropped by toSeries don't come back, so a round trip can return fewer entries than it was
// given.
SampleMap<double> toSampleMap(const SampleSeries &series)
{
    SampleMap<double> samples;
    for (const auto &[time, value] : series)
        samples.emplace_hint(samples.end(), time, value);
    return samples;
}

// The sport comes from the caller, normally resolved with segmentSport, and lap.type is not
// consulted.
LapLoadInput lapLoadInput(const Lap &lap, const QString &sport)
{
    LapLoadInput input;
    input.type = sport;
    input.durationSec = lap.duration.inSeconds();
    input.powerSamples = toSeries(lap.powerSamples);
    input.paceSamples = toSeries(lap.paceSamples);
    input.hrSamples = toSeries(lap.hrSamples);
    return input;
}

EfficiencySessionInput efficiencyInput(const TrainingSession &session)
{
    EfficiencySessionInput input;
    input.type = session.type;
    // Laps are merged in stored order, segment by segment, into one series per measure for the
    // whole session.
    for (const auto &segment : session.sessions) {
        for (const auto &lap : segment.laps) {
            mergeSamplesKeepFirst(input.hr, toSeries(lap.hrSamples));
            mergeSamplesKeepFirst(input.pace, toSeries(lap.paceSamples));
            mergeSamplesKeepFirst(input.speed, toSeries(lap.speedSamples));
            mergeSamplesKeepFirst(input.power, toSeries(lap.powerSamples));
        }
    }
    return input;
}

CapacitySessionInput capacityInput(const TrainingSession &session)
{
    CapacitySessionInput input;
    input.id = session.id;
    input.type = session.type;
    input.durationSec = session.duration.inSeconds();
    for (const auto &segment : session.sessions) {
        for (const auto &lap : segment.laps) {
            mergeSamplesKeepFirst(input.hrSamples, toSeries(lap.hrSamples));
            mergeSamplesKeepFirst(input.paceSamples, toSeries(lap.paceSamples));
        }
    }
    return input;
}

PowerSamplesBySport powerSamplesBySport(const TrainingSession &session)
{
    PowerSamplesBySport bySport;
    for (const auto &segment : session.sessions) {
        const QString sport = segmentSport(session, segment);
        for (const auto &lap : segment.laps) {
            // The test looks at the raw map, so a lap whose power readings are all null still
            // hands over an empty series.
            if (!lap.powerSamples.empty())
                PowerCurveRepository::addSamples(bySport, sport, toSeries(lap.powerSamples));
        }
    }
    return bySport;
}

} // namespace velmora::session_analytics
