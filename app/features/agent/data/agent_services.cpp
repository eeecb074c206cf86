/*
 * Registers a lazily built chat history repository that finds its data folder through the same
 * registry.
 */
#include "features/agent/data/agent_services.h"

#include "core/foundation/registry/service_registry.h"
#include "features/agent/data/chat_history_repository.h"
#include "stores/settings/velmora_directories.h"

namespace velmora {

void registerAgentServices(ServiceRegistry &registry)
{
    // Both lambdas hold the registry by reference, so it must outlive the repository and its
    // queued work.
    registry.lazyPut<ChatHistoryRepository>([&registry] {
        return std::make_shared<ChatHistoryRepository>([&registry]() -> Result<QString> {
            auto directories = registry.tryFind<VelmoraDirectories>();
            if (!directories)
                return Result<QString>::failure(
                    QStringLiteral("No data directory"), FailureKind::unavailable);
            return directories->resolveAppDirectory();
        });
    });
}

} // namespace velmora
