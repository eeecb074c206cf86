#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <optional>

namespace velmora {

/// The kinds of health-store data points the application reads; each is stored and compared
/// by its name ("HEART_RATE", "SLEEP_ASLEEP", "WORKOUT").
enum class HealthDataType {
    heartRate,
    distanceWalkingRunning,
    steps,
    activeEnergyBurned,
    workout,
    sleepAsleep,
    sleepAwake,
    sleepDeep,
    sleepLight,
    sleepRem,
    sleepInBed,
    sleepUnknown,
    sleepSession,
    sleepAwakeInBed,
    sleepOutOfBed,
    restingHeartRate,
    heartRateVariabilitySdnn,
    respiratoryRate,
    bloodOxygen,
    basalEnergyBurned,
    flightsClimbed,
    exerciseTime,
    bodyTemperature,
    other
};

/// "HEART_RATE", "SLEEP_ASLEEP"...; "OTHER" for other.
QString healthDataTypeName(HealthDataType type);
/// The type of that exact (case-sensitive) name; none for a name the store does not know.
std::optional<HealthDataType> healthDataTypeFromName(const QString &name);

/// Totals a workout point may carry.
struct HealthWorkoutSummary
{
    std::optional<double> totalEnergyBurned;
    std::optional<double> totalDistance;
};

/// One data point as the health store delivers it.
struct HealthDataPoint
{
    HealthDataType type = HealthDataType::other;
    /// A number for the sample types; other values are skipped by the import.
    Value value;
    DateTime dateFrom;
    DateTime dateTo;
    QString uuid;
    QString sourceId;
    QString sourceName;
    QString sourceDeviceId;
    QString recordingMethod;
    /// Workout points only: the activity type name ("RUNNING", "SWIMMING_POOL"...).
    QString workoutActivityType;
    std::optional<HealthWorkoutSummary> workoutSummary;
};

/// One stored sample of a per-workout series: a local time and one value.
struct HealthKitTimedValue
{
    DateTime timestamp;
    double value = 0;
    /// Power samples only: the cadence recorded with the power, when the store gives one.
    std::optional<double> cadenceRpm = std::nullopt;
};

/// One route point of a workout, degrees and metres.
struct HealthKitLocation
{
    DateTime timestamp;
    double latitude = 0;
    double longitude = 0;
    std::optional<double> altitude;
};

/// The device and app that recorded a workout.
struct HealthKitWorkoutDeviceInfo
{
    std::optional<QString> productType;
    std::optional<QString> bundleId;
    std::optional<QString> sourceName;
    std::optional<QString> osVersion;
    std::optional<QString> deviceName;
    std::optional<QString> deviceModel;
    std::optional<QString> deviceManufacturer;
    std::optional<QString> hardwareVersion;
    std::optional<QString> softwareVersion;
    std::optional<QString> localIdentifier;
};

/// The per-workout series the health-store channel serves.
enum class HealthKitSeries {
    workoutHeartRate,
    cyclingPower,
    runningPower,
    cyclingCadence,
    cyclingSpeed,
    runningSpeed,
    workoutEffortScore,
    estimatedWorkoutEffortScore,
    physicalEffort,
    runningStrideLength,
    runningGroundContactTime,
    runningVerticalOscillation,
    vo2Max,
};

/// One workout whose samples are to be gathered.
struct WorkoutTimeRange
{
    QString workoutId;
    QString workoutUuid;
    DateTime startTime;
    DateTime endTime;
    QString sourceDeviceId;
    QString sourceName;
};

} // namespace velmora
