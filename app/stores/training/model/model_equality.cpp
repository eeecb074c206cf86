// Value equality, hash and debugging text of the session records.
#include "stores/training/model/training_session.h"

#include "stores/training/model/metric_fields.h"

#include <QHash>

namespace velmora {

namespace {

// Sample maps are ordered by time, so equal content means equal maps; NaN never equals.
template<typename V> bool sameSamples(const SampleMap<V> &a, const SampleMap<V> &b)
{
    return a == b;
}

template<typename V> bool sameZones(const ZoneMap<V> &a, const ZoneMap<V> &b)
{
    // Equal sizes are needed because the loop below looks only for the zones of a, and would not
    // notice an extra one in b.
    if (a.size() != b.size())
        return false;
    // Zones match by name, not by position: Z1 = 5, Z2 = 9 equals Z2 = 9, Z1 = 5.
    for (const auto &[name, value] : a) {
        bool found = false;
        for (const auto &[otherName, otherValue] : b)
            if (otherName == name) {
                found = value == otherValue;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

using training_fields::hashMetrics;
using training_fields::kLapRecord;
using training_fields::kSessionRecord;
using training_fields::kSubSessionRecord;
using training_fields::sameMetrics;

size_t mix(size_t h, size_t v)
{
    // The order of the mix calls is part of the result: the same values mixed in another order
    // normally give another hash.
    return training_fields::mixHash(h, v);
}
size_t hashText(const QString &s)
{
    return training_fields::hashValue(s);
}
size_t hashReal(double d)
{
    // 0.0 and -0.0 compare equal, and std::hash gives them one hash, so equality and hash agree on
    // them.
    return training_fields::hashValue(d);
}

} // namespace

bool Lap::operator==(const Lap &o) const
{
    // The chain stops at the first difference, so the ids and figures come before the zones, and
    // the sample maps, which can be long, come last.
    return id == o.id && subSessionId == o.subSessionId && sessionId == o.sessionId
        && type == o.type && paceMin == o.paceMin && sameMetrics<kLapRecord>(*this, o)
        && sameZones(hrPercentageInZones, o.hrPercentageInZones)
        && sameZones(hrDurationInZones, o.hrDurationInZones)
        && sameZones(paceDurationInZones, o.paceDurationInZones)
        && sameSamples(hrSamples, o.hrSamples) && sameSamples(altitudeSamples, o.altitudeSamples)
        && sameSamples(positionSamples, o.positionSamples)
        && sameSamples(distanceSamples, o.distanceSamples)
        && sameSamples(speedSamples, o.speedSamples) && sameSamples(timeSamples, o.timeSamples)
        && sameSamples(cadenceSamples, o.cadenceSamples)
        && sameSamples(powerSamples, o.powerSamples) && sameSamples(paceSamples, o.paceSamples)
        && sameSamples(effortScoreSamples, o.effortScoreSamples)
        && sameSamples(estimatedEffortScoreSamples, o.estimatedEffortScoreSamples)
        && sameSamples(physicalEffortSamples, o.physicalEffortSamples);
}

size_t Lap::hash() const
{
    // Whatever is mixed in here is also compared by operator==, so equal laps hash alike. The
    // reverse does not hold: laps that differ only in their zones share a hash and are told apart
    // by operator==. A field that equality ignores must not be added here.
    size_t h = hashText(id);
    h = mix(h, hashText(subSessionId));
    h = mix(h, hashText(sessionId));
    h = mix(h, hashText(type));
    h = mix(h, hashReal(paceMin));
    h = hashMetrics<kLapRecord>(*this, h);
    // Only the number of heart rate samples counts, so an hour of 3600 samples costs one mix. Two
    // laps with 3600 different values each still get the same contribution.
    return mix(h, size_t(hrSamples.size()));
}

QString Lap::toString() const
{
    // Each arg call fills the lowest markers left, so the chained calls must follow their
    // numbering: the sample count takes %6 and the distance %7.
    return QStringLiteral(
        "Lap(id: %1, subSessionId: %2, sessionId: %3, startTime: %4, endTime: %5, "
        "hrSamples: %6 entries, totalDistance: %7)")
        .arg(id, subSessionId, sessionId, startTime.toString(), endTime.toString())
        .arg(hrSamples.size())
        .arg(totalDistance);
}

bool TrainingSubSession::operator==(const TrainingSubSession &o) const
{
    // The record kind selects the figures: pace_max is compared for laps only, so two segments
    // that differ in nothing else are equal. Laps are left to the end because they bring their
    // sample maps with them.
    return id == o.id && sessionId == o.sessionId && type == o.type
        && sameMetrics<kSubSessionRecord>(*this, o)
        && sameZones(hrDurationInZones, o.hrDurationInZones)
        && sameZones(pacePercentageInZones, o.pacePercentageInZones)
        && sameZones(paceDurationInZones, o.paceDurationInZones) && laps == o.laps;
}

size_t TrainingSubSession::hash() const
{
    size_t h = mix(hashText(id), hashText(sessionId));
    h = mix(h, hashText(type));
    // The kind must be the one operator== uses. With kLapRecord, pace_max would enter the hash and
    // equal segments could hash differently.
    h = hashMetrics<kSubSessionRecord>(*this, h);
    // Laps are mixed in sequence, so their order affects the hash; a segment without laps keeps
    // the hash of its own fields.
    for (const Lap &lap : laps)
        h = mix(h, lap.hash());
    return h;
}

QString TrainingSubSession::toString() const
{
    QStringList lapTexts;
    for (const Lap &lap : laps)
        lapTexts << lap.toString();
    // A single arg call fills all four markers at once, so a percent sequence inside a lap's text
    // is not taken for a marker.
    return QStringLiteral("TrainingSubSession(id: %1, sessionId: %2, type: %3, laps: [%4])")
        .arg(id, sessionId, type, lapTexts.join(", "));
}

bool TrainingSession::operator==(const TrainingSession &o) const
{
    // The session's own fields are compared before its segments, whose comparison goes down
    // through their laps to the samples.
    return id == o.id && type == o.type && integration == o.integration
        && sameMetrics<kSessionRecord>(*this, o) && device == o.device && deviceId == o.deviceId
        && sameZones(hrDurationInZones, o.hrDurationInZones)
        && sameZones(pacePercentageInZones, o.pacePercentageInZones)
        && sameZones(paceDurationInZones, o.paceDurationInZones) && exerciseLoad == o.exerciseLoad
        && aerobicTrainingEffect == o.aerobicTrainingEffect
        && anaerobicTrainingEffect == o.anaerobicTrainingEffect
        && primaryBenefit == o.primaryBenefit && polarCardioLoad == o.polarCardioLoad
        && polarMuscleLoad == o.polarMuscleLoad && polarPerceivedLoad == o.polarPerceivedLoad
        && polarCardioLoadInterpretation == o.polarCardioLoadInterpretation
        && polarMuscleLoadInterpretation == o.polarMuscleLoadInterpretation
        && polarPerceivedLoadInterpretation == o.polarPerceivedLoadInterpretation
        && userRpe == o.userRpe && hrPaceFactor == o.hrPaceFactor
        && hrPowerFactor == o.hrPowerFactor && decoupling == o.decoupling
        && runningEconomy == o.runningEconomy && sessions == o.sessions;
}

size_t TrainingSession::hash() const
{
    // Device, training loads and zones are left out, so sessions differing only in those collide
    // and need operator== to separate them.
    size_t h = mix(hashText(id), hashText(type));
    h = mix(h, hashText(integration));
    h = hashMetrics<kSessionRecord>(*this, h);
    // Each segment's hash already takes in its laps, so a change to a lap's id or figures reaches
    // the session's hash too.
    for (const auto &segment : sessions)
        h = mix(h, segment.hash());
    return h;
}

QString TrainingSession::toString() const
{
    QStringList segments;
    for (const auto &segment : sessions)
        segments << segment.toString();
    // A session without a device prints the word null in its place.
    return QStringLiteral("TrainingSession(id: %1, type: %2, integration: %3, sessions: [%4], "
                          "startTime: %5, endTime: %6, device: %7)")
        .arg(id, type, integration, segments.join(", "), startTime.toString(), endTime.toString(),
            device ? device->toString() : QStringLiteral("null"));
}

} // namespace velmora
