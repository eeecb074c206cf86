#pragma once

#include "models/widget_models/shared_enumerations.h"
#include "models/widget_models/velmora_filter.h"
#include "query/engine/metric_enums.h"
#include "query/engine/metric_query_readers.h"

#include <optional>
#include <vector>

namespace velmora {

/// A day row that combined several records of a domain holds their number under this key
/// ("training.combined_count"), and no id or start or end time of any one of them.
inline QString combinedCountKey(const QString &domain)
{
    return domain + QStringLiteral(".combined_count");
}

struct MetricQueryOptions
{
    std::vector<VelmoraFilter> filters;
    std::optional<int64_t> limit;
    std::optional<QString> orderBy;
    std::optional<OrderType> orderDirection; // descending when absent
    bool performDateCombining = true;
    std::optional<RollupTimeframe> rollupTimeframe;
    std::optional<RollupType> rollupType;
    /// Filled with the requested custom metrics that could not be computed. When a filter
    /// names one the query fails too, since no row could be judged.
    std::vector<MetricProblem> *problems = nullptr;
};

/// The one query over every data domain: reads, sample expansion, filters, tags, day merge,
/// rollup, order and limit. Plain synchronous code; call it off the interface thread.
Result<QueryRows> velmoraMetricQuery(const MetricQueryReaders &readers, QStringList variables,
    const DateTime &start, const DateTime &end, const MetricQueryOptions &options = {});

/// Each sample point of a row's "*_samples" lists as its own "activity" row, then the row
/// without its sample keys.
QueryRows expandSampleResponse(const QueryRows &rows);
/// Readiness rows, one per calendar day from the start's day while before the end.
QueryRows queryWellnessMetrics(const MetricQueryReaders &readers, const QStringList &variables,
    const DateTime &start, const DateTime &end);
/// Whether the activity read needs its sample columns for these variables.
bool activityQueryNeedsSamples(const QStringList &variables);

} // namespace velmora
