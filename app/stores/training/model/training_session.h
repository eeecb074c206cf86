#pragma once

#include "stores/database/devices/device.h"
#include "stores/training/model/session_device.h"
#include "stores/training/model/training_sub_session.h"

#include <optional>
#include <vector>

namespace velmora {

/// One recorded workout: its summary, sport segments (with laps and samples) and devices.
/// An immutable value; build a changed session by copying it and assigning the copy's fields.
/// Distances are in metres and speeds in km/h as stored; display conversion happens once, in the
/// readers that show them.
struct TrainingSession : SummaryMetrics
{
    QString id;
    QString type;
    QString integration;
    int64_t startTimeUtcOffset = 0; // seconds
    std::vector<TrainingSubSession> sessions;
    DateTime date;
    std::optional<QString> deviceId;
    std::optional<Device> device;
    std::optional<std::vector<SessionDevice>> sessionDevices;
    std::optional<double> polarCardioLoad;
    std::optional<double> polarMuscleLoad;
    std::optional<double> polarPerceivedLoad;
    std::optional<QString> polarCardioLoadInterpretation;
    std::optional<QString> polarMuscleLoadInterpretation;
    std::optional<QString> polarPerceivedLoadInterpretation;
    std::optional<QString> userRpe;
    std::optional<int64_t> proteinPercentage;
    std::optional<int64_t> fatPercentage;
    std::optional<int64_t> carbsPercentage;
    std::optional<int64_t> runningIndex;
    std::optional<double> hrPaceFactor;
    std::optional<double> hrPowerFactor;
    std::optional<double> decoupling;
    std::optional<double> runningEconomy;
    std::optional<int64_t> hrZone1, hrZone2, hrZone3, hrZone4, hrZone5, hrZone6, hrZone7, hrZone8;
    std::optional<int64_t> paceZone1, paceZone2, paceZone3, paceZone4, paceZone5;
    std::optional<double> exerciseLoad = 0.0;
    std::optional<double> aerobicTrainingEffect = 0.0;
    std::optional<double> anaerobicTrainingEffect = 0.0;
    QString primaryBenefit;
    std::optional<double> vo2Max;
    ZoneMap<Duration> hrDurationInZones;
    ZoneMap<double> pacePercentageInZones;
    ZoneMap<Duration> paceDurationInZones;

    TrainingSession() = default;
    TrainingSession(QString sessionId, QString sessionType, QString source, DateTime day,
        DateTime start, DateTime end, Duration sessionDuration)
        : id(std::move(sessionId)), type(std::move(sessionType)), integration(std::move(source)),
          date(day)
    {
        startTime = start;
        endTime = end;
        duration = sessionDuration;
    }

    /// True when some lap of some segment holds a position.
    bool hasPositionSamples() const;
    /// Whether some lap holds at least one sample of the kind (computed on every call).
    bool hasHrSamples() const;
    bool hasSpeedSamples() const;
    bool hasPowerSamples() const;
    bool hasCadenceSamples() const;
    bool hasAltitudeSamples() const;
    bool hasDistanceSamples() const;
    bool hasTimeSamples() const;
    bool hasPaceSamples() const;
    /// Heart rate, speed, power, cadence, altitude, position, distance or time samples; pace
    /// and the other lap series do not count.
    bool hasAnySamples() const;
    /// Every lap of every segment in order; the laps are the session's own, valid while it lives.
    std::vector<const Lap *> getLaps() const;
    /// The only segment's sport, else the session's own type (none or several segments).
    QString sessionType() const;

    /// The plain map (70 keys) and its JSON text.
    ValueMap toMap() const;
    QString toJson() const;
    /// The flat map of metric queries and scripts: "<integration>.training.<name>" keys (88).
    ValueMap toMapDomainPrefixed() const;
    /// Reads what toMap writes (nothing is lost: a details window rebuilds a session from it).
    static Result<TrainingSession> fromMap(const ValueMap &map);

    /// Value equality over every field, segments, laps and samples included.
    bool operator==(const TrainingSession &other) const;
    bool operator!=(const TrainingSession &other) const { return !(*this == other); }
    size_t hash() const;
    QString toString() const;
};

} // namespace velmora
