#pragma once

namespace velmora {

class ServiceRegistry;

/// Registers the one TagController, the query engine's tag readers and the tag names of the
/// metric value suggestions, all over the registered database.
void registerTagServices(ServiceRegistry &registry);
/// Starts the registered controller's initialize() without waiting for it; a failure is
/// logged as "Error initializing tag controller".
void startTagController(ServiceRegistry &registry);

} // namespace velmora
