// Value equality, hash and debugging text of the session records.
#include "features/training/model/training_session.h"

#include <QHash>

namespace velmora {

namespace {

// Sample maps are ordered by time, so equal content means equal maps; NaN never equals.
template<typename V>
bool sameSamples(const SampleMap<V> &a, const SampleMap<V> &b)
{
    return a == b;
}

// Compares zone lists without regard to order, although they keep insertion order: Z1=10, Z2=20
// equals Z2=20, Z1=10. Names must be unique within a list, because the search runs one way and
// stops at the first match. Its cost grows with the product of both sizes, which suits short
// lists.
template<typename V>
bool sameZones(const ZoneMap<V> &a, const ZoneMap<V> &b)
{
    // The loop below walks only a, so this check is what notices an extra zone in b.
    if (a.size() != b.size())
        return false;
    for (const auto &[name, value] : a) {
        bool found = false;
        for (const auto &[otherName, otherValue] : b)
            if (otherName == name) {
                // The first entry with the same name decides; a different value there makes the
                // lists unequal.
                found = value == otherValue;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

// Folds v into the running hash h. The shifts of h make the result depend on order, so mixing the
// same values in another sequence generally gives another hash. Unsigned arithmetic wraps, so
// overflow is harmless here.
size_t mix(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }
size_t hashText(const QString &s) { return size_t(qHash(s)); }
// std::hash gives 0.0 and -0.0 the same value, which is needed because they also compare equal.
size_t hashReal(double d) { return std::hash<double>{}(d); }

} // namespace

// The ids come first, so laps with different ids are told apart before any sample map is walked.
// Doubles are compared exactly, without tolerance, and a NaN in one of these fields makes a lap
// unequal even to itself. The list is kept by hand: a new field takes no part in equality until it
// is added here.
bool Lap::operator==(const Lap &o) const
{
    return id == o.id && subSessionId == o.subSessionId && sessionId == o.sessionId
           && sameSamples(hrSamples, o.hrSamples) && sameSamples(altitudeSamples, o.altitudeSamples)
           && sameSamples(positionSamples, o.positionSamples)
           && sameSamples(distanceSamples, o.distanceSamples)
           && sameSamples(speedSamples, o.speedSamples) && sameSamples(timeSamples, o.timeSamples)
           && sameSamples(cadenceSamples, o.cadenceSamples)
           && sameSamples(powerSamples, o.powerSamples) && startTime == o.startTime
           && endTime == o.endTime && type == o.type && cadenceAverage == o.cadenceAverage
           && totalDistance == o.totalDistance && distanceUnits == o.distanceUnits
           && duration == o.duration && durationUnits == o.durationUnits
           && caloriesTotal == o.caloriesTotal && paceAverage == o.paceAverage
           && paceMax == o.paceMax && altitudeAverage == o.altitudeAverage
           && altitudeMax == o.altitudeMax && altitudeMin == o.altitudeMin
           && ascentTotal == o.ascentTotal && descentTotal == o.descentTotal
           && cadenceMax == o.cadenceMax && speedMax == o.speedMax && speedAvg == o.speedAvg
           && notes == o.notes && powerAverage == o.powerAverage && triggerMethod == o.triggerMethod
           && powerMax == o.powerMax && stepsTotal == o.stepsTotal && stridesTotal == o.stridesTotal
           && strideLengthAverage == o.strideLengthAverage && hrAverage == o.hrAverage
           && hrMax == o.hrMax && sameZones(hrPercentageInZones, o.hrPercentageInZones)
           && sameZones(hrDurationInZones, o.hrDurationInZones)
           && sameSamples(paceSamples, o.paceSamples) && paceMin == o.paceMin
           && sameZones(paceDurationInZones, o.paceDurationInZones)
           && sameSamples(effortScoreSamples, o.effortScoreSamples)
           && sameSamples(estimatedEffortScoreSamples, o.estimatedEffortScoreSamples)
           && sameSamples(physicalEffortSamples, o.physicalEffortSamples);
}

// Uses a small choice of fields, each of which operator== compares too, so equal laps get equal
// hashes. Keep it that way when adding one: a field that is hashed but not compared would let
// equal laps land in different buckets. Laps that differ only in, say, notes share a hash, and
// operator== then separates them.
size_t Lap::hash() const
{
    size_t h = hashText(id);
    h = mix(h, hashText(subSessionId));
    h = mix(h, hashText(sessionId));
    // The signed time is cast to unsigned; a time before 1970 wraps to a large number, which does
    // no harm in a hash.
    h = mix(h, size_t(startTime.microsecondsSinceEpoch()));
    // Only the number of readings counts, which keeps hashing cheap for long laps. Two laps with
    // 600 heart rate readings each add the same value here, whatever the readings are.
    h = mix(h, size_t(hrSamples.size()));
    h = mix(h, hashReal(totalDistance));
    return h;
}

QString Lap::toString() const
{
    // The first arg call fills %1 to %5 at once; the two numbers then take %6 and %7, since each
    // later call fills the lowest marker left. Heart rate appears as a count to keep the text
    // short.
    return QStringLiteral("Lap(id: %1, subSessionId: %2, sessionId: %3, startTime: %4, endTime: %5, "
                          "hrSamples: %6 entries, totalDistance: %7)")
        .arg(id, subSessionId, sessionId, startTime.toString(), endTime.toString())
        .arg(hrSamples.size())
        .arg(totalDistance);
}

// Laps are compared pairwise in order through Lap::operator==, sample maps included, so the same
// laps in another order make the segments unequal. They come after the scalar fields, which lets a
// cheap difference end the comparison early.
bool TrainingSubSession::operator==(const TrainingSubSession &o) const
{
    return id == o.id && sessionId == o.sessionId && type == o.type && startTime == o.startTime
           && endTime == o.endTime && cadenceAverage == o.cadenceAverage
           && totalDistance == o.totalDistance && distanceUnits == o.distanceUnits
           && duration == o.duration && durationUnits == o.durationUnits
           && caloriesTotal == o.caloriesTotal && paceAverage == o.paceAverage
           && altitudeAverage == o.altitudeAverage
           && altitudeMax == o.altitudeMax && altitudeMin == o.altitudeMin
           && ascentTotal == o.ascentTotal && descentTotal == o.descentTotal
           && cadenceMax == o.cadenceMax && speedMax == o.speedMax && speedAvg == o.speedAvg
           && notes == o.notes && powerAverage == o.powerAverage && triggerMethod == o.triggerMethod
           && powerMax == o.powerMax && stepsTotal == o.stepsTotal && stridesTotal == o.stridesTotal
           && strideLengthAverage == o.strideLengthAverage && hrAverage == o.hrAverage
           && hrMax == o.hrMax && laps == o.laps
           && sameZones(hrDurationInZones, o.hrDurationInZones)
           && sameZones(pacePercentageInZones, o.pacePercentageInZones)
           && sameZones(paceDurationInZones, o.paceDurationInZones);
}

// Builds on Lap::hash, so the cost follows the number of laps and not the number of samples. A
// segment without laps is hashed from its two ids alone, and the order of laps matters, as it does
// in operator==.
size_t TrainingSubSession::hash() const
{
    size_t h = mix(hashText(id), hashText(sessionId));
    for (const Lap &lap : laps)
        h = mix(h, lap.hash());
    return h;
}

// A segment without laps prints an empty pair of brackets.
QString TrainingSubSession::toString() const
{
    QStringList lapTexts;
    for (const Lap &lap : laps)
        lapTexts << lap.toString();
    // The four texts go in through a single arg call, which doesn't search inserted text for
    // markers. Chained calls would treat a "%2" inside a lap's text as a place to fill.
    return QStringLiteral("TrainingSubSession(id: %1, sessionId: %2, type: %3, laps: [%4])")
        .arg(id, sessionId, type, lapTexts.join(", "));
}

// Comparing sessions descends through segments and laps down to the samples. That happens right
// after id, type and integration, so two copies of one session pay for the deep walk before their
// times and totals are looked at. For the optional values, unset equals only unset: a missing
// exerciseLoad differs from one of 0.
bool TrainingSession::operator==(const TrainingSession &o) const
{
    return id == o.id && type == o.type && integration == o.integration && sessions == o.sessions
           && startTime == o.startTime && endTime == o.endTime
           && cadenceAverage == o.cadenceAverage && totalDistance == o.totalDistance
           && distanceUnits == o.distanceUnits && duration == o.duration
           && durationUnits == o.durationUnits && caloriesTotal == o.caloriesTotal
           && paceAverage == o.paceAverage && altitudeAverage == o.altitudeAverage
           && altitudeMax == o.altitudeMax && altitudeMin == o.altitudeMin
           && ascentTotal == o.ascentTotal && descentTotal == o.descentTotal
           && cadenceMax == o.cadenceMax && speedMax == o.speedMax && speedAvg == o.speedAvg
           && notes == o.notes && powerAverage == o.powerAverage && triggerMethod == o.triggerMethod
           && powerMax == o.powerMax && stepsTotal == o.stepsTotal && stridesTotal == o.stridesTotal
           && strideLengthAverage == o.strideLengthAverage && hrAverage == o.hrAverage
           && hrMax == o.hrMax && device == o.device && deviceId == o.deviceId
           && sameZones(hrDurationInZones, o.hrDurationInZones)
           && sameZones(pacePercentageInZones, o.pacePercentageInZones)
           && sameZones(paceDurationInZones, o.paceDurationInZones)
           && exerciseLoad == o.exerciseLoad && aerobicTrainingEffect == o.aerobicTrainingEffect
           && anaerobicTrainingEffect == o.anaerobicTrainingEffect
           && primaryBenefit == o.primaryBenefit && polarCardioLoad == o.polarCardioLoad
           && polarMuscleLoad == o.polarMuscleLoad && polarPerceivedLoad == o.polarPerceivedLoad
           && polarCardioLoadInterpretation == o.polarCardioLoadInterpretation
           && polarMuscleLoadInterpretation == o.polarMuscleLoadInterpretation
           && polarPerceivedLoadInterpretation == o.polarPerceivedLoadInterpretation
           && userRpe == o.userRpe && hrPaceFactor == o.hrPaceFactor
           && hrPowerFactor == o.hrPowerFactor && decoupling == o.decoupling
           && runningEconomy == o.runningEconomy;
}

// Combines identifying fields with the segment hashes, which in turn cover the laps; each of these
// fields also takes part in operator==. Changing one of them while the session serves as a key in
// a hash container would make it impossible to find there.
size_t TrainingSession::hash() const
{
    size_t h = mix(hashText(id), hashText(type));
    h = mix(h, hashText(integration));
    h = mix(h, size_t(startTime.microsecondsSinceEpoch()));
    // Segments are mixed in stored order, so swapping two of them generally changes the hash.
    for (const auto &segment : sessions)
        h = mix(h, segment.hash());
    return h;
}

QString TrainingSession::toString() const
{
    QStringList segments;
    for (const auto &segment : sessions)
        segments << segment.toString();
    // Filled by one arg call for the same reason as in the segment's text, since the nested
    // segments may contain percent signs. A session without a device prints null in its place.
    return QStringLiteral("TrainingSession(id: %1, type: %2, integration: %3, sessions: [%4], "
                          "startTime: %5, endTime: %6, device: %7)")
        .arg(id, type, integration, segments.join(", "), startTime.toString(), endTime.toString(),
            device ? device->toString() : QStringLiteral("null"));
}

} // namespace velmora
