#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/sleep/data/repositories/sleep_save.h"

namespace velmora {

/// Stores one Oura sleep period (joined with its day's score): the oura_sleeps row, then the
/// heart-rate, HRV and movement series. A failed sample step puts the row back as it was.
VoidResult saveOuraSleepJson(SleepStores stores, const Value &night);
/// The row alone, as an upsert on the trimmed id.
VoidResult saveOuraSleepJsonToDb(SleepStores stores, const Value &night);

// Lenient coercions of the Oura saver (absent when the value does not fit).
std::optional<double> ouraToDouble(const Value &v);
std::optional<int64_t> ouraToInt(const Value &v);
std::optional<bool> ouraToBool(const Value &v);
/// A series value as the sample writer's comma-separated text.
std::optional<QString> convertOuraTimeSeries(const Value &v);

} // namespace velmora
