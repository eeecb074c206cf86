#pragma once

#include "core/foundation/registry/service_registry.h"

namespace velmora {

/// Puts the daily-activity, stress, sensing and readiness readers into the query engine's
/// reader set, keeping the other domains' readers as they are.
void registerDailyMetricReaders(ServiceRegistry &registry);

} // namespace velmora
