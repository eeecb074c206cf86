/*
 * Builds the composer's set of callable services from whatever the registry holds, leaving a
 * function empty when its source is not registered, so callers must test a function before calling
 * it.
 */
#include "views/agent_composer/composer_services.h"

#include "features/search/queries/domain_search_query.h"
#include "stores/database/database_executor.h"
#include "stores/database/integrations_in_database.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/settings_notifier.h"

#include <QDateTime>
#include <mutex>

namespace velmora {

AgentComposerServices AgentComposerServices::fromRegistry(ServiceRegistry &registry)
{
    AgentComposerServices services;
    if (auto db = registry.tryFind<VelmoraDatabase>()) {
        // The lambda captures db by value, so the returned functions don't depend on the registry
        // reference.
        services.integrations = [db] { return cachedGetIntegrationsBasedOnDbData(*db); };
        // Shared by the composers of one database; a new start-up reads its own.
        services.sportTypes = [db] { return cachedGetAllSportTypes(*db, db); };
        // Built once here and shared by copies of the search function, rather than read from the
        // registry on each search.
        auto stores = std::make_shared<domain_search::DomainSearchStores>(
            domain_search::DomainSearchStores::fromRegistry(registry));
        services.search = [db, stores](const domain_search::SearchOptions &options,
                              const std::optional<QString> &text) {
            return domain_search::VelmoraSearchQuery::search(*db, *stores, options, text);
        };
    }
    if (auto settings = registry.tryFind<SettingsNotifier>()) {
        // Held weakly so this function doesn't keep the settings alive; once they are gone it
        // answers false.
        std::weak_ptr<SettingsNotifier> weak = settings;
        services.allowAiToolCallsByDefault = [weak] {
            auto held = weak.lock();
            return held && held->settings().allowAiToolCallsByDefault;
        };
    }
    return services;
}

} // namespace velmora
