#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"

#include <QString>

#include <memory>

namespace velmora {

class DuckDBService;

/// Registers the day frame (one instance) and a lazily made IntegrationTypeConverter.
void registerSampleStoreServices(ServiceRegistry &registry);

/// Start-up of the sample store: creates a DuckDBService on `dataDirectory`, initialises it and
/// registers it only when it ended up initialised. A store that cannot be opened is reported
/// (kind "unopenable" when DuckDB refused the file, for example a write-ahead log it cannot
/// replay); its files are left untouched so that the latest backup can be offered.
Result<std::shared_ptr<DuckDBService>> initializeSampleStore(
    ServiceRegistry &registry, const QString &dataDirectory);
/// The opening half of initializeSampleStore, with its log lines; touches no registry, so
/// start-up runs it on a worker.
Result<std::shared_ptr<DuckDBService>> openSampleStore(const QString &dataDirectory);
/// The registering half: replaces any registered sample store.
void registerSampleStore(ServiceRegistry &registry, std::shared_ptr<DuckDBService> service);

} // namespace velmora
