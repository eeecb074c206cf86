#include "dependency_injection.h"

#include "core/foundation/common/run_on_owner_thread.h"
#include "core/foundation/common/session_details_opener.h"
#include "core/foundation/common/shell_services.h"
#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/l10n/texts/navigation_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/integrations.h"
#include "features/agent/data/agent_services.h"
#include "features/agent_transport/mcp/assistant_transport_services.h"
#include "features/analytics/load/analytics_save_hooks.h"
#include "features/custom_metrics/custom_metric_services.h"
#include "features/daily/wellness/daily_metric_readers.h"
#include "features/daily/wellness/readiness/readiness_service.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/integrations/base_sync.h"
#include "features/integrations/garmin/garmin_integration_info_controller.h"
#include "features/integrations/integration_services.h"
#include "features/integrations/polar/polar_integration_info_controller.h"
#include "features/integrations/sync_loading_controller.h"
#include "features/planning/planning_services.h"
#include "features/planning/planning_state.h"
#include "features/routes/route_save_hooks.h"
#include "features/saved_filters/filter_services.h"
#include "features/search/search_controller.h"
#include "features/sleep/data/queries/sleep_lookups.h"
#include "features/sleep/sleep_services.h"
#include "features/tag_store/tag_services.h"
#include "features/training_queries/queries/training_metric_reader.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/slippy_map/map_tile_setting.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "query/engine/metric_query_services.h"
#include "shell/navigation/dashboard_refresh_target.h"
#include "shell/navigation/main_navigation_controller.h"
#include "startup_backups.h"
#include "startup_integrations.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/settings/velmora_directories.h"
#include "stores/training/data/training_session_repository.h"
#include "views/agent_chat/agent_chat_registration.h"
#include "views/agent_chat_app/agent_chat_app.h"
#include "views/agent_messages/agent_message_widget.h"
#include "views/athlete_settings/athlete/athlete_settings_page_services.h"
#include "views/authentication/auth_notifier.h"
#include "views/commands/command_palette.h"
#include "views/custom_metrics/custom_metric_list_dialog.h"
#include "views/custom_metrics/custom_metric_views_registration.h"
#include "views/custom_metrics/metrics_page_controller.h"
#include "views/custom_scripts/custom_script_views_registration.h"
#include "views/date_menu/default_date_context_menu.h"
#include "views/home/home_page.h"
#include "views/home/tiles/home_widget_tiles.h"
#include "views/home_assistant/home_assistant.h"
#include "views/home_tiles/dashboard_widget/widget_drill_down.h"
#include "views/integrations/integration_views_registration.h"
#include "views/intervals/intervals_services.h"
#include "views/planning_page/planning_page.h"
#include "views/session_details/open/open_training_session_details.h"
#include "views/session_explorer/explorer_page.h"
#include "views/settings_pages/settings_page_dependencies.h"
#include "views/settings_pages/settings_pages_registration.h"
#include "views/sleep/providers/sleep_charts_controller.h"
#include "views/sleep/screens/details/sleep_details.h"
#include "views/sleep_explorer/sleep_explorer_page.h"

namespace velmora {

namespace {

// Readiness reads the nights through the sleep lookups; neither area links the other.
void registerReadinessNights(ServiceRegistry &registry)
{
    ReadinessNightsSource source;
    source.read
        = [&registry](const DateTime &start, const DateTime &end) -> Result<std::vector<ValueMap>> {
        auto database = registry.tryFind<VelmoraDatabase>();
        if (!database)
            return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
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

// The refresh hot key runs on a worker and waits; the controller itself lives on the interface
// thread, so the widget reload is posted there and the worker waits for its completion.
class HomeDashboardRefreshTarget final : public DashboardRefreshTarget
{
public:
    explicit HomeDashboardRefreshTarget(ServiceRegistry &registry) : m_registry(registry) { }
    bool isLoading() const override
    {
        auto controller = m_registry.tryFind<HomePageController>();
        return !controller || controller->isLoading();
    }
    void refreshIntegrations() override
    {
        onInterfaceThread(&HomePageController::refreshIntegrations);
    }
    void reloadWidgetQueries() override
    {
        onInterfaceThread(&HomePageController::reloadWidgetQueries);
    }

private:
    void onInterfaceThread(void (HomePageController::*operation)(HomePageController::Done))
    {
        auto controller = m_registry.find<HomePageController>();
        runOnOwnerThreadAndWait(
            controller.get(), [controller, operation](std::function<void()> done) {
                ((*controller).*operation)(std::move(done));
            });
    }

    ServiceRegistry &m_registry;
};

// The planning state's view of the Garmin connection: the signed-in user's integrations, none
// without a user record. The sign-in holder is looked up at each call: it is made after this
// table.
GarminConnectionLoader planningGarminConnection(ServiceRegistry &registry)
{
    return [&registry](QObject *context, std::function<void(std::optional<QStringList>)> done) {
        auto auth = registry.tryFind<AuthNotifier>();
        if (!auth || !auth->isSignedIn() || !auth->userInfo())
            return done(std::nullopt);
        QPointer<QObject> alive = context;
        auth->getActiveIntegrations([alive, done](std::vector<IntegrationWithMethod> active) {
            if (!alive)
                return;
            QStringList names;
            for (const IntegrationWithMethod &entry : active)
                names << entry.name;
            done(names);
        });
    };
}

// The home page's refresh and its hot key sync what the signed-in user connected, through the
// one sync function. Both lookups happen when a refresh runs: the sign-in holder is made after
// this table.
void registerHomeIntegrationSync(ServiceRegistry &registry)
{
    HomeIntegrationSync sync;
    sync.signedInIntegrations = [&registry]() -> std::optional<QStringList> {
        auto auth = registry.tryFind<AuthNotifier>();
        if (!auth)
            return std::nullopt;
        // The holder lives on the interface thread; this worker waits there for a copy of the
        // user record the holder has (a refresh never reloads it, so no other pool work waits).
        auto names = std::make_shared<std::optional<QStringList>>();
        AuthNotifier *holder = auth.get();
        runOnOwnerThreadAndWait(holder, [holder, names](std::function<void()> done) {
            if (const auto &info = holder->userInfo(); info && holder->user()) {
                QStringList list;
                for (const IntegrationWithMethod &entry : info->integrations)
                    list << entry.name;
                *names = list;
            }
            done();
        });
        return *names;
    };
    sync.sync = [&registry](const QString &name, const DateTime &start, const DateTime &end) {
        auto function = registry.tryFind<SyncFunction>(kSyncFunctionTag);
        if (!function)
            throw std::runtime_error("no sync function");
        for (const auto &[key, integration] : getAvailableIntegrationsMap()) {
            if (key != name || !integration)
                continue;
            if (const SyncOutcome outcome = (*function)(*integration, DateTimeRange {start, end}))
                throw std::runtime_error(outcome->message.toStdString());
            return;
        }
    };
    registry.put(std::make_shared<HomeIntegrationSync>(std::move(sync)));
}

// The dashboard store (also under "cloud", the same object), its use cases, and the home page
// controller, built at its first lookup.
void registerHomeDashboardServices(ServiceRegistry &registry)
{
    const QString settingsDirectory = getVelmoraSettingsDirectory(registry);
    if (settingsDirectory.isEmpty()) {
        // No folder to bind to: a store on "" would write below the file system's root.
        getLogger("dashboards")
            .error(QStringLiteral("No settings directory: dashboards unavailable"));
        return;
    }
    auto repository = std::make_shared<NativeDashboardRepository>(settingsDirectory);
    registry.put<AbstractDashboardRepository>(repository);
    registry.put<AbstractDashboardRepository>(repository, QStringLiteral("cloud"));
    registry.put(std::make_shared<SaveDashboardUseCase>(repository));
    registry.put(std::make_shared<UpdateDashboardUseCase>(repository));
    registry.put(std::make_shared<DeleteDashboardUseCase>(repository));
    registry.put(std::make_shared<SyncDashboardsUseCase>(repository));
    // The maps' tiles from the user's tile server setting.
    registerTileSource(registry);
    registry.lazyPut<HomePageController>([&registry] {
        HomePageServices services {registry.find<AbstractDashboardRepository>(),
            registry.find<SyncDashboardsUseCase>(), registry.find<SaveDashboardUseCase>(),
            registry.find<UpdateDashboardUseCase>(), registry.find<DeleteDashboardUseCase>(),
            registry.tryFind<PreferencesStore>()};
        return std::make_shared<HomePageController>(std::move(services), registry);
    });
    registry.put<DashboardRefreshTarget>(std::make_shared<HomeDashboardRefreshTarget>(registry));
    registerHomeIntegrationSync(registry);
    // Before the page: its top bar reads the dialog hook when it is first built.
    registerHomeWidgetTiles(registry);
    registerHomeAssistant(registry);
    registerHomePage(registry);
}

// A tile's row, route or sample point, and a table row's "Show details", open the session or
// night behind them.
void registerWidgetDrillDowns(ServiceRegistry &registry)
{
    registry.put(std::make_shared<WidgetDrillDownHooks>(
        WidgetDrillDownHooks {[&registry](const QString &sessionId) {
                                  openTrainingSessionDetailsById(registry, sessionId);
                              },
            [&registry](const Sleep &night) -> QWidget * {
                return new SleepDetails(night, sleepChartsControllerFrom(registry));
            }}));
    registry.put(std::make_shared<SessionDetailsOpener>(
        SessionDetailsOpener {[&registry](const QString &sessionId) {
            openTrainingSessionDetailsById(registry, sessionId);
        }}));
}

// The palette's page switches go to the main navigation, made once the window is there.
void registerCommandPaletteServices(ServiceRegistry &registry)
{
    registry.put(std::make_shared<CommandPaletteNavigation>(CommandPaletteNavigation {
        [&registry] {
            auto navigation = registry.tryFind<MainNavigationController>();
            return navigation ? navigation->selectedIndex() : -1;
        },
        [&registry](int page) {
            if (auto navigation = registry.tryFind<MainNavigationController>())
                navigation->handleScreenChanged(page);
        }}));
    registerCommandPalette(registry);
}

// The signed-in user's connected services, as the connection checks read them (the route page's
// Garmin export among them). Asked on the interface thread, where the sign-in holder lives.
class SignedInUserIntegrations final : public ActiveUserSource
{
public:
    explicit SignedInUserIntegrations(ServiceRegistry &registry) : m_registry(registry) { }
    std::optional<QStringList> activeIntegrationNames() const override
    {
        auto auth = m_registry.tryFind<AuthNotifier>();
        if (!auth || !auth->userInfo())
            return std::nullopt;
        QStringList names;
        for (const IntegrationWithMethod &integration : auth->userInfo()->integrations)
            names << integration.name;
        return names;
    }

private:
    ServiceRegistry &m_registry;
};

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
//   6. deep links, the OAuth coordinator (with a backend client), URL protocol
//   7. the sync function ("syncFunction")
// A subsystem that is not built yet has no call here.
void initializeDependencies(ServiceRegistry &registry)
{
    registerShellServices(registry);
    registerHomeDashboardServices(registry);
    // Custom metrics and scripts; before the training services, so its session-script
    // processor is the registered one.
    registerCustomMetricServices(registry);
    registerFilterServices(registry);
    // Templates, planned sessions and the planning settings on the settings directory.
    registerPlanningStores(registry);
    // Settings, the database and the sample store are registered by the initialisation steps
    // that run before this table (the data directory depends on the settings).
    registerSampleStoreServices(registry);
    // Backups of both stores; the settings holder made after this table backs up through it.
    registerICloudBackupService(registry);
    registerTrainingServices(registry);
    // Before the first repository lookup: the repository takes its save hooks when it is built.
    registerTrainingAnalyticsServices(registry);
    // Route matching wraps the analytics hooks, so it too is in place before the first lookup.
    registerRouteServices(registry);
    registry.put<ActiveUserSource>(std::make_shared<SignedInUserIntegrations>(registry));
    // The metric query engine reads the training domain through the session store.
    registerTrainingQueryServices(registry);
    // ... and the sleep and Apple Health domains through the sleep tables.
    registerSleepQueryServices(registry);
    registerSleepViewServices(registry);
    // Page 2: the nights by month and their workbench.
    registerSleepExplorerPage(registry);
    registerWidgetDrillDowns(registry);
    registerDefaultDateContextMenu(registry);
    // The global commands and the palette over them.
    registerCommandPaletteServices(registry);
    // The tag controller, and the tag readers of the query engine and its suggestions.
    registerTagServices(registry);
    // The generic search's controller, built over the database at its first lookup.
    registerSearchServices(registry);
    // The wide athlete page's controller, built on first use over the athlete settings holder.
    registerAthleteSettingsPageServices(registry);
    registry.put(std::make_shared<SettingsPageHooks>(SettingsPageHooks {
        [&registry](QWidget *parent) { return makeAthleteSettingsView(registry, parent); },
        [&registry](QWidget *parent) { return makeAthleteSettingsMobile(registry, parent); },
        [&registry](QWidget *parent) { return makeCustomMetricsSettingsPage(registry, parent); },
        [&registry](QWidget *parent) { return makeCustomScriptsSettingsPage(registry, parent); }}));
    // Page 7: the custom metrics, and the views' holder of them.
    registerCustomMetricViews(registry);
    // Page 9: the scripts and their editor.
    registerCustomScriptViews(registry);
    // The palette's "Custom metrics" entry and the day menus' manual input open them.
    registry.put(std::make_shared<CustomMetricListDialogHook>(
        CustomMetricListDialogHook {[&registry](QWidget *context) {
            CustommetricListDialog::open(context, CustomMetricListServices::fromRegistry(registry));
        }}));
    registry.put(std::make_shared<CustomMetricManualInputHook>(
        CustomMetricManualInputHook {[&registry](QWidget *context, const DateTime &date) {
            showCustomMetricInputDialog(context, ManualInputServices::fromRegistry(registry), date);
        }}));
    // Pages 6 and 8: the settings and the tag types.
    registerSettingsPages(registry);
    // Activity, stress, vitals and readiness readers of the engine.
    registerDailyMetricReaders(registry);
    registerReadinessNights(registry);
    registerMetricQueryServices(registry);
    // Links of planned to completed sessions, over the database and the planned sessions.
    registerSessionLinkingServices(registry);
    // The planning screens' state, over the stores, the links and the Garmin relay.
    registerPlanningState(registry, planningGarminConnection(registry));
    // Page 4: the template sidebar, the planning calendar and the template editor.
    registerPlanningPages(registry);
    // Page 1: the session explorer and My Routes, with their top-bar tabs.
    registerSessionExplorerPage(registry);
    // The assistant's chat history under the data directory.
    registerAgentServices(registry);
    // The assistant's streaming chat client and session endpoints; their snackbars go to the
    // main window's toaster on its thread.
    registerAssistantTransportServices(
        registry, {[&registry](const QString &title, const QString &message, SnackbarType type) {
            if (auto toaster = registry.tryFind<VelmoraToaster>())
                QMetaObject::invokeMethod(
                    toaster.get(),
                    [weak = std::weak_ptr<VelmoraToaster>(toaster), title, message, type] {
                        if (auto shown = weak.lock())
                            shown->show(title, message, type);
                    },
                    Qt::QueuedConnection);
        }});
    // The factory of the chat pages' chat services, over the session service of start-up.
    registerAgentChatServices(registry);
    // The one registry of the widgets and question prompts that chat messages embed.
    registerAgentMessageServices(registry);
    // A chat chart's "Open in Explorer": a new graph on the metrics page, which is then shown.
    registry.put(std::make_shared<OpenInExplorerHook>(
        OpenInExplorerHook {[&registry](const VelmoraWidgetSpecV2 &widget) -> VoidResult {
            auto navigation = registry.tryFind<MainNavigationController>();
            if (!navigation)
                return VoidResult::failure(
                    QStringLiteral("MainNavigationController is not registered"),
                    FailureKind::notFound);
            auto metrics = registry.tryFind<MetricsPageController>();
            if (!metrics)
                return VoidResult::failure(
                    QStringLiteral("MetricsPageController is not registered"),
                    FailureKind::notFound);
            const Result<QString> added = metrics->addGraphFromWidget(widget);
            if (added.isFailure())
                return added.error();
            navigation->handleScreenChanged(page::metrics);
            return {};
        }}));
    // The assistant page of the main navigation, a chat window under the global key.
    registerAgentChatApp(registry);
    // The palette's ask entry: the assistant page on a narrow window, else a chat of its own in
    // a detail window that sends the query by itself.
    registry.put(std::make_shared<AskAssistantHook>(AskAssistantHook {
        QStringLiteral("Velmora AI"), [&registry](QWidget *context, const QString &query) {
            if (!context)
                return;
            auto windows = registry.tryFind<VelmoraWindowManagerController>();
            if (context->window()->width() < 850 || !windows) {
                if (auto navigation = registry.tryFind<MainNavigationController>())
                    navigation->handleScreenChanged(page::assistant);
                return;
            }
            AgentChatAppParams params;
            params.sessionKey
                = QStringLiteral("agent_chat_%1").arg(QDateTime::currentMSecsSinceEpoch());
            params.forceNewConversation = true;
            params.keepSession = false;
            params.showAppBar = true;
            params.mentionConfig = AgentMentionConfig::chatDefault();
            if (!query.trimmed().isEmpty()) {
                params.initialMessage = query;
                params.autoSendInitialMessage = true;
            }
            windows->openInDetailView(
                new AgentChatApp(params, registry), tx(l10n::navPageAssistant));
        }}));
    // The sync state the top bar's indicator reads and the provider syncs report to.
    registerSyncLoadingServices(registry);
    // One window manager per main window; registering it binds Ctrl+W once a frame is there.
    registerWindowManagerServices(registry);
    // The intervals.icu connection, which the wizard's card and the integration page share.
    registerIntervalsServices(registry);
    // The Garmin export import, whose state outlives its dialog.
    registerGarminHistoryImport(registry, [&registry](const GarminImportNotice &notice) {
        if (auto toaster = registry.tryFind<VelmoraToaster>())
            toaster->show(notice.title, notice.message, notice.type);
    });
    // The Polar export import, likewise.
    registerPolarHistoryImport(registry, [&registry](const ImportNotice &notice) {
        if (auto toaster = registry.tryFind<VelmoraToaster>())
            toaster->show(notice.title, notice.message, notice.type);
    });
    // The integrations page and one page controller per integration.
    registerIntegrationViews(registry);
    // Sync progress, deep links and the OAuth coordinator, then the sync function last.
    registerIntegrationServices(registry, integrationWindowHooks(registry));
}

void initializeDependencies()
{
    initializeDependencies(ServiceRegistry::instance());
}

} // namespace velmora
