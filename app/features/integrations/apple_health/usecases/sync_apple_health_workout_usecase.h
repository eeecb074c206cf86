#pragma once

#include "core/foundation/types/result.h"
#include "features/import/apple_health/health_store_types.h"

#include <vector>

namespace velmora {

class AppleHealthWorkoutSampleFetcher;
class DeviceService;
class HealthKitWorkoutClient;
class ServiceRegistry;
class VelmoraDatabase;

struct SyncAppleHealthWorkoutParams
{
    std::vector<HealthDataPoint> dataPoints; // "WORKOUT" points
    AppleHealthWorkoutSampleFetcher &sampleFetcher;
    DeviceService &deviceService;
};

/// Turns a window's workout points into training sessions with their series. The series need
/// the sample store, so the call stops as soon as a save fails for want of it; any other
/// failure of one workout skips that workout.
class SyncAppleHealthWorkoutUseCase
{
public:
    SyncAppleHealthWorkoutUseCase(
        VelmoraDatabase &database, ServiceRegistry &registry, HealthKitWorkoutClient &client)
        : m_database(database), m_registry(registry), m_client(client)
    {
    }
    Result<int> call(const SyncAppleHealthWorkoutParams &params);

private:
    VoidResult ensureDuckDbReady();

    VelmoraDatabase &m_database;
    ServiceRegistry &m_registry;
    HealthKitWorkoutClient &m_client;
};

} // namespace velmora
