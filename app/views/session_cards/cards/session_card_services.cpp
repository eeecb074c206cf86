#include "views/session_cards/cards/session_card_services.h"

#include "core/foundation/common/session_details_opener.h"
#include "core/foundation/logger.h"
#include "features/training_queries/queries/training_session_queries.h"
#include "stores/database/velmora_database.h"

namespace velmora {

SessionCardServices sessionCardServicesFrom(ServiceRegistry &registry)
{
    SessionCardServices services;
    // The read runs on a worker: it gets copies of the stores, never the registry.
    services.sessionsForRange =
        [read = getTrainingSessionsForRange(TrainingSessionReadStores::fromRegistry(registry))](
            const DateTime &start, const DateTime &end) { return read(start, end, std::nullopt); };
    ServiceRegistry *shared = &registry; // the process's registry outlives every view
    // Looked up at the press: the opener is registered once the details view is there.
    services.openDetails = [shared](const QString &sessionId) {
        auto opener = shared->tryFind<SessionDetailsOpener>();
        if (opener && opener->open)
            opener->open(sessionId);
        else
            getLogger("analytics")
                .debug(
                    QStringLiteral("TrainingCardWithFuture: no SessionDetailsOpener registered"));
    };
    return services;
}

} // namespace velmora
