#pragma once

#include "core/registry/service_registry.h"
#include "core/types/date_time.h"
#include "core/types/result.h"
#include "features/training/model/training_session.h"

#include <functional>
#include <vector>

namespace velmora {

/// What the recent-session card takes from the application.
struct SessionCardServices
{
    /// The stored sessions of a range, run on a worker.
    std::function<Result<std::vector<TrainingSession>>(const DateTime &start, const DateTime &end)> sessionsForRange;
    /// Opens a stored session's details by id (on the interface thread); empty: the button does nothing.
    std::function<void(const QString &sessionId)> openDetails;
    std::function<DateTime()> now = [] { return DateTime::nowLocal(); };
};

/// The range read over the registered database and the registry, and the registered
/// SessionDetailsOpener.
SessionCardServices sessionCardServicesFrom(ServiceRegistry &registry);

} // namespace velmora
