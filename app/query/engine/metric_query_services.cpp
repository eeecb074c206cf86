#include "query/engine/metric_query_services.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/stored_data_changes.h"
#include "core/foundation/registry/service_registry.h"
#include "query/engine/metric_value_suggestions_provider.h"
#include "query/engine/queryable_metrics_provider.h"

#include <QCoreApplication>

namespace velmora {

void registerMetricQueryServices(ServiceRegistry &registry)
{
    // Built on first use, so readers registered later in start-up are the ones it reads.
    registry.lazyPut<MetricValueSuggestionsProvider>([&registry] {
        // The tag store registers the tag names when it is part of the process.
        const auto tagNames
            = registry.tryFind<MetricValueSuggestionsProvider::TagNameSuggestions>();
        return std::make_shared<MetricValueSuggestionsProvider>(
            metricQueryReadersFromRegistry(registry),
            tagNames ? *tagNames : MetricValueSuggestionsProvider::TagNameSuggestions());
    });
}

void initializeQueryableMetricsInBackground()
{
    // Owned by the application's background work, so quitting waits for it before the stores
    // it reads close.
    BackgroundWork::instance().start([] { QueryableMetricsProvider::instance().initialize(); });
    // New data makes new metrics queryable (a first import into an empty store): the catalogue
    // loads again after each change the program made, on a worker.
    static bool following = false;
    if (!following && QCoreApplication::instance()) {
        following = true;
        QObject::connect(&StoredDataChanges::instance(), &StoredDataChanges::changed,
            QCoreApplication::instance(), [] {
                BackgroundWork::instance().start([] {
                    QueryableMetricsProvider &provider = QueryableMetricsProvider::instance();
                    if (provider.isInitialized())
                        provider.refresh();
                    else
                        provider.initialize();
                });
            });
    }
}

MetricQueryReaders metricQueryReadersFromRegistry(ServiceRegistry &registry)
{
    const auto readers = registry.tryFind<MetricQueryReaders>();
    return readers ? *readers : MetricQueryReaders {};
}

void registerMetricQueryReaders(ServiceRegistry &registry, MetricQueryReaders readers)
{
    registry.replace<MetricQueryReaders>(std::make_shared<MetricQueryReaders>(std::move(readers)));
}

} // namespace velmora
