/*
 * Builds a shortened copy of a training session, working from the samples upward.
 * trimTrainingSession picks the segments and laps that touch the window, trimmedLap cuts each
 * lap's series and recomputes its figures, and aggregateFrom then derives a segment's figures from
 * its laps and the session's from its segments. That order matters, because each level reads the
 * finished values of the one below.
 */
#include "features/analytics/session_trimmer/session_trimmer.h"

#include "core/foundation/utils/number_stats.h"
#include "stores/training/model/training_session.h"

#include <vector>

namespace velmora {

namespace {

// Overlap test with both ends inclusive. For a window from 10 to 20, a lap from 5 to 10 is kept
// because it touches the edge, while one from 0 to 9 is not.
bool shouldBeIncluded(
    const DateTime &start, const DateTime &end, const DateTime &from, const DateTime &to)
{
    return !(end < from) && !(to < start);
}

// Leaves out samples without a value, so a gap does not pull an average down as a zero would.
template<typename V> std::vector<double> presentValues(const SampleMap<V> &samples)
{
    std::vector<double> values;
    for (const auto &[time, value] : samples) {
        if (value)
            values.push_back(double(*value));
    }
    return values;
}

// The map is ordered by time, so its last entry is the latest reading. No samples, or a last
// sample without a value, give 0.
double lastDistance(const SampleMap<double> &samples)
{
    return samples.empty() ? 0.0 : std::prev(samples.end())->second.value_or(0.0);
}

/// Going backwards, the last reading of the first lap with distance samples.
double lastDistanceOfLaps(const std::vector<Lap> &laps)
{
    for (auto it = laps.rbegin(); it != laps.rend(); ++it) {
        if (!it->distanceSamples.empty())
            return lastDistance(it->distanceSamples);
    }
    return 0.0;
}

/// The eleven aggregates a segment or session takes from its parts.
template<typename Target, typename Part>
void aggregateFrom(Target &target, const std::vector<Part> &parts)
{
    // Takes a pointer to member, so the same code collects a field from laps and from segments.
    // Each part adds one value whatever its length, so a one-minute lap weighs as much as an
    // hour-long one.
    auto field = [&parts](auto member) {
        std::vector<double> values;
        for (const auto &part : parts)
            values.push_back(double(part.*member));
        return values;
    };
    // The cast drops the fraction: an average of 142.8 is stored as 142.
    target.hrAverage = int64_t(getAverageForNumberList(field(&Part::hrAverage)));
    target.hrMax = int64_t(getMaxForNumberList(field(&Part::hrMax)));
    target.powerAverage = getAverageForNumberList(field(&Part::powerAverage));
    target.powerMax = getMaxForNumberList(field(&Part::powerMax));
    target.speedAvg = getAverageForNumberList(field(&Part::speedAvg));
    target.speedMax = getMaxForNumberList(field(&Part::speedMax));
    target.altitudeAverage = getAverageForNumberList(field(&Part::altitudeAverage));
    target.altitudeMax = getMaxForNumberList(field(&Part::altitudeMax));
    target.cadenceAverage = getAverageForNumberList(field(&Part::cadenceAverage));
    target.cadenceMax = getMaxForNumberList(field(&Part::cadenceMax));
}

Lap trimmedLap(const Lap &lap, const DateTime &from, const DateTime &to, bool first, bool last,
    const QString &sessionId, const QString &segmentId)
{
    // The full copy carries over the fields that are not touched below, and also every sample
    // series uncut. A series added to Lap therefore needs its own line here, or samples outside
    // the window stay in the result.
    Lap copy = lap;
    assignSamplesBetween(lap.hrSamples, from, to, copy.hrSamples);
    assignSamplesBetween(lap.powerSamples, from, to, copy.powerSamples);
    assignSamplesBetween(lap.distanceSamples, from, to, copy.distanceSamples);
    assignSamplesBetween(lap.speedSamples, from, to, copy.speedSamples);
    assignSamplesBetween(lap.altitudeSamples, from, to, copy.altitudeSamples);
    assignSamplesBetween(lap.cadenceSamples, from, to, copy.cadenceSamples);
    assignSamplesBetween(lap.positionSamples, from, to, copy.positionSamples);
    // Every other series is cut too, so a session saved over its original keeps nothing
    // outside the window.
    assignSamplesBetween(lap.stepSamples, from, to, copy.stepSamples);
    assignSamplesBetween(lap.activeEnergySamples, from, to, copy.activeEnergySamples);
    assignSamplesBetween(lap.effortScoreSamples, from, to, copy.effortScoreSamples);
    assignSamplesBetween(
        lap.estimatedEffortScoreSamples, from, to, copy.estimatedEffortScoreSamples);
    assignSamplesBetween(lap.physicalEffortSamples, from, to, copy.physicalEffortSamples);
    assignSamplesBetween(lap.runningStrideLengthSamples, from, to, copy.runningStrideLengthSamples);
    assignSamplesBetween(
        lap.runningGroundContactTimeSamples, from, to, copy.runningGroundContactTimeSamples);
    assignSamplesBetween(
        lap.runningVerticalOscillationSamples, from, to, copy.runningVerticalOscillationSamples);
    assignSamplesBetween(lap.stanceTimeBalanceSamples, from, to, copy.stanceTimeBalanceSamples);
    assignSamplesBetween(lap.leftRightBalanceSamples, from, to, copy.leftRightBalanceSamples);
    assignSamplesBetween(
        lap.leftTorqueEffectivenessSamples, from, to, copy.leftTorqueEffectivenessSamples);
    assignSamplesBetween(
        lap.rightTorqueEffectivenessSamples, from, to, copy.rightTorqueEffectivenessSamples);
    assignSamplesBetween(lap.leftPedalSmoothnessSamples, from, to, copy.leftPedalSmoothnessSamples);
    assignSamplesBetween(
        lap.rightPedalSmoothnessSamples, from, to, copy.rightPedalSmoothnessSamples);
    assignSamplesBetween(lap.timeSamples, from, to, copy.timeSamples);
    assignSamplesBetween(lap.paceSamples, from, to, copy.paceSamples);
    // Only the outermost edges move to the window; inner boundaries stay where they were. For a
    // window from 10:05 to 10:50, laps of 10:00 to 10:30 and 10:30 to 11:00 become 10:05 to 10:30
    // and 10:30 to 10:50. A single kept lap is both first and last and takes both edges.
    copy.startTime = first ? from : lap.startTime;
    copy.endTime = last ? to : lap.endTime;
    copy.duration = copy.endTime.difference(copy.startTime);

    // The figures come from the cut series in copy, so this must follow the assignments above;
    // reading lap instead would bring back values from outside the window.
    const auto hr = presentValues(copy.hrSamples);
    copy.hrAverage = int64_t(getAverageForNumberList(hr));
    copy.hrMax = int64_t(getMaxForNumberList(hr));
    const auto power = presentValues(copy.powerSamples);
    copy.powerAverage = getAverageForNumberList(power);
    copy.powerMax = getMaxForNumberList(power);
    const auto speed = presentValues(copy.speedSamples);
    copy.speedAvg = getAverageForNumberList(speed);
    copy.speedMax = getMaxForNumberList(speed);
    const auto altitude = presentValues(copy.altitudeSamples);
    copy.altitudeAverage = getAverageForNumberList(altitude);
    copy.altitudeMax = getMaxForNumberList(altitude);
    const auto cadence = presentValues(copy.cadenceSamples);
    copy.cadenceAverage = getAverageForNumberList(cadence);
    copy.cadenceMax = getMaxForNumberList(cadence);
    copy.totalDistance = lastDistance(copy.distanceSamples);
    // Segments get new ids in the trimmed session, so the lap is pointed at its new parent.
    copy.sessionId = sessionId;
    copy.subSessionId = segmentId;
    return copy;
}

} // namespace

TrainingSession trimTrainingSession(
    const TrainingSession &session, const DateTime &from, const DateTime &to)
{
    // Pointers into the input, which is const here, so they stay valid while the copy is rebuilt.
    std::vector<const TrainingSubSession *> kept;
    for (const auto &segment : session.sessions) {
        // A lone segment is kept whatever its times, so a session with one segment does not end up
        // with none.
        if (session.sessions.size() == 1
            || shouldBeIncluded(segment.startTime, segment.endTime, from, to))
            kept.push_back(&segment);
    }

    TrainingSession trimmed = session;
    trimmed.sessions.clear();
    for (size_t s = 0; s < kept.size(); ++s) {
        const TrainingSubSession &source = *kept[s];
        // Counted among the kept segments, not the source ones, so dropping an early segment makes
        // the next one the first.
        const bool firstSegment = s == 0;
        const bool lastSegment = s + 1 == kept.size();
        // The first kept segment takes the session's own id and later ones a numbered suffix:
        // session "abc" gives "abc", "abc_1" and "abc_2".
        TrainingSubSession segment = source;
        // Several kept segments each need an id of their own, or they collide when saved.
        segment.id = firstSegment ? session.id : session.id + QLatin1Char('_') + QString::number(s);
        segment.sessionId = session.id;
        segment.startTime = firstSegment ? from : source.startTime;
        segment.endTime = lastSegment ? to : source.endTime;
        segment.duration = segment.endTime.difference(segment.startTime);

        // The laps are collected before any is cut, because trimmedLap has to be told which one is
        // the last.
        std::vector<const Lap *> laps;
        for (const auto &lap : source.laps) {
            if (shouldBeIncluded(lap.startTime, lap.endTime, from, to))
                laps.push_back(&lap);
        }
        // Clears the copy's laps only; the collected pointers refer to source.laps and stay valid.
        segment.laps.clear();
        for (size_t l = 0; l < laps.size(); ++l) {
            // A lap gets a window edge only when it is outermost in the whole session, not merely
            // in its segment.
            segment.laps.push_back(trimmedLap(*laps[l], from, to, firstSegment && l == 0,
                lastSegment && l + 1 == laps.size(), session.id, segment.id));
        }
        aggregateFrom(segment, segment.laps);
        segment.totalDistance = lastDistanceOfLaps(segment.laps);
        trimmed.sessions.push_back(std::move(segment));
    }

    trimmed.startTime = from;
    trimmed.endTime = to;
    trimmed.duration = to.difference(from);
    aggregateFrom(trimmed, trimmed.sessions);
    // All laps are joined in order so that the search for the last distance can step back past a
    // final segment without distance samples.
    std::vector<Lap> allLaps;
    for (const auto &segment : trimmed.sessions)
        allLaps.insert(allLaps.end(), segment.laps.begin(), segment.laps.end());
    trimmed.totalDistance = lastDistanceOfLaps(allLaps);
    return trimmed;
}

} // namespace velmora
