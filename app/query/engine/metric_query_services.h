#pragma once

#include "query/engine/metric_query_readers.h"

namespace velmora {

class ServiceRegistry;

/// Registers the metric catalogue provider and the value suggestions (built on first use).
void registerMetricQueryServices(ServiceRegistry &registry);
/// Loads the process-wide metric availability on the shared thread pool, so start-up never
/// waits on the probes.
void initializeQueryableMetricsInBackground();
/// The readers the query engine uses in this process; readers that were never registered read
/// nothing.
MetricQueryReaders metricQueryReadersFromRegistry(ServiceRegistry &registry);
/// Puts (or replaces) the readers the query engine reads through.
void registerMetricQueryReaders(ServiceRegistry &registry, MetricQueryReaders readers);

} // namespace velmora
