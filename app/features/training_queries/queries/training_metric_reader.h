#pragma once

#include "features/training_queries/queries/get_training_sessions_for_range_map.h"
#include "query/engine/metric_query_readers.h"

namespace velmora {

class ServiceRegistry;
class VelmoraDatabase;

/// The metric query engine's reader of the training domain: the range rows of the session
/// store for the request's period, variables and integrations.
MetricQueryReaders::RangeReader makeTrainingMetricReader(
    VelmoraDatabase &database, TrainingRangeServices services = {});
/// The same, looking the sample store and the athlete settings up in the registry at each read.
MetricQueryReaders::RangeReader makeTrainingMetricReader(
    VelmoraDatabase &database, ServiceRegistry &registry);

/// Sets the training reader of the engine's registered readers, looking the database up at
/// each read.
void registerTrainingQueryServices(ServiceRegistry &registry);

} // namespace velmora
