#pragma once

#include "query/engine/http_api/http_api_server.h"

namespace velmora {

class DatabaseExecutor;
class ServiceRegistry;
struct HttpServerSettings;

/// What the API reads through, taken from the registry; stores that are not registered
/// answer with empty lists.
HttpApiServices httpApiServicesFromRegistry(ServiceRegistry &registry);

/// Starts this process's one API server when the settings enable it. A call while it runs
/// changes nothing (the first port stays); a failure to listen is returned.
VoidResult startHttpApiServerFromSettings(
    const HttpServerSettings &settings, HttpApiServices services);
/// Stops the running server (if any) and starts one on the new settings: a new port or new
/// credentials take effect. Disabled settings leave it stopped. Blocks while the old server's
/// threads end, so it belongs on a worker.
VoidResult restartHttpApiServerFromSettings(
    const HttpServerSettings &settings, HttpApiServices services);
/// Start-up's step: the settings of the registered settings holder; stopped when the
/// application quits.
VoidResult startHttpApiServerFromRegistry(ServiceRegistry &registry);
bool isHttpApiServerRunning();
/// The port the running server listens on, 0 when none runs.
int httpApiServerPort();
void stopHttpApiServer();

/// Sorted distinct sport types of the stored sessions per integration.
Result<ValueMap> usersSportTypesByIntegration(DatabaseExecutor &database);

} // namespace velmora
