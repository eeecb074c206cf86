#pragma once

#include "core/foundation/types/result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velmora {

class AbstractVelmoraFilterRepository;
class DeleteFilterUseCase;
class QueryableMetricsSource;
class SaveFilterUseCase;
class ServiceRegistry;

/// The distinct known values of a metric variable; runs on a worker.
using ValueSuggestionsLookup = std::function<Result<QStringList>(const QString &variable)>;

/// What the filter editors reach outside themselves. Owners build it once from the registry;
/// tests hand in stand-ins.
struct FilterEditorServices
{
    /// Empty: no value suggestions.
    ValueSuggestionsLookup valueSuggestions;
    /// The metric picker's metrics; null: the application's provider.
    QueryableMetricsSource *metricsSource = nullptr;
    /// The saved filters; null when there is no store (the dialogs then report a failure).
    std::shared_ptr<AbstractVelmoraFilterRepository> filterRepository;
    std::shared_ptr<SaveFilterUseCase> saveFilterUseCase;
    std::shared_ptr<DeleteFilterUseCase> deleteFilterUseCase;

    /// The registry's suggestions provider and saved-filter services.
    static FilterEditorServices fromRegistry(ServiceRegistry &registry);
};

} // namespace velmora
