// Sleep: the night model, its savers, downloads, lookups and metric rows.
#pragma once

namespace velmora {

class ServiceRegistry;

/// Sets the engine's sleep and Apple Health readers, looking the database up at each read.
void registerSleepQueryServices(ServiceRegistry &registry);

} // namespace velmora
