#pragma once

#include "features/import/apple_health/health_store_client.h"

#include <QString>

namespace velmora {

class Logger;
class MethodChannelRegistry;

/// The per-workout detail over the health-store channel. A call that the other side does not
/// answer (the desktop host never does), a channel error or a reply of the wrong shape fails the
/// whole call and is logged; a null reply is an empty answer.
class HealthKitChannelClient final : public HealthKitWorkoutClient
{
public:
    static constexpr const char *channelName = "com.velmora/healthkit";

    explicit HealthKitChannelClient(MethodChannelRegistry &registry, Logger *logger = nullptr);
    HealthKitChannelClient();

    Result<std::vector<HealthKitTimedValue>> fetchSeries(
        HealthKitSeries series, const QString &workoutUuid) override;
    Result<std::vector<HealthKitLocation>> fetchRouteForWorkout(
        const QString &workoutUuid) override;
    Result<std::optional<HealthKitWorkoutDeviceInfo>> fetchWorkoutDeviceInfo(
        const QString &workoutUuid) override;

    // The fifteen channel methods as callers outside the import use them: a failure (no
    // native side, a platform error, a reply of the wrong shape) is logged and gives an empty
    // list, or none for the device info; a null reply is empty without a log line.
    std::vector<HealthKitTimedValue> fetchVO2Max(const QString &workoutUuid);
    std::vector<HealthKitTimedValue> fetchRunningVerticalOscillation(const QString &workoutUuid);
    std::vector<HealthKitTimedValue> fetchRunningGroundContactTime(const QString &workoutUuid);
    std::vector<HealthKitTimedValue> fetchRunningStrideLength(const QString &workoutUuid);
    std::vector<HealthKitTimedValue> fetchPhysicalEffort(const QString &workoutUuid);
    std::vector<HealthKitTimedValue> fetchEstimatedWorkoutEffortScore(const QString &workoutUuid);
    std::vector<HealthKitTimedValue> fetchWorkoutEffortScore(const QString &workoutUuid);
    /// Speeds and cadence must be reals; an integer value makes the whole reply unreadable.
    std::vector<HealthKitTimedValue> fetchRunningSpeed(const QString &workoutUuid);
    std::vector<HealthKitTimedValue> fetchCyclingSpeed(const QString &workoutUuid);
    std::vector<HealthKitTimedValue> fetchCyclingCadence(const QString &workoutUuid);
    /// With the cadence of each sample when it is a number.
    std::vector<HealthKitTimedValue> fetchRunningPower(const QString &workoutUuid);
    std::vector<HealthKitTimedValue> fetchCyclingPower(const QString &workoutUuid);
    /// Whole beats per minute, halves away from zero.
    std::vector<HealthKitTimedValue> fetchWorkoutHeartRate(const QString &workoutUuid);
    std::vector<HealthKitLocation> fetchRoute(const QString &workoutUuid);
    std::optional<HealthKitWorkoutDeviceInfo> fetchDeviceInfo(const QString &workoutUuid);

    /// The channel method of a series ("getWorkoutHeartRate"...).
    static QString methodName(HealthKitSeries series);
    /// The key of the value in a record of the series ("bpm", "powerWatts"...).
    static QString valueKey(HealthKitSeries series);

private:
    std::vector<HealthKitTimedValue> seriesOrEmpty(HealthKitSeries series, const QString &uuid);
    Result<Value> call(const QString &method, const QString &workoutUuid) const;
    Logger &logger() const;

    MethodChannelRegistry *m_registry;
    Logger *m_logger;
};

/// The name the rest of the application knows the channel client by.
using HealthKitNativeClient = HealthKitChannelClient;

} // namespace velmora
