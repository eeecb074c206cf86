#pragma once

#include "http_api/http_api_server.h"

namespace velmora {

class DatabaseExecutor;
class ServiceRegistry;
struct HttpServerSettings;

/// What the API reads through, taken from the registry; stores that are not registered
/// answer with empty lists.
HttpApiServices httpApiServicesFromRegistry(ServiceRegistry &registry);

/// Starts this process's one API server when the settings enable it. A call while it runs
/// changes nothing (the first port stays); a failure to listen is returned.
VoidResult startHttpApiServerFromSettings(const HttpServerSettings &settings, HttpApiServices services);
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
