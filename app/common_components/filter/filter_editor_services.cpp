/*
 * Builds the filter editors' services from the registry: the suggestion lookup forwards to the
 * provider found there and stays empty without one, while metricsSource is left null.
 */
#include "common_components/filter/filter_editor_services.h"

#include "core/metric_query/metric_value_suggestions_provider.h"
#include "core/registry/service_registry.h"

namespace velmora {

FilterEditorServices FilterEditorServices::fromRegistry(ServiceRegistry &registry)
{
    FilterEditorServices services;
    if (auto provider = registry.tryFind<MetricValueSuggestionsProvider>()) {
        services.valueSuggestions = [provider](const QString &variable) {
            return provider->getDistinctValues(variable);
        };
    }
    return services;
}

} // namespace velmora
