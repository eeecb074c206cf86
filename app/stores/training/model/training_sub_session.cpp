/*
 * Converts a segment to and from a ValueMap by means of field tables, so the head and tail keys
 * are spelled once for writing and reading. One writer serves two layouts: plain keys for toMap
 * and toJson, and keys prefixed "training." for the domain map. fromMap reads the plain layout,
 * checking for required entries before it fills a segment and stopping at the first failure. The
 * laps' positions can also be merged into a single track.
 */
#include "stores/training/model/training_sub_session.h"

#include "core/foundation/types/json.h"
#include "stores/training/model/metric_fields.h"

namespace velmora {

using namespace training_fields;

ValueMap lapToMapDomainPrefixed(const Lap &lap);

namespace {

using SubField = Field<TrainingSubSession>;
using S = TrainingSubSession;

const std::vector<SubField> &subSessionHeadFields()
{
    static const std::vector<SubField> f
        = {{"id", &S::id}, {"session_id", &S::sessionId}, {"type", &S::type}};
    return f;
}

const std::vector<SubField> &tailFields()
{
    static const std::vector<SubField> f = {{"training_effect", &S::exerciseLoad},
        {"aerobic_training_effect", &S::aerobicTrainingEffect},
        {"anaerobic_training_effect", &S::anaerobicTrainingEffect},
        {"primary_benefit", &S::primaryBenefit}, {"hr_duration_in_zones", &S::hrDurationInZones},
        {"pace_percentage_in_zones", &S::pacePercentageInZones},
        {"pace_duration_in_zones", &S::paceDurationInZones}};
    return f;
}

// The prefixed form adds "domainType" and an unprefixed "id" ahead of the prefixed keys, while the
// plain form adds "date" as a copy of the start time. The laps follow the same choice, so with the
// prefix they land under "training.laps".
ValueMap segmentMap(const TrainingSubSession &s, bool prefixed)
{
    ValueMap map;
    const QString prefix = prefixed ? QStringLiteral("training.") : QString();
    if (prefixed) {
        map.insert("domainType", Value(QStringLiteral("training")));
        map.insert("id", Value(s.id));
    }
    writeFields(s, subSessionHeadFields(), map, prefix);
    if (!prefixed)
        map.insert("date", toValue(s.startTime));
    writeMetricMap<kSubSessionRecord>(s, map, prefix);
    ValueList laps;
    for (const Lap &lap : s.laps)
        laps.push_back(Value(prefixed ? lapToMapDomainPrefixed(lap) : lap.toMap()));
    map.insert(prefix + "laps", Value(std::move(laps)));
    writeFields(s, tailFields(), map, prefix);
    return map;
}

} // namespace

ValueMap subSessionToMapDomainPrefixed(const TrainingSubSession &s)
{
    return segmentMap(s, true);
}

ValueMap TrainingSubSession::toMap() const
{
    return segmentMap(*this, false);
}

QString TrainingSubSession::toJson() const
{
    return QString::fromUtf8(toJsonBytes(Value(toMap())));
}

Result<TrainingSubSession> TrainingSubSession::fromMap(const ValueMap &map)
{
    // An empty key means nothing required is missing. Otherwise the failure names the key before
    // any field is read.
    if (const QString key = missingRequiredMetric<TrainingSubSession>(map); !key.isEmpty())
        return Result<TrainingSubSession>::failure(
            QStringLiteral("Type error: \"%1\" is required").arg(key), FailureKind::type);
    // An empty list passes and gives a segment without laps, while any other kind of value is a
    // type failure.
    if (!map.value(QStringLiteral("laps")).isList())
        return Result<TrainingSubSession>::failure(
            QStringLiteral("Type error: \"laps\" is required"), FailureKind::type);
    TrainingSubSession s;
    if (auto r = readFields(s, subSessionHeadFields(), map); r.isFailure())
        return r.error();
    if (auto r = readMetricMap(s, map); r.isFailure())
        return r.error();
    if (auto r = readFields(s, tailFields(), map); r.isFailure())
        return r.error();
    // One bad lap fails the whole segment, so a caller is not handed a shortened list of laps.
    for (const Value &v : map.value(QStringLiteral("laps")).toList()) {
        auto lap = Lap::fromMap(v.toMap());
        if (lap.isFailure())
            return lap.error();
        s.laps.push_back(std::move(lap).value());
    }
    return s;
}

bool TrainingSubSession::hasPositionSamples() const
{
    for (const Lap &lap : laps)
        if (!lap.positionSamples.empty())
            return true;
    return false;
}

SampleMap<GeoPosition> TrainingSubSession::positionSamples() const
{
    SampleMap<GeoPosition> track;
    // The callback overwrites the sample already present, so laps have to be merged in their
    // stored order for the later one to win.
    for (const Lap &lap : laps)
        track.mergeSorted(lap.positionSamples.begin(), lap.positionSamples.end(),
            [](auto &present, const auto &incoming) { present = incoming; });
    return track;
}

} // namespace velmora
