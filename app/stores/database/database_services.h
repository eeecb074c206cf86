#pragma once

#include <memory>

namespace velmora {

class ServiceRegistry;
class VelmoraDatabase;

/// Registers the database object (building it opens nothing).
void registerDatabaseServices(ServiceRegistry &registry, std::shared_ptr<VelmoraDatabase> database);

} // namespace velmora
