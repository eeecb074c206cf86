/*
 * Registers factories, not objects: nothing here touches the settings directory until the store is
 * looked up. The save and delete factories look the store up in turn, so their first lookup can
 * build it and also fails when it cannot be built.
 */
#include "features/saved_filters/filter_services.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/saved_filters/file_velmora_filter_repository.h"
#include "features/saved_filters/filter_use_cases.h"
#include "stores/settings/velmora_directories.h"

#include <stdexcept>

namespace velmora {

void registerFilterServices(ServiceRegistry &registry)
{
    // The factories run later and hold the registry by reference, so it has to outlive them.
    registry.lazyPut<AbstractVelmoraFilterRepository>([&registry] {
        const QString directory = getVelmoraSettingsDirectory(registry);
        if (directory.isEmpty()) {
            // A store on "" would write below the file system's root.
            getLogger("filters").error(
                QStringLiteral("No settings directory: saved filters unavailable"));
            // A factory has no Result to answer with, so the exception is what stops the lookup.
            throw std::runtime_error("No settings directory for the saved filters");
        }
        return std::make_shared<FileVelmoraFilterRepository>(directory);
    });
    registry.lazyPut<SaveFilterUseCase>([&registry] {
        return std::make_shared<SaveFilterUseCase>(
            registry.find<AbstractVelmoraFilterRepository>());
    });
    registry.lazyPut<DeleteFilterUseCase>([&registry] {
        return std::make_shared<DeleteFilterUseCase>(
            registry.find<AbstractVelmoraFilterRepository>());
    });
    registry.lazyPut<SyncFiltersUseCase>([] { return std::make_shared<SyncFiltersUseCase>(); });
}

} // namespace velmora
