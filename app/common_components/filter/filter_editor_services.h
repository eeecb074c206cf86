#pragma once

#include "core/types/result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velmora {

class QueryableMetricsSource;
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

    /// The registry's suggestions provider.
    static FilterEditorServices fromRegistry(ServiceRegistry &registry);
};

} // namespace velmora
