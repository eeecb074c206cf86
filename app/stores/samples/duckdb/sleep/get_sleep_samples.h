#pragma once

#include "core/foundation/types/result.h"
#include "stores/samples/duckdb/sleep/sleep_samples_data.h"

#include <map>
#include <set>
#include <vector>

namespace velmora {

class DuckDBService;

/// The samples of several nights with one query; every requested night is in the result
/// (empty when it has no samples). Nights are keyed by source and id, so two sources' nights
/// with the same id stay apart.
Result<std::map<SleepKey, SleepSamplesData>> getMultipleSleepSamplesFromDuckDB(
    DuckDBService &service, const std::vector<SleepKey> &nights,
    const std::set<SleepSampleColumn> &columns = {SleepSampleColumn::hr, SleepSampleColumn::hrv,
        SleepSampleColumn::breathingRate, SleepSampleColumn::sleepPhase, SleepSampleColumn::spo2,
        SleepSampleColumn::stress, SleepSampleColumn::movement});

} // namespace velmora
