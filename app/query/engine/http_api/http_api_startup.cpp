/*
 * Keeps at most one server in a mutex-guarded slot and turns settings and registered stores into
 * what that server needs. Starting fills the slot if it is empty and runs the server in it;
 * restarting empties the slot first, so a new server is built from the new settings. Stopping
 * leaves the server in the slot. Starts and stops made here are published on the running stream.
 */
#include "query/engine/http_api/http_api_startup.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "query/engine/http_api/http_api_planning_stores.h"
#include "query/engine/http_api/http_api_running_stream.h"
#include "query/engine/metric_query_services.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/settings_model.h"
#include "stores/settings/settings_notifier.h"

#include <QCoreApplication>

#include <algorithm>
#include <mutex>
#include <utility>

namespace velmora {

namespace {

std::mutex &slotMutex()
{
    static std::mutex m;
    return m;
}

// One server per process; the first start fixes its port.
std::shared_ptr<HttpApiServer> &serverSlot()
{
    static std::shared_ptr<HttpApiServer> server;
    return server;
}

} // namespace

// Rows (a, Run), (b, Run), (a, Bike), (a, Run) give a: [Bike, Run] and b: [Run]. A failed select
// passes its error on; no rows give an empty map.
Result<ValueMap> usersSportTypesByIntegration(DatabaseExecutor &database)
{
    auto rows
        = database.select(QStringLiteral("SELECT integration, type FROM training_sessions WHERE "
                                         "type IS NOT NULL AND integration IS NOT NULL"));
    if (!rows)
        return rows.error();
    QStringList order;
    QHash<QString, QStringList> types;
    for (const ValueMap &row : rows.value()) {
        const QString integration = row["integration"].toDisplayString();
        const QString type = row["type"].toDisplayString();
        // This check must come before types[integration] below, which creates the entry and would
        // make each integration look already seen.
        if (!types.contains(integration))
            order << integration;
        if (!types[integration].contains(type))
            types[integration] << type;
    }
    ValueMap out;
    for (const QString &integration : order) {
        QStringList names = types.value(integration);
        std::sort(names.begin(), names.end()); // by code unit: capitals first
        out.insert(integration, Value(names));
    }
    return out;
}

HttpApiServices httpApiServicesFromRegistry(ServiceRegistry &registry)
{
    HttpApiServices services;
    services.readers = metricQueryReadersFromRegistry(registry);
    if (const auto database = registry.tryFind<VelmoraDatabase>()) {
        // The services get a bare pointer here, while the sportTypes function carries its own copy
        // of the handle.
        services.database = database.get();
        services.sportTypes = [database] { return usersSportTypesByIntegration(*database); };
    }
    if (const auto planning = registry.tryFind<HttpApiPlanningStores>()) {
        services.templates = planning->templates;
        services.saveTemplate = planning->saveTemplate;
        services.plannedSessions = planning->plannedSessions;
        services.savePlannedSession = planning->savePlannedSession;
    }
    return services;
}

VoidResult startHttpApiServerFromSettings(
    const HttpServerSettings &settings, HttpApiServices services)
{
    // Disabled counts as success, and a server already running is left alone; only the restart
    // path stops it first.
    if (!settings.enabled) {
        getLogger("http_api").info(QStringLiteral("HTTP API server is disabled in settings"));
        return {};
    }
    // A sign-in was asked for: without a password to check it the API stays off rather than
    // open, whether secure storage could not give the password or never took it.
    if (settings.username && !settings.password) {
        const QString message = (settings.passwordUnreadable
                ? QStringLiteral("HTTP API server not started: the password of user \"%1\" "
                                 "cannot be read from secure storage")
                : QStringLiteral("HTTP API server not started: no password of user \"%1\" is "
                                 "stored in secure storage"))
                                    .arg(*settings.username);
        getLogger("http_api").error(message);
        return Failure(message, FailureKind::passwordUnreadable);
    }
    // Authentication only when both are set; an empty text counts as set.
    std::optional<BasicAuthConfig> auth;
    if (settings.username && settings.password)
        auth = BasicAuthConfig {*settings.username, *settings.password};
    // Held until the server listens or has failed, so two simultaneous starts cannot both build or
    // bind one.
    std::lock_guard lock(slotMutex());
    auto &server = serverSlot();
    // A server already in the slot keeps its first services, credentials and port; the ones passed
    // in now are then ignored.
    if (!server)
        server = std::make_shared<HttpApiServer>(std::move(services), auth, int(settings.port));
    if (server->isRunning())
        return {};
    // Reached only when the server was not running, so a repeated start publishes no second true.
    VoidResult started = server->start();
    if (started.isSuccess())
        httpApiServerRunningStream()->publish(true);
    return started;
}

VoidResult restartHttpApiServerFromSettings(
    const HttpServerSettings &settings, HttpApiServices services)
{
    std::shared_ptr<HttpApiServer> previous;
    {
        std::lock_guard lock(slotMutex());
        // Emptying the slot makes the start below build a new server; the old one would keep its
        // port and credentials.
        previous = std::exchange(serverSlot(), nullptr);
    }
    if (previous && previous->isRunning()) {
        // The old server must release its port before the new one binds, as both may use the same
        // number. The lock is already free, so status queries do not wait for its threads.
        previous->stop();
        httpApiServerRunningStream()->publish(false);
    }
    return startHttpApiServerFromSettings(settings, std::move(services));
}

VoidResult startHttpApiServerFromRegistry(ServiceRegistry &registry)
{
    const auto holder = registry.tryFind<SettingsNotifier>();
    if (!holder)
        return Failure(QStringLiteral("The settings are not loaded"));
    VoidResult started = startHttpApiServerFromSettings(
        holder->settings().httpServer, httpApiServicesFromRegistry(registry));
    // Success alone is not enough: disabled settings also return it, with nothing to stop at quit.
    if (started.isSuccess() && isHttpApiServerRunning()) {
        if (auto *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { stopHttpApiServer(); });
    }
    return started;
}

bool isHttpApiServerRunning()
{
    std::lock_guard lock(slotMutex());
    return serverSlot() && serverSlot()->isRunning();
}

int httpApiServerPort()
{
    std::lock_guard lock(slotMutex());
    // One lock covers the check and the read, so a restart cannot empty the slot in between. For a
    // configured port of 0 this gives the port chosen at binding, which start() stores.
    return serverSlot() && serverSlot()->isRunning() ? serverSlot()->port() : 0;
}

void stopHttpApiServer()
{
    std::shared_ptr<HttpApiServer> server;
    {
        std::lock_guard lock(slotMutex());
        // The copied pointer keeps the server alive through stop() even if a restart empties the
        // slot meanwhile.
        server = serverSlot();
    }
    if (server && server->isRunning()) {
        server->stop();
        httpApiServerRunningStream()->publish(false);
    }
}

} // namespace velmora
