#pragma once

#include "features/import/apple_health/health_store_client.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

class Logger;

/// One health-store workout as the import turns it into a session.
struct AppleHealthWorkoutData
{
    /// The source id with "." replaced by "_", then "_" and the uuid.
    QString id;
    QString uuid;
    DateTime startTime;
    DateTime endTime;
    int64_t durationSeconds = 0;
    QString workoutType;
    std::optional<int64_t> totalEnergyBurned;
    std::optional<int64_t> totalDistance; // metres
    QString sourceDeviceId;
    QString sourceName;
    QString recordingMethod;
    std::optional<HealthKitWorkoutDeviceInfo> deviceInfo;

    /// The description the sample fetcher needs.
    WorkoutTimeRange timeRange() const;
};

/// Picks the workouts out of health-store points and asks the workout client for each one's
/// recording device.
class AppleHealthWorkoutProcessor
{
public:
    explicit AppleHealthWorkoutProcessor(HealthKitWorkoutClient &client, Logger *logger = nullptr);

    /// One record per workout point, in point order; other points are skipped.
    std::vector<AppleHealthWorkoutData> processWorkoutData(
        const std::vector<HealthDataPoint> &points);

    /// The activity type name as a session type: treadmill runs are runs, pool and open-water
    /// swims are swims; every other name is kept.
    static QString workoutTypeFor(const QString &activityType);

private:
    HealthKitWorkoutClient &m_client;
    Logger *m_logger;
};

} // namespace velmora
