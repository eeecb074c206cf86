/*
 * Opens the session details page through VelmoraNavigator. With a session at hand the page is
 * built from it and titled with its type; with only an id, a querying page is built under a fixed
 * title, since the type is not known yet.
 */
#include "features/training/details_view/open/open_training_session_details.h"

#include "common_components/window/velmora_navigator.h"
#include "core/registry/service_registry.h"
#include "features/training/details_view/view/session_details_services.h"
#include "features/training/details_view/view/training_session_details.h"

namespace velmora {

void openTrainingSessionDetails(ServiceRegistry &registry, const TrainingSession &session)
{
    VelmoraNavigator::to(registry,
        new TrainingSessionDetails(session, SessionDetailsServices::fromRegistry(registry)),
        session.type);
}

void openTrainingSessionDetailsById(ServiceRegistry &registry, const QString &sessionId)
{
    VelmoraNavigator::to(registry,
        new TrainingSessionDetailsWithQuery(
            sessionId, SessionDetailsServices::fromRegistry(registry)),
        QStringLiteral("Training Session"));
}

} // namespace velmora
