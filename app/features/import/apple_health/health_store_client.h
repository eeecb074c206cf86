#pragma once

#include "core/foundation/types/result.h"
#include "features/import/apple_health/health_store_types.h"

#include <optional>
#include <vector>

namespace velmora {

/// The general health-store reader: data points of some types between two times.
class HealthDataReader
{
public:
    virtual ~HealthDataReader() = default;
    virtual Result<std::vector<HealthDataPoint>> getHealthDataFromTypes(
        const std::vector<HealthDataType> &types, const DateTime &start, const DateTime &end)
        = 0;
};

/// The per-workout detail of the health store: series, route and recording device of one
/// stored workout, found by its uuid.
class HealthKitWorkoutClient
{
public:
    virtual ~HealthKitWorkoutClient() = default;
    /// The records in the order the store gives them.
    virtual Result<std::vector<HealthKitTimedValue>> fetchSeries(
        HealthKitSeries series, const QString &workoutUuid)
        = 0;
    virtual Result<std::vector<HealthKitLocation>> fetchRouteForWorkout(const QString &workoutUuid)
        = 0;
    /// None when the store knows no device for the workout.
    virtual Result<std::optional<HealthKitWorkoutDeviceInfo>> fetchWorkoutDeviceInfo(
        const QString &workoutUuid)
        = 0;
};

/// The reader on a platform without a health store: every query fails as not available.
class UnavailableHealthDataReader final : public HealthDataReader
{
public:
    Result<std::vector<HealthDataPoint>> getHealthDataFromTypes(
        const std::vector<HealthDataType> &types, const DateTime &start,
        const DateTime &end) override;
};

} // namespace velmora
