#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/samples/duckdb/continuous_hr/continuous_hr_data.h"

#include <vector>

namespace velmora {

/// Heart-rate readings per source and time (`hr_samples`), upserted in bulk.
class HrSamplesRepository
{
public:
    explicit HrSamplesRepository(ServiceRegistry &registry);

    /// Upserts every reading of every record; nothing is written when the store is missing.
    /// A reading outside 0-255 is left out; a store failure is returned.
    VoidResult saveHrSamples(const std::vector<ContinuousHrData> &records);
    /// Readings of `sourceKey` in [from, to): {"source", "timestamp" (UTC), "hr"}. Empty when
    /// the store is missing or the query fails.
    std::vector<ValueMap> getHrSamplesForRange(
        const DateTime &from, const DateTime &to, const QString &sourceKey);

private:
    ServiceRegistry &m_registry;
};

} // namespace velmora
