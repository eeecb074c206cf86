#pragma once

#include "core/foundation/logger.h"
#include "features/saved_filters/abstract_velmora_filter_repository.h"

#include <memory>

namespace velmora {

struct SaveFilterParams
{
    QString name;
    std::vector<VelmoraFilter> filters;
};

struct DeleteFilterParams
{
    QString id;
};

/// Saves a named filter list; a store failure is logged and answered as "Failed to save filter:
/// <error>". Plain synchronous call for workers.
class SaveFilterUseCase
{
public:
    explicit SaveFilterUseCase(std::shared_ptr<AbstractVelmoraFilterRepository> repository,
        Logger &logger = getLogger("filters"));
    VoidResult call(const SaveFilterParams &params) const;
    const std::shared_ptr<AbstractVelmoraFilterRepository> &repository() const
    {
        return m_repository;
    }

private:
    std::shared_ptr<AbstractVelmoraFilterRepository> m_repository;
    Logger &m_log;
};

/// Deletes a saved filter; a store failure is answered as "Failed to delete filter: <error>".
class DeleteFilterUseCase
{
public:
    explicit DeleteFilterUseCase(std::shared_ptr<AbstractVelmoraFilterRepository> repository,
        Logger &logger = getLogger("filters"));
    VoidResult call(const DeleteFilterParams &params) const;
    const std::shared_ptr<AbstractVelmoraFilterRepository> &repository() const
    {
        return m_repository;
    }

private:
    std::shared_ptr<AbstractVelmoraFilterRepository> m_repository;
    Logger &m_log;
};

/// Registered for lookups; it has no operations.
class SyncFiltersUseCase
{
};

} // namespace velmora
