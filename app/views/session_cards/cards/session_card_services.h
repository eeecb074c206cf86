// Session cards and the session search field: the card of a stored session, the past week's
// most recent session, and the field that finds a session by text and hands it to its host.
#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "stores/training/model/training_session.h"

#include <functional>
#include <vector>

namespace velmora {

/// What the recent-session card takes from the application.
struct SessionCardServices
{
    /// The stored sessions of a range, run on a worker.
    std::function<Result<std::vector<TrainingSession>>(const DateTime &start, const DateTime &end)>
        sessionsForRange;
    /// Opens a stored session's details by id (on the interface thread); empty: the button does
    /// nothing.
    std::function<void(const QString &sessionId)> openDetails;
    std::function<DateTime()> now = [] { return DateTime::nowLocal(); };
};

/// The range read over the registered database and the registry, and the registered
/// SessionDetailsOpener.
SessionCardServices sessionCardServicesFrom(ServiceRegistry &registry);

} // namespace velmora
