#pragma once

#include "core/foundation/types/result.h"
#include "features/training_queries/queries/training_session_queries.h"
#include "views/session_details/view/linked_planned_session_services.h"
#include "views/session_details/view/session_graph_factory.h"
#include "views/session_details/view/session_section_services.h"
#include "views/session_map/training_session_map_services.h"
#include "views/tags/tag_screen_rules.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace velmora {

namespace session_details {
class PowerCurvesAhead;
class TrainingLoadAhead;
} // namespace session_details

class AbstractAthleteSettingsRepository;
struct RouteViewServices;
class AthleteSettingsNotifier;
class ServiceRegistry;
class TagController;
class VelmoraDatabase;
struct TrainingSession;

/// What a session's details page, its full-screen graph and its load by id work with. Built
/// once by whoever opens the page (fromRegistry at the edge); the views never see the registry.
struct SessionDetailsServices
{
    /// Opens the trim view on a session over the context; onSaved gets the stored session.
    using TrimOpener = std::function<void(QWidget *context, const TrainingSession &session,
        std::function<void(const TrainingSession &)> onSaved)>;

    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<AbstractAthleteSettingsRepository> athleteSettings;
    /// The planned workout's chart follows the profile's zones.
    std::shared_ptr<AthleteSettingsNotifier> athleteNotifier;
    /// Suggests the stored tag types in the title's tag field.
    std::shared_ptr<TagController> tags;
    TagScreenServices tagScreens;
    SessionSectionServices sections;
    TrainingSessionMapServices map;
    LinkedPlannedSessionServices linkedPlan;
    /// The stores of a load by id, copied for its worker.
    TrainingSessionReadStores reads;
    SessionGraphFactory makeGraph;
    TrimOpener openTrim;
    /// The saved-route dialog and pages of the route badge.
    std::shared_ptr<const RouteViewServices> routes;
    /// The load history the page opened by id reads beside the session, for its effort section.
    QPointer<session_details::TrainingLoadAhead> loadAhead;
    /// The sport's comparison power curves, read beside the session the same way.
    QPointer<session_details::PowerCurvesAhead> powerCurvesAhead;

    static SessionDetailsServices fromRegistry(ServiceRegistry &registry);
};

} // namespace velmora
