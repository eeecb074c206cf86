/*
 * Wires the provider syncs to the service registry and registers the one sync function that runs
 * them. Registration sets up the loading controller first, because it is also the reporter handed
 * to the providers, then the sign-in services, then the sync function. The provider lambdas hold
 * the registry by reference and look their stores up when a run starts, so the registry must
 * outlive them, and a store registered after this code ran is still found. Reporter and shell are
 * shared by the lambdas, which keep them alive between runs.
 */
#include "features/integrations/integration_services.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/start_arguments.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/config.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/http_logs/request_log_provider.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/clock.h"
#include "features/import/apple_health/health_kit_channel_client.h"
#include "features/integrations/apple_health/apple_health_base_sync.h"
#include "features/integrations/apple_workout_kit/apple_workout_kit.h"
#include "features/integrations/garmin/garmin_sync.h"
#include "features/integrations/intervals/intervals_integration_info_controller.h"
#include "features/integrations/intervals/usecases/intervals_base_sync.h"
#include "features/integrations/intervals/usecases/intervals_plan_sync.h"
#include "features/integrations/intervals/usecases/intervals_wellness_sync_service.h"
#include "features/integrations/intervals/usecases/sync_intervals_zones_usecase.h"
#include "features/integrations/oauth/deep_link_handler.h"
#include "features/integrations/oauth/local_link_channel.h"
#include "features/integrations/oauth/oauth_coordinator.h"
#include "features/integrations/oauth/url_protocol_registry.h"
#include "features/integrations/oura/oura_sync.h"
#include "features/integrations/polar/polar_sync.h"
#include "features/integrations/sync_loading_controller.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "query/engine/queryable_metrics_provider.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "stores/settings/velmora_directories.h"
#include "stores/training/data/training_session_repository.h"

#include <chrono>
#include <thread>

namespace velmora {

namespace {

/// What every provider run writes to, looked up when the run starts.
struct RunStores
{
    // The sync functions are handed references into this struct, so the caller keeps it as a local
    // until the sync returns; the shared pointers hold client and database for that long.
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<VelmoraDatabase> database;
    std::unique_ptr<SleepSampleSink> sleepSamples;

    // Throws ServiceNotRegistered; the sync function reports it as the run's failure.
    static RunStores lookUp(ServiceRegistry &registry)
    {
        RunStores s;
        s.client = registry.find<HttpClient>();
        s.database = registry.find<VelmoraDatabase>();
        // Without a sample store the sink's writes fail and each saver reports its record.
        s.sleepSamples = makeSleepSampleSink(std::make_shared<SleepSamplesRepository>(registry));
        return s;
    }
};

SaveTrainingSession sessionSaver(ServiceRegistry &registry)
{
    // The store is looked up at each save, and a missing one comes back as a failure of that save
    // instead of an exception that would end the run.
    return [&registry](const TrainingSession &session) -> VoidResult {
        auto sessions = registry.tryFind<TrainingSessionRepository>();
        if (!sessions)
            return Failure(
                QStringLiteral("The training session store is not registered"), FailureKind::state);
        return sessions->save(session, {.keepsStoredActivity = true});
    };
}

std::shared_ptr<SyncLoadingController> registerSyncLoading(ServiceRegistry &registry)
{
    // A second registration gets the controller already in place, so holders of the first one keep
    // seeing the same state.
    if (auto existing = registry.tryFind<SyncLoadingController>())
        return existing;
    auto preferences = registry.tryFind<PreferencesStore>();
    if (!preferences) {
        // Only when start-up had no preferences store: the times last as long as the process.
        getLogger("integrations")
            .warning(QStringLiteral("No preferences store: last-sync times are not kept"));
        // Handed to the controller alone and not put in the registry, so other lookups of a
        // preferences store still find none.
        preferences = std::make_shared<InMemoryPreferencesStore>();
    }
    return registry.put(std::make_shared<SyncLoadingController>(preferences));
}

void registerOAuth(ServiceRegistry &registry, const IntegrationWindowHooks &hooks)
{
    auto handler = registry.tryFind<DeepLinkHandler>();
    // Skipped when a handler is already registered; otherwise a repeated call would feed the start
    // link in again and connect the channel twice.
    if (!handler) {
        handler = std::make_shared<DeepLinkHandler>();
        handler->initialize(StartArguments::current().deepLink);
        // Qt drops this connection when either object is destroyed, so the raw pointers need no
        // clean-up here.
        if (auto links = registry.tryFind<LocalLinkChannel>())
            QObject::connect(links.get(), &LocalLinkChannel::linkReceived, handler.get(),
                &DeepLinkHandler::receiveLink);
        handler = registry.put(handler);
    }
    auto client = registry.tryFind<HttpClient>();
    // Without an HTTP client no coordinator is registered. The check runs on each call, so a later
    // call can still add it once a client exists.
    if (client && !registry.isRegistered<OAuthCoordinator>()) {
        // Copied because the callbacks below outlive this call, while `hooks` is only a reference
        // to the caller's object.
        auto openUrl = hooks.openUrl;
        // The web fallback starts on a worker; the browser is opened from the interface thread.
        auto startWebFlow = [openUrl](const QString &service) {
            // The address is built on the calling thread; the delivered callback holds copies of
            // it and of the hook, since it may run after this function has returned.
            const QUrl address
                = webFallbackAddress(QUrl(VelmoraConfig::beta().webBaseUrl), service);
            BackgroundWork::instance().deliver([openUrl, address] {
                if (openUrl)
                    (void)openUrl(address);
            });
        };
        // The coordinator gets the handler as a bare pointer; the registry's shared pointer is
        // what keeps the handler alive. With no openUrl hook the opener answers false.
        registry.put(std::make_shared<OAuthCoordinator>(
            client, handler.get(), BackgroundWork::instance(),
            [openUrl](const QUrl &address) { return openUrl && openUrl(address); }, startWebFlow));
    }
    (void)registerUrlProtocol();
}

/// The intervals.icu run over the registry: the connection's stored credentials, the session
/// store, the profile holder, the wellness tables and the process-wide metric catalogue.
ProviderSync intervalsProvider(ServiceRegistry &registry, std::shared_ptr<SyncReporter> reporter,
    std::shared_ptr<SyncShell> shell)
{
    // A new context is built for each run, so nothing set in it carries over to the next. It holds
    // bare pointers to reporter and shell, which stay valid through the shared pointers captured
    // here.
    return [&registry, reporter, shell](const DateTimeRange &range) -> SyncOutcome {
        auto database = registry.find<VelmoraDatabase>();
        IntervalsSyncContext c;
        c.reporter = reporter.get();
        c.shell = shell.get();
        // No controller or no credential storage counts as "no credentials", a success holding an
        // empty optional; a failure can come only from reading the storage.
        c.credentials = [&registry]() -> Result<std::optional<IntervalsCredentials>> {
            auto controller = registry.tryFind<IntervalsIntegrationInfoController>();
            if (!controller || !controller->credentialsStorage())
                return std::optional<IntervalsCredentials>();
            return controller->credentialsStorage()->getCredentials();
        };
        c.clientOptions.requestLog = registry.tryFind<RequestLogProvider>();
        c.saveSession = [&registry](TrainingSession &&session) -> Result<bool> {
            auto sessions = registry.tryFind<TrainingSessionRepository>();
            if (!sessions)
                return Failure(QStringLiteral("The training session store is not registered"),
                    FailureKind::state);
            // A later run over the same range replaces what an earlier one stored.
            auto saved = sessions->saveWithOutcome(std::move(session),
                {.requireDuckDbSamples = false,
                    .shouldOverride = true,
                    .keepsStoredActivity = true});
            if (saved.isFailure())
                return saved.error();
            // True only for a session that was stored; another outcome without an error gives
            // false, which is not a failure.
            return saved.value() == TrainingSessionSaveOutcome::stored;
        };
        c.syncZones = [&registry](IntervalsApiClient &client) {
            return SyncIntervalsZonesUseCase(client, registry.tryFind<AthleteSettingsNotifier>())
                .call();
        };
        // The planning stores register the step; without them the switch reads off.
        c.planSyncEnabled = [&registry] {
            auto plan = registry.tryFind<IntervalsPlanSync>();
            return plan && plan->enabled();
        };
        c.syncPlannedSessions = [&registry](IntervalsApiClient &client, const DateTimeRange &r) {
            // `find` throws when the step is not registered, so this call relies on
            // planSyncEnabled having answered true before it.
            return registry.find<IntervalsPlanSync>()->syncPlannedSessions(client, r);
        };
        // Captures the database's shared pointer, so the store found at the start of the run
        // serves the wellness step too.
        c.syncWellness = [database](IntervalsApiClient &client, const DateTimeRange &r) {
            return IntervalsWellnessSyncService(client).syncWellness(*database, r);
        };
        c.refreshCatalogue = [] {
            // The provider is one instance for the whole process: it is initialized the first time
            // and only refreshed after that.
            QueryableMetricsProvider &provider = QueryableMetricsProvider::instance();
            if (provider.isInitialized())
                provider.refresh();
            else
                provider.initialize();
        };
        c.stopRequested = [] { return BackgroundWork::instance().isShutDown(); };
        // Gives true after the whole wait and false once shutdown is seen. A wait of 120 ms sleeps
        // three slices of 50 ms, so it ends at about 150 ms; a zero wait skips the loop. The
        // steady clock keeps changes of the system time from stretching or cutting it.
        c.pause = [](Duration wait) {
            // Short slices, so closing the program never waits for a whole pause.
            const auto until = std::chrono::steady_clock::now()
                + std::chrono::microseconds(wait.inMicroseconds());
            while (std::chrono::steady_clock::now() < until) {
                if (BackgroundWork::instance().isShutDown())
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // Asked once more because shutdown may have begun during the last slice.
            return !BackgroundWork::instance().isShutDown();
        };
        return intervalsBaseSync(std::move(c))(range);
    };
}

} // namespace

// Builds the run function of each provider without touching a store, so a missing one shows only
// when that provider runs.
SyncProviders makeSyncProviders(ServiceRegistry &registry, std::shared_ptr<SyncReporter> reporter,
    std::shared_ptr<SyncShell> shell)
{
    SyncProviders p;
    p.oura = [&registry, reporter, shell](const DateTimeRange &range) -> SyncOutcome {
        // Looked up anew for each run, and a local of the lambda because the call below takes
        // references to what it holds.
        RunStores s = RunStores::lookUp(registry);
        return ouraBaseSync(
            {*s.client, registry, *s.database, *s.sleepSamples, *reporter, shell.get()}, range);
    };
    p.polar = [&registry, reporter](const DateTimeRange &range) -> SyncOutcome {
        RunStores s = RunStores::lookUp(registry);
        return polarBaseSync({*s.client, registry, *s.database, *s.sleepSamples, *reporter,
                                 sessionSaver(registry), Clock::system()},
            range);
    };
    p.garmin = [&registry, reporter, shell](const DateTimeRange &range) -> SyncOutcome {
        RunStores s = RunStores::lookUp(registry);
        // The client goes in as a shared pointer here, where the Oura and Polar calls take a
        // reference. The app directory is also asked for on each run.
        return garminBaseSync(
            {s.client, registry, *s.database, *s.sleepSamples, *reporter, sessionSaver(registry),
                getVelmoraAppDirectory(registry), shell.get()},
            range);
    };
    p.appleHealth = [&registry, reporter](const DateTimeRange &range) -> SyncOutcome {
        auto database = registry.find<VelmoraDatabase>();
        // This local keeps the store alive for the run, which sees it by reference. The in-memory
        // fallback is new each time, so what one run writes to it is gone by the next.
        auto preferences = registry.tryFind<PreferencesStore>();
        if (!preferences)
            preferences = std::make_shared<InMemoryPreferencesStore>(); // the default data types
        HealthKitChannelClient channelClient;
        // This host has no health store: every read answers "not available" and the run saves
        // nothing.
        return appleHealthBaseSyncNew({*database, registry, *reporter, *preferences,
            [] { return std::make_unique<UnavailableHealthDataReader>(); }, channelClient})(range);
    };
    p.intervals = intervalsProvider(registry, reporter, shell);
    return p;
}

void registerIntegrationServices(ServiceRegistry &registry, IntegrationWindowHooks hooks)
{
    auto progress = registerSyncLoading(registry);
    registerOAuth(registry, hooks);
    registerAppleWorkoutKit(registry);
    // On a repeated call the sync function registered first stays, along with the shell and hooks
    // it was built with; the new message hooks are dropped.
    if (registry.isRegistered<SyncFunction>(kSyncFunctionTag))
        return;
    // `hooks` was taken by value, so its message callbacks can be moved out here. The same shell
    // serves the providers and the function wrapped around them.
    auto shell = std::make_shared<RegistrySyncShell>(registry, std::move(hooks.showError),
        getLogger("integrations"), std::move(hooks.showSuccess), std::move(hooks.showInfo));
    // Stored under the tag that the check above asks for; with another tag, a repeated call would
    // register a second function.
    registry.put(
        statefulBaseSync(makeSyncProviders(registry, progress, shell), shell, Clock::system()),
        kSyncFunctionTag);
}

} // namespace velmora
