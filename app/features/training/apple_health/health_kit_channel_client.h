#pragma once

#include "features/training/apple_health/health_store_client.h"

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

    /// The channel method of a series ("getWorkoutHeartRate"...).
    static QString methodName(HealthKitSeries series);
    /// The key of the value in a record of the series ("bpm", "powerWatts"...).
    static QString valueKey(HealthKitSeries series);

private:
    Result<Value> call(const QString &method, const QString &workoutUuid) const;
    Logger &logger() const;

    MethodChannelRegistry *m_registry;
    Logger *m_logger;
};

} // namespace velmora
