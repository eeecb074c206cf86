#pragma once

namespace velmora {

class ServiceRegistry;

/// The saved-filter store on the settings directory (under AbstractVelmoraFilterRepository),
/// its save and delete use cases holding that same store, and SyncFiltersUseCase, each built
/// on its first lookup. Without a settings directory the store's lookup fails.
void registerFilterServices(ServiceRegistry &registry);

} // namespace velmora
