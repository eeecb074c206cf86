#pragma once

#include "stores/training/model/lap.h"

#include <optional>

namespace velmora {

/// One sport segment of a training session, holding its laps in order. Immutable value.
struct TrainingSubSession : SummaryMetrics
{
    QString id;
    QString sessionId;
    QString type = QStringLiteral("Unknown");
    double exerciseLoad = 0;
    double aerobicTrainingEffect = 0;
    double anaerobicTrainingEffect = 0;
    QString primaryBenefit;
    std::optional<double> vo2Max;
    std::vector<Lap> laps;
    ZoneMap<Duration> hrDurationInZones;
    ZoneMap<double> pacePercentageInZones;
    ZoneMap<Duration> paceDurationInZones;

    TrainingSubSession() = default;
    TrainingSubSession(QString segmentId, DateTime start, DateTime end, Duration segmentDuration)
        : id(std::move(segmentId))
    {
        startTime = start;
        endTime = end;
        duration = segmentDuration;
    }

    /// True when some lap holds a position.
    bool hasPositionSamples() const;
    /// The segment's track: the union of its laps' positions (a later lap wins at an equal time).
    SampleMap<GeoPosition> positionSamples() const;

    ValueMap toMap() const;
    QString toJson() const;
    static Result<TrainingSubSession> fromMap(const ValueMap &map);

    bool operator==(const TrainingSubSession &other) const;
    bool operator!=(const TrainingSubSession &other) const { return !(*this == other); }
    size_t hash() const;
    QString toString() const;
};

} // namespace velmora
