/*
 * Fills the service registry with the planning stores, their use cases, the HTTP API's access to
 * them and the session linking services. registerPlanningStores builds one template store and one
 * session store and shares them among everything it registers. The API's rows pass through helpers
 * that convert between date-time values and the records' milliseconds.
 * registerSessionLinkingServices adds factories that look up their parts in the registry, among
 * them the session store from the first function.
 */
#include "features/planning/planning_services.h"

#include "features/planning/template_editor_updates.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/planning/intervals_sync/intervals_planned_session_sync_service.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/planning_settings.h"
#include "features/planning/planning_use_cases.h"
#include "features/planning/session_links.h"
#include "features/planning/training_session_template_repository.h"
#include "query/engine/http_api/http_api_planning_stores.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/velmora_directories.h"

namespace velmora {

namespace {

// The API hands dates as date-time values; the records keep them as epoch milliseconds.
ValueMap withMilliseconds(ValueMap map)
{
    // Only values that are date-times are converted; one that is already a number passes through
    // unchanged. For example, 1970-01-02 00:00 UTC becomes 86400000. The key list must match the
    // one in withDateTimes, or a date would be converted in one direction only.
    for (const char *key : {"createdDate", "modifiedDate", "scheduledDate", "completedDate"}) {
        const QString k = QString::fromLatin1(key);
        if (map[k].isDateTime())
            map.insert(k, millisecondsOf(map[k].toDateTime()));
    }
    return map;
}

// The way back, for rows leaving through the API: 86400000 becomes the moment 1970-01-02 00:00
// UTC. A date that is not held as an integer is left as it is.
ValueMap withDateTimes(ValueMap map)
{
    for (const char *key : {"createdDate", "modifiedDate", "scheduledDate", "completedDate"}) {
        const QString k = QString::fromLatin1(key);
        if (map[k].isInt())
            map.insert(k, DateTime::fromMillisecondsSinceEpoch(map[k].toInt()));
    }
    return map;
}

// R has to be named by the caller, while S is deduced from the callable. A map that R::fromMap
// rejects returns that error and save is not called, so nothing reaches the store.
template<typename R, typename S> VoidResult saveMap(const ValueMap &map, S &&save)
{
    auto record = R::fromMap(withMilliseconds(map));
    if (!record)
        return record.error();
    return save(record.value());
}

// Keeps the order of the records and gives an empty list for no records.
template<typename R> QueryRows rowsOf(const std::vector<R> &records)
{
    QueryRows rows;
    rows.reserve(records.size());
    for (const R &r : records)
        rows.push_back(withDateTimes(r.toMap()));
    return rows;
}

} // namespace

void registerPlanningStores(ServiceRegistry &registry)
{
    // The assistant's previews for the template editors.
    registerTemplateEditorUpdates(registry);
    const QString directory = getVelmoraSettingsDirectory(registry);
    if (directory.isEmpty()) {
        // A store on "" would write below the file system's root.
        getLogger("planning")
            .error(QStringLiteral(
                "No settings directory: templates and planned sessions unavailable"));
        // Leaves after the editor updates only: the stores, the planning settings, the use cases
        // and the API access all stay unregistered.
        return;
    }
    // Created once as concrete types but registered under their abstract ones, which is how other
    // code has to look them up. The use cases below get these same instances.
    auto templates = std::make_shared<FileTrainingSessionTemplateRepository>(directory);
    auto sessions = std::make_shared<FilePlannedTrainingSessionRepository>(directory);
    registry.put<AbstractTrainingSessionTemplateRepository>(templates);
    registry.put<AbstractPlannedTrainingSessionRepository>(sessions);
    registry.put(std::make_shared<PlanningSettingsRepository>(directory));
    // The intervals.icu run's planned-workout step, over these stores and their switch.
    registry.put<IntervalsPlanSync>(std::make_shared<RegistryIntervalsPlanSync>(registry));
    registry.put(std::make_shared<SaveTrainingSessionTemplateUseCase>(templates));
    registry.put(std::make_shared<UpdateTrainingSessionTemplateUseCase>(templates));
    registry.put(std::make_shared<DeleteTrainingSessionTemplateUseCase>(templates));
    registry.put(std::make_shared<SavePlannedTrainingSessionUseCase>(sessions));
    registry.put(std::make_shared<UpdatePlannedTrainingSessionUseCase>(sessions));
    registry.put(std::make_shared<DeletePlannedTrainingSessionUseCase>(sessions));
    // The lambdas hold their own shared pointers, so the stores live at least as long as this
    // object.
    registry.put(std::make_shared<HttpApiPlanningStores>(HttpApiPlanningStores {
        [templates]() -> Result<QueryRows> { return rowsOf(templates->getTemplates()); },
        [templates](const ValueMap &map) {
            return saveMap<TrainingSessionTemplate>(
                map, [&](const TrainingSessionTemplate &t) { return templates->saveTemplate(t); });
        },
        [sessions]() -> Result<QueryRows> { return rowsOf(sessions->getPlannedSessions()); },
        [sessions](const ValueMap &map) {
            return saveMap<PlannedTrainingSession>(map,
                [&](const PlannedTrainingSession &s) { return sessions->savePlannedSession(s); });
        }}));
}

void registerSessionLinkingServices(ServiceRegistry &registry)
{
    // The factories capture the registry by reference, so it must outlive them. Their lookups
    // happen when a factory runs, not when it is registered.
    registry.lazyPut<AbstractSessionLinkRepository>([&registry] {
        return std::make_shared<DatabaseSessionLinkRepository>(registry.find<VelmoraDatabase>());
    });
    registry.lazyPut<SessionLinkingService>([&registry] {
        return std::make_shared<SessionLinkingService>(
            registry.find<AbstractSessionLinkRepository>(),
            registry.find<AbstractPlannedTrainingSessionRepository>(),
            registry.find<VelmoraDatabase>());
    });
}

} // namespace velmora
