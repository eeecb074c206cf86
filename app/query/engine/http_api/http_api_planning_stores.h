#pragma once

#include "query/engine/metric_query_readers.h"

#include <functional>

namespace velmora {

/// The template and planned-session stores as the local HTTP API reads and writes them, as maps
/// (dates as date-time values). The planning area registers one; without it the API's lists are
/// empty and its saves fail.
struct HttpApiPlanningStores
{
    std::function<Result<QueryRows>()> templates;
    std::function<VoidResult(const ValueMap &)> saveTemplate;
    std::function<Result<QueryRows>()> plannedSessions;
    std::function<VoidResult(const ValueMap &)> savePlannedSession;
};

} // namespace velmora
