// Saved filters: named filter lists in saved_filters.json on the settings directory.
#pragma once

#include "core/foundation/types/result.h"
#include "features/saved_filters/saved_velmora_filter.h"

#include <vector>

namespace velmora {

/// The saved-filter store. Plain synchronous calls for workers; implementations are
/// thread-safe.
class AbstractVelmoraFilterRepository
{
public:
    virtual ~AbstractVelmoraFilterRepository() = default;

    /// Every saved filter in store order (the newest last); empty when there are none or the
    /// store cannot be read.
    virtual std::vector<SavedVelmoraFilter> getFilters() = 0;
    /// Appends a new entry with a fresh time-based id.
    virtual VoidResult saveFilter(const QString &name, const std::vector<VelmoraFilter> &filters)
        = 0;
    /// Removes every entry of that id.
    virtual VoidResult deleteFilter(const QString &id) = 0;
};

} // namespace velmora
