// What the composer, its mentions and the attachment pickers read, each call run on a worker.
#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "features/search/models/domain_search_results.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

struct AgentComposerServices
{
    /// Integration keys that hold data (cached for 30 s by its owner); unset without a database.
    std::function<Result<QStringList>()> integrations;
    /// The user's sport types (cached for 30 s by its owner); unset without a database.
    std::function<Result<QStringList>()> sportTypes;
    /// The domain search; unset without a database.
    std::function<Result<domain_search::SearchResultSet>(
        const domain_search::SearchOptions &, const std::optional<QString> &text)>
        search;
    /// Read on the interface thread at every rebuild; off when unset.
    std::function<bool()> allowAiToolCallsByDefault;

    static AgentComposerServices fromRegistry(ServiceRegistry &registry);
};

} // namespace velmora
