#include "dependency_injection.h"

#include "common/shell_services.h"
#include "common_components/window/velmora_window_manager_controller.h"
#include "core/metric_query/metric_query_services.h"
#include "core/registry/service_registry.h"
#include "data/database/velmora_database.h"
#include "data/duckdb/sample_store_services.h"
#include "features/sleep/data/queries/sleep_lookups.h"
#include "features/sleep/sleep_services.h"
#include "features/tags/tag_services.h"
#include "features/training/data/queries/training_metric_reader.h"
#include "features/training/data/training_session_repository.h"
#include "features/training/load/analytics_save_hooks.h"
#include "features/wellness/daily_metric_readers.h"
#include "features/wellness/readiness/readiness_service.h"

namespace velmora {

namespace {

// Readiness reads the nights through the sleep lookups; neither area links the other.
void registerReadinessNights(ServiceRegistry &registry)
{
    ReadinessNightsSource source;
    source.read = [&registry](const DateTime &start,
                      const DateTime &end) -> Result<std::vector<ValueMap>> {
        auto database = registry.tryFind<VelmoraDatabase>();
        if (!database)
            return Failure(QStringLiteral("The database is not registered"), QStringLiteral("state"));
        // Naps do not count towards readiness.
        auto nights = getSleepForRange(*database, start, end, std::nullopt, true);
        if (!nights)
            return nights.error();
        std::vector<ValueMap> maps;
        maps.reserve(nights.value().size());
        for (const Sleep &night : nights.value())
            maps.push_back(night.toMap());
        return maps;
    };
    registry.put<ReadinessNightsSource>(std::make_shared<ReadinessNightsSource>(std::move(source)));
}

} // namespace

// One call per subsystem, each declared in that subsystem's own header. The order is part of
// the contract: later rows look up earlier ones while they are built, and eager controllers run
// their start hooks in this order.
//   1. shell: UUID generator, notifications, chart hover bus
//   2. settings repository, then the settings directory every file repository is bound to
//   3. dashboards, custom metrics, filters, user scripts (with their "cloud" and "local-only"
//      twins), saved views, templates, planned sessions, athlete settings, session links
//   4. metric evaluators, the day map, session linking, global commands and menu actions
//   5. snapshots, workout scheduling, suggestions, the assistant's services, page controllers,
//      sync loading, the window manager, integration info controllers
//   6. outside the test runner: deep links, OAuth coordinator, URL protocol
//   7. the sync function ("syncFunction")
// A subsystem that is not built yet has no call here.
void initializeDependencies(ServiceRegistry &registry)
{
    registerShellServices(registry);
    // Settings, the database and the sample store are registered by the initialisation steps
    // that run before this table (the data directory depends on the settings).
    registerSampleStoreServices(registry);
    registerTrainingServices(registry);
    // Before the first repository lookup: the repository takes its save hooks when it is built.
    registerTrainingAnalyticsServices(registry);
    // The metric query engine reads the training domain through the session store.
    registerTrainingQueryServices(registry);
    // ... and the sleep and Apple Health domains through the sleep tables.
    registerSleepQueryServices(registry);
    // The tag controller, and the tag readers of the query engine and its suggestions.
    registerTagServices(registry);
    // Activity, stress, vitals and readiness readers of the engine.
    registerDailyMetricReaders(registry);
    registerReadinessNights(registry);
    registerMetricQueryServices(registry);
    // One window manager per main window; registering it binds Ctrl+W once a frame is there.
    registerWindowManagerServices(registry);
}

void initializeDependencies()
{
    initializeDependencies(ServiceRegistry::instance());
}

} // namespace velmora
