#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "features/import/apple_health/health_store_types.h"

#include <vector>

namespace velmora {

class DeviceService;
class VelmoraDatabase;

struct SyncAppleHealthVitalsParams
{
    std::vector<HealthDataPoint> dataPoints; // one vitals data type
    DeviceService &deviceService;
};

/// Saves one vitals data type of a window as apple_health_vitals rows, one per point, tied to
/// their device, in slices of 50 with a row-by-row retry of a failed slice.
class SyncAppleHealthVitalsUseCase
{
public:
    explicit SyncAppleHealthVitalsUseCase(
        VelmoraDatabase &database, Logger &log = getLogger("integrations"))
        : m_database(database), m_log(log)
    {
    }
    /// The number of rows saved, or a DatabaseSaveFailure.
    Result<int> call(const SyncAppleHealthVitalsParams &params);

private:
    VelmoraDatabase &m_database;
    Logger &m_log;
};

} // namespace velmora
