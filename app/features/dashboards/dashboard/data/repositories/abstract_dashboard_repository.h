#pragma once

#include "core/foundation/types/result.h"
#include "features/dashboards/dashboard/data/models/dashboard_model.h"

#include <optional>
#include <vector>

namespace velmora {

/// The dashboard files. Plain synchronous calls for workers; implementations are thread-safe.
class AbstractDashboardRepository
{
public:
    virtual ~AbstractDashboardRepository() = default;

    /// Every readable dashboard, sorted by lower-cased name; problems are logged and give fewer.
    virtual std::vector<Dashboard> loadDashboards() = 0;
    /// As loadDashboards, but a folder that cannot be listed is a failure, so a caller can tell
    /// "no dashboards" from "could not look".
    virtual Result<std::vector<Dashboard>> tryLoadDashboards() = 0;
    /// Writes the dashboard's file, replacing one of the same id.
    virtual VoidResult saveSingleDashboard(const Dashboard &dashboard) = 0;
    /// Saves in list order; stops at the first failure.
    virtual VoidResult saveDashboards(const std::vector<Dashboard> &dashboards);
    /// True when a file was there and is gone.
    virtual bool deleteDashboard(const QString &id) = 0;
    /// The first dashboard of a fresh load whose name equals name exactly.
    virtual std::optional<Dashboard> getDashboardByName(const QString &name);
};

} // namespace velmora
