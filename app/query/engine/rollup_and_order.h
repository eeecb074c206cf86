#pragma once

#include "models/widget_models/shared_enumerations.h"
#include "query/engine/metric_enums.h"
#include "query/engine/metric_query_readers.h"

namespace velmora {

/// Groups rows into time buckets and aggregates every numeric key per bucket; "date" becomes the
/// bucket start. Rows without a date are skipped; a bad date text fails.
Result<QueryRows> applyRollup(const QueryRows &rows, RollupType type, RollupTimeframe timeframe);
/// The bucket start of a local date-time.
DateTime rollupBucketStart(const DateTime &date, RollupTimeframe timeframe);
/// Sorts by one key; rows without it come last in both directions. Unlike value kinds order as
/// numbers, date-times, texts, booleans, then anything else.
void orderMapsBy(const QString &orderBy, OrderType direction, QueryRows &rows);

} // namespace velmora
