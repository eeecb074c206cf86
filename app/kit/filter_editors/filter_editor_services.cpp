/*
 * Gathers what the filter editors need from the registry into one struct; the value lookup is set
 * on its own, while the saved-filter services are given up together when finding one throws.
 */
#include "kit/filter_editors/filter_editor_services.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/saved_filters/abstract_velmora_filter_repository.h"
#include "features/saved_filters/filter_use_cases.h"
#include "query/engine/metric_value_suggestions_provider.h"

#include <exception>

namespace velmora {

FilterEditorServices FilterEditorServices::fromRegistry(ServiceRegistry &registry)
{
    // metricsSource is not set here and stays null, which stands for the application's provider.
    FilterEditorServices services;
    if (auto provider = registry.tryFind<MetricValueSuggestionsProvider>()) {
        services.valueSuggestions
            = [provider](const QString &variable) { return provider->getDistinctValues(variable); };
    }
    try {
        services.filterRepository = registry.tryFind<AbstractVelmoraFilterRepository>();
        services.saveFilterUseCase = registry.tryFind<SaveFilterUseCase>();
        services.deleteFilterUseCase = registry.tryFind<DeleteFilterUseCase>();
    } catch (const std::exception &e) {
        // No settings directory: the editors work, their saved-filter dialogs report it.
        getLogger("filters").warning(
            QStringLiteral("Saved filters unavailable"), QString::fromUtf8(e.what()));
        // The throw may come after one or two members were filled, so all three are emptied; the
        // value lookup set above stays usable.
        services.filterRepository.reset();
        services.saveFilterUseCase.reset();
        services.deleteFilterUseCase.reset();
    }
    return services;
}

} // namespace velmora
