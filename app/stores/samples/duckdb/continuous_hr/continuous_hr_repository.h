#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "stores/samples/duckdb/continuous_hr/continuous_hr_data.h"

#include <vector>

namespace velmora {

/// The daily-activity side's writer of continuous heart rate into `hr_samples`.
class ContinuousHrRepository
{
public:
    explicit ContinuousHrRepository(ServiceRegistry &registry);

    /// As HrSamplesRepository::saveHrSamples, with its own failure text.
    VoidResult saveContinuousHrSamples(const std::vector<ContinuousHrData> &records);

private:
    ServiceRegistry &m_registry;
};

} // namespace velmora
