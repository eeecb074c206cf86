#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <vector>

namespace velmora {

/// Per-source MET samples ({"integration", "timestamp", "met"} items), upserted in bulk.
class MetSamplesRepository
{
public:
    explicit MetSamplesRepository(ServiceRegistry &registry);

    /// Upserts the items in one transaction; nothing is written when the store is missing. An
    /// item without a time or with a value outside the column's range is left out; a store
    /// failure is returned.
    VoidResult saveMetSamples(const std::vector<ValueMap> &items);
    /// The "polar" readings in [from, to); empty when the store is missing or the query fails.
    std::vector<ValueMap> getMetSamplesForRange(const DateTime &from, const DateTime &to);

private:
    ServiceRegistry &m_registry;
};

} // namespace velmora
