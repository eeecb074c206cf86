#include "views/agent_composer/composer_services.h"

#include "features/search/queries/domain_search_query.h"
#include "stores/database/database_executor.h"
#include "stores/database/integrations_in_database.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/settings_notifier.h"

#include <QDateTime>
#include <mutex>

namespace velmora {

namespace {
/// The distinct sport types of the stored sessions, sorted; one process-wide answer for 30 s so
/// composers opened together share one query.
/// Shared by the composers of one database for 30 s; another database (a new start-up) reads
/// its own.
Result<QStringList> cachedSportTypes(DatabaseExecutor &database, const std::shared_ptr<void> &owner)
{
    static std::mutex mutex;
    static QStringList cached;
    static qint64 fetchedAtMs = -1;
    static std::weak_ptr<void> cachedFor;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        std::lock_guard lock(mutex);
        if (fetchedAtMs >= 0 && now - fetchedAtMs < 30000 && cachedFor.lock() == owner)
            return cached;
    }
    auto rows = database.select(
        QStringLiteral("SELECT DISTINCT type FROM training_sessions WHERE type IS NOT NULL"));
    if (rows.isFailure())
        return rows.error();
    QStringList types;
    for (const ValueMap &row : rows.value())
        types << row.value(u"type").toString();
    std::sort(types.begin(), types.end());
    std::lock_guard lock(mutex);
    cached = types;
    fetchedAtMs = now;
    cachedFor = owner;
    return types;
}
} // namespace

AgentComposerServices AgentComposerServices::fromRegistry(ServiceRegistry &registry)
{
    AgentComposerServices services;
    if (auto db = registry.tryFind<VelmoraDatabase>()) {
        services.integrations = [db] { return cachedGetIntegrationsBasedOnDbData(*db); };
        services.sportTypes = [db] { return cachedSportTypes(*db, db); };
        auto stores = std::make_shared<domain_search::DomainSearchStores>(
            domain_search::DomainSearchStores::fromRegistry(registry));
        services.search = [db, stores](const domain_search::SearchOptions &options,
                              const std::optional<QString> &text) {
            return domain_search::VelmoraSearchQuery::search(*db, *stores, options, text);
        };
    }
    if (auto settings = registry.tryFind<SettingsNotifier>()) {
        std::weak_ptr<SettingsNotifier> weak = settings;
        services.allowAiToolCallsByDefault = [weak] {
            auto held = weak.lock();
            return held && held->settings().allowAiToolCallsByDefault;
        };
    }
    return services;
}

} // namespace velmora
