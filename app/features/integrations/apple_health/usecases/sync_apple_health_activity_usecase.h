#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "features/import/apple_health/health_store_types.h"

#include <vector>

namespace velmora {

class DeviceService;
class VelmoraDatabase;

struct SyncAppleHealthActivityParams
{
    std::vector<HealthDataPoint> dataPoints; // the daily-activity family
    DeviceService &deviceService;
};

/// Saves a window's daily-activity points as one apple_health_activities row per source and
/// local day, tied to its device, in slices of 25 with a row-by-row retry of a failed slice.
class SyncAppleHealthActivityUseCase
{
public:
    explicit SyncAppleHealthActivityUseCase(
        VelmoraDatabase &database, Logger &log = getLogger("integrations"))
        : m_database(database), m_log(log)
    {
    }
    Result<int> call(const SyncAppleHealthActivityParams &params);

private:
    VelmoraDatabase &m_database;
    Logger &m_log;
};

} // namespace velmora
