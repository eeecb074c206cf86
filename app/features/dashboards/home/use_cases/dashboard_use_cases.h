#pragma once

#include "core/foundation/logger.h"
#include "features/dashboards/dashboard/data/repositories/abstract_dashboard_repository.h"

#include <memory>

namespace velmora {

struct SaveDashboardParams
{
    Dashboard dashboard;
};
struct UpdateDashboardParams
{
    Dashboard oldDashboard;
    Dashboard newDashboard;
};
struct DeleteDashboardParams
{
    QString dashboardId;
};
struct SyncDashboardsResult
{
};

/// The dashboard use cases: plain synchronous calls for workers. Each logs its own failure and
/// answers it; nothing is thrown.
class SaveDashboardUseCase
{
public:
    explicit SaveDashboardUseCase(std::shared_ptr<AbstractDashboardRepository> repository,
        Logger &logger = getLogger("dashboards"));
    VoidResult call(const SaveDashboardParams &params) const;

private:
    std::shared_ptr<AbstractDashboardRepository> m_repository;
    Logger &m_log;
};

class UpdateDashboardUseCase
{
public:
    explicit UpdateDashboardUseCase(std::shared_ptr<AbstractDashboardRepository> repository,
        Logger &logger = getLogger("dashboards"));
    /// Writes the new file first and removes the old one only when the id changed, so a failed
    /// write leaves the old file in place.
    VoidResult call(const UpdateDashboardParams &params) const;

private:
    std::shared_ptr<AbstractDashboardRepository> m_repository;
    Logger &m_log;
};

class DeleteDashboardUseCase
{
public:
    explicit DeleteDashboardUseCase(std::shared_ptr<AbstractDashboardRepository> repository,
        Logger &logger = getLogger("dashboards"));
    VoidResult call(const DeleteDashboardParams &params) const;

private:
    std::shared_ptr<AbstractDashboardRepository> m_repository;
    Logger &m_log;
};

class SyncDashboardsUseCase
{
public:
    explicit SyncDashboardsUseCase(std::shared_ptr<AbstractDashboardRepository> repository,
        Logger &logger = getLogger("dashboards"));
    Result<SyncDashboardsResult> call() const;

private:
    std::shared_ptr<AbstractDashboardRepository> m_repository;
    Logger &m_log;
};

} // namespace velmora
