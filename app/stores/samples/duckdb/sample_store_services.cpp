/*
 * Opens the DuckDB sample store and puts it, with its helper objects, into the service registry.
 * Opening and registering are separate steps so that the slow one needs no registry;
 * initializeSampleStore runs them in order and registers only after a success.
 */
#include "stores/samples/duckdb/sample_store_services.h"

#include "core/foundation/logger.h"
#include "stores/samples/data_frame.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/duckdb_util.h"

namespace velmora {

void registerSampleStoreServices(ServiceRegistry &registry)
{
    registry.put<DataFrame>(std::make_shared<DataFrame>());
    registry.lazyPut<IntegrationTypeConverter>(
        [] { return std::make_shared<IntegrationTypeConverter>(); });
}

Result<std::shared_ptr<DuckDBService>> openSampleStore(const QString &dataDirectory)
{
    Logger &log = getLogger("samples");
    auto service = std::make_shared<DuckDBService>(dataDirectory);
    VoidResult initialized = service->initialize();
    if (initialized.isFailure()) {
        log.error(QStringLiteral("❌ Error initializing DuckDB - service will not be registered"),
            initialized.error().message);
        if (initialized.error().is(FailureKind::unopenable))
            log.error(QStringLiteral("The sample store could not be opened; its files were kept. "
                                     "Restoring the latest backup can replace them."));
        return initialized.error();
    }
    // initialize() can succeed and still leave the service uninitialised. Turning that into a
    // failure of kind "state" lets callers take success to mean a store that is ready for queries.
    if (!service->isInitialized()) {
        log.warning(QStringLiteral("🦆 DuckDB not initialized (platform not supported) - "
                                   "skipping service registration"));
        return Failure(QStringLiteral("DuckDB not initialized"), FailureKind::state);
    }
    log.info(QStringLiteral("🦆 DuckDB initialized successfully - isInitialized: true"));
    return service;
}

void registerSampleStore(ServiceRegistry &registry, std::shared_ptr<DuckDBService> service)
{
    // Uses replace where the helpers use put, since a store may already be registered when another
    // is opened.
    registry.replace<DuckDBService>(std::move(service));
}

Result<std::shared_ptr<DuckDBService>> initializeSampleStore(
    ServiceRegistry &registry, const QString &dataDirectory)
{
    auto service = openSampleStore(dataDirectory);
    // After a failure the registry keeps whatever it held before, and the caller gets the failure
    // itself.
    if (service.isSuccess())
        registerSampleStore(registry, service.value());
    return service;
}

} // namespace velmora
