#pragma once

#include "models/widget_models/velmora_filter.h"
#include "query/engine/metric_query_readers.h"

#include <QDate>

#include <optional>
#include <vector>

namespace velmora {

/// Keeps the rows that pass every filter (filters AND, values of one filter OR).
QueryRows applyFiltersToMaps(const QueryRows &rows, const std::vector<VelmoraFilter> &filters);
/// Texts of the equality filters on "integration", first appearance first.
/// The lower-cased values of the first equal filter on the training type, for a reader to read
/// only those sessions; empty (read all) when there is none or a value is not plain ASCII text,
/// which the store's lower() would not fold as the filter does.
QStringList extractTrainingTypesFromFilters(const std::vector<VelmoraFilter> &filters);
QStringList extractIntegrationsFromFilters(const std::vector<VelmoraFilter> &filters);
/// The first text of the first equality filter on "type" or "training.type".
std::optional<QString> extractSportTypeFromFilters(const std::vector<VelmoraFilter> &filters);

/// The row's session id ("id", else a "<integration>.training.id" key).
std::optional<QString> extractSessionId(const ValueMap &row);
/// The row's calendar day, read from known date keys only.
std::optional<QDate> extractRowDay(const ValueMap &row);
/// Adds "tags" and "_tagObjects" to the rows that have tags of their session or day.
Result<QueryRows> enrichWithTags(QueryRows rows, const MetricQueryReaders &readers);

} // namespace velmora
