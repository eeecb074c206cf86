/*
 * Builds the session card's range read and details opener from the registry, and leaves its clock
 * at the default. The database is looked up once, when the services are built, while the opener is
 * looked up at each press.
 */
#include "features/training/components/cards/session_card_services.h"

#include "common/session_details_opener.h"
#include "data/database/velmora_database.h"
#include "features/training/data/queries/training_session_queries.h"
#include "logger.h"

namespace velmora {

SessionCardServices sessionCardServicesFrom(ServiceRegistry &registry)
{
    SessionCardServices services;
    // A database registered after this point is not seen: the range read would keep returning the
    // state failure.
    auto db = registry.tryFind<VelmoraDatabase>();
    ServiceRegistry *shared = &registry; // the process's registry outlives every view
    services.sessionsForRange = [db, shared](const DateTime &start, const DateTime &end)
        -> Result<std::vector<TrainingSession>> {
        if (!db)
            return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
        return getTrainingSessionsForRange(*db, *shared)(start, end, std::nullopt);
    };
    // Looked up at the press: the opener is registered once the details view is there.
    services.openDetails = [shared](const QString &sessionId) {
        auto opener = shared->tryFind<SessionDetailsOpener>();
        // The function inside is checked as well, because calling an empty std::function throws.
        if (opener && opener->open)
            opener->open(sessionId);
        else
            getLogger("analytics").debug(QStringLiteral("TrainingCardWithFuture: no SessionDetailsOpener registered"));
    };
    return services;
}

} // namespace velmora
