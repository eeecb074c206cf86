#pragma once

#include "core/foundation/types/result.h"
#include "stores/samples/duckdb/activity/activity_samples_data.h"

#include <map>
#include <set>
#include <vector>

namespace velmora {

class DuckDBService;

/// The samples of the given local days of one source with one query; every requested day is
/// in the result (empty when it has none), days in between are not.
Result<std::map<DateTime, ActivitySamplesData>> getMultipleActivitySamplesFromDuckDB(
    DuckDBService &service, const std::vector<DateTime> &dates, const QString &sourceKey,
    const std::set<ActivitySampleColumn> &columns = {ActivitySampleColumn::hr,
        ActivitySampleColumn::met, ActivitySampleColumn::activityClass, ActivitySampleColumn::steps,
        ActivitySampleColumn::zoneIndex, ActivitySampleColumn::zoneDuration});

} // namespace velmora
