/*
 * Turns a lap into a key-value map or JSON text and reads it back, driven by tables that pair each
 * key with a pointer to a Lap member. Writing and reading walk the same tables, so a key added to
 * one of them takes part in both directions. The writer comes in a plain and a prefixed form that
 * share one routine, which fixes the order of insertion. Reading takes the plain keys and stops at
 * the first failure.
 */
#include "stores/training/model/lap.h"

#include "core/foundation/types/json.h"
#include "stores/training/model/metric_fields.h"

namespace velmora {

using namespace training_fields;

namespace {

using LapField = Field<Lap>;

// Built on the first call and kept for the life of the program, like the other tables here, so
// callers may hold the returned reference.
const std::vector<LapField> &lapHeadFields()
{
    static const std::vector<LapField> f = {
        {"id", &Lap::id}, {"sub_session_id", &Lap::subSessionId}, {"session_id", &Lap::sessionId}};
    return f;
}

// The lap's own keys around its pace extreme, which follows the heart-rate zones.
const std::vector<LapField> &lapZoneFields()
{
    static const std::vector<LapField> f = {{"hr_percentage_in_zones", &Lap::hrPercentageInZones},
        {"hr_duration_in_zones", &Lap::hrDurationInZones}};
    return f;
}

const std::vector<LapField> &paceFields()
{
    static const std::vector<LapField> f
        = {{"pace_min", &Lap::paceMin}, {"pace_duration_in_zones", &Lap::paceDurationInZones}};
    return f;
}

// A table of one entry, because the type is inserted between the two parts of the metrics and so
// cannot join its neighbours.
const std::vector<LapField> &typeField()
{
    static const std::vector<LapField> f = {{"type", &Lap::type}};
    return f;
}

// Sample maps in map order; the flag marks those the prefixed form leaves out.
struct SampleKey
{
    const char *key;
    // The maps hold three value types, so the pointer to member is a variant; std::visit picks the
    // right type, and one table can list them all.
    std::variant<SampleMap<int64_t> LapSampleMaps::*, SampleMap<double> LapSampleMaps::*,
        SampleMap<GeoPosition> LapSampleMaps::*>
        member;
    bool plainOnly = false;
};

const std::vector<SampleKey> &firstSamples()
{
    using S = LapSampleMaps;
    static const std::vector<SampleKey> s = {{"hr_samples", &S::hrSamples},
        {"altitude_samples", &S::altitudeSamples}, {"position_samples", &S::positionSamples},
        {"distance_samples", &S::distanceSamples}, {"speed_samples", &S::speedSamples},
        {"step_samples", &S::stepSamples}, {"active_energy_samples", &S::activeEnergySamples},
        {"time_samples", &S::timeSamples}, {"cadence_samples", &S::cadenceSamples},
        {"power_samples", &S::powerSamples}, {"pace_samples", &S::paceSamples}};
    return s;
}

// Kept apart from firstSamples because the metrics, zones and pace keys are inserted between the
// two groups.
const std::vector<SampleKey> &lastSamples()
{
    using S = LapSampleMaps;
    static const std::vector<SampleKey> s = {{"effort_score_samples", &S::effortScoreSamples},
        {"estimated_effort_score_samples", &S::estimatedEffortScoreSamples},
        {"physical_effort_samples", &S::physicalEffortSamples},
        {"running_stride_length_samples", &S::runningStrideLengthSamples},
        {"running_ground_contact_time_samples", &S::runningGroundContactTimeSamples},
        {"running_vertical_oscillation_samples", &S::runningVerticalOscillationSamples},
        {"stance_time_balance_samples", &S::stanceTimeBalanceSamples, true},
        {"left_right_balance_samples", &S::leftRightBalanceSamples, true},
        {"left_torque_effectiveness_samples", &S::leftTorqueEffectivenessSamples, true},
        {"right_torque_effectiveness_samples", &S::rightTorqueEffectivenessSamples, true},
        {"left_pedal_smoothness_samples", &S::leftPedalSmoothnessSamples, true},
        {"right_pedal_smoothness_samples", &S::rightPedalSmoothnessSamples, true}};
    return s;
}

void writeSamples(const Lap &lap, const std::vector<SampleKey> &keys, ValueMap &map,
    const QString &prefix, bool prefixed)
{
    const LapSampleMaps &s = lap.samples();
    for (const auto &k : keys) {
        // With the two tables as they stand, the plain form gets 23 sample keys and the prefixed
        // form 17, as six entries are marked plainOnly.
        if (prefixed && k.plainOnly)
            continue;
        std::visit(
            [&](auto m) { map.insert(prefix + QString::fromLatin1(k.key), sampleMapValue(s.*m)); },
            k.member);
    }
}

// The sequence of calls below is the key order of both forms; moving a call moves its keys.
ValueMap lapMap(const Lap &lap, bool prefixed)
{
    ValueMap map;
    // With the prefix, "hr_samples" becomes "training.hr_samples"; the plain form uses an empty
    // prefix and keeps the key as listed.
    const QString prefix = prefixed ? QStringLiteral("training.") : QString();
    if (prefixed) {
        // These two keys stay without the prefix, next to the prefixed fields.
        map.insert("domainType", Value(QStringLiteral("training")));
        map.insert("id", Value(lap.id));
    }
    writeFields(lap, lapHeadFields(), map, prefix);
    writeSamples(lap, firstSamples(), map, prefix, prefixed);
    writeMetricMap<kLapRecord>(lap, map, prefix, MetricPart::leading);
    writeFields(lap, typeField(), map, prefix);
    writeMetricMap<kLapRecord>(lap, map, prefix, MetricPart::rest);
    writeFields(lap, lapZoneFields(), map, prefix);
    writeMetric(lap, &Lap::paceMax, map, prefix);
    writeFields(lap, paceFields(), map, prefix);
    writeSamples(lap, lastSamples(), map, prefix, prefixed);
    return map;
}

} // namespace

ValueMap Lap::toMap() const
{
    return lapMap(*this, false);
}

// Not an input for fromMap, which looks up sample keys such as "hr_samples" without the prefix.
ValueMap lapToMapDomainPrefixed(const Lap &lap)
{
    return lapMap(lap, true);
}

QString Lap::toJson() const
{
    return QString::fromUtf8(toJsonBytes(Value(toMap())));
}

Result<Lap> Lap::fromMap(const ValueMap &map)
{
    // Required metrics are checked before anything is read, so the error names the missing key.
    if (const QString key = missingRequiredMetric<Lap>(map); !key.isEmpty())
        return Result<Lap>::failure(
            QStringLiteral("Type error: \"%1\" is required").arg(key), FailureKind::type);
    Lap lap;
    if (auto r = readFields(lap, lapHeadFields(), map); r.isFailure())
        return r.error();
    if (auto r = readMetricMap(lap, map); r.isFailure())
        return r.error();
    for (const auto *fields : {&typeField(), &lapZoneFields(), &paceFields()})
        if (auto r = readFields(lap, *fields, map); r.isFailure())
            return r.error();
    // A reference to the base part of the lap, so the samples read below land in the lap that is
    // returned.
    LapSampleMaps &s = lap;
    for (const auto *keys : {&firstSamples(), &lastSamples()})
        for (const auto &k : *keys) {
            // The visitor returns nothing, so the result comes out through this flag, which starts
            // fresh for each key and lets the error name the one that failed.
            bool ok = true;
            std::visit(
                [&](auto m) { ok = readSampleMap(map.value(QString::fromLatin1(k.key)), s.*m); },
                k.member);
            if (!ok)
                return Result<Lap>::failure(
                    QStringLiteral("Type error: \"%1\" holds a value of the wrong type")
                        .arg(QLatin1String(k.key)),
                    FailureKind::type);
        }
    return lap;
}

} // namespace velmora
