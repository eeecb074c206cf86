#pragma once

#include "features/training/model/lap.h"

#include <optional>

namespace velmora {

/// One sport segment of a training session, holding its laps in order. Immutable value.
struct TrainingSubSession
{
    QString id;
    QString sessionId;
    QString type = QStringLiteral("Unknown");
    DateTime startTime;
    DateTime endTime;
    double cadenceAverage = 0;
    double totalDistance = 0;
    QString distanceUnits;
    Duration duration;
    QString durationUnits;
    int64_t caloriesTotal = 0;
    double paceAverage = 0;
    double paceMax = 0;
    double altitudeAverage = 0;
    double altitudeMax = 0;
    double altitudeMin = 0;
    double ascentTotal = 0;
    double descentTotal = 0;
    double cadenceMax = 0;
    double speedMax = 0;
    double speedAvg = 0;
    QString notes;
    double powerAverage = 0;
    QString triggerMethod;
    double powerMax = 0;
    int64_t stepsTotal = 0;
    int64_t stridesTotal = 0;
    double strideLengthAverage = 0;
    int64_t hrAverage = 0;
    int64_t hrMax = 0;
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
        : id(std::move(segmentId)), startTime(start), endTime(end), duration(segmentDuration)
    {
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
