#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/value.h"
#include "features/integrations/garmin/history_file_parsing/garmin_file.h"
#include "models/fit/models/parsed_sleep.h"

#include <optional>
#include <vector>

namespace velmora {

/// The nights of a sleepData JSON file as Garmin sleep maps; nothing when the file is empty,
/// gives no night or cannot be read or decoded. Never fails.
std::optional<std::vector<ValueMap>> parseGarminSleepData(
    const GarminFile &file, Logger &logger = getLogger("integrations"));

/// The night of a FIT sleep file as a Garmin sleep map; nothing when the file holds no night or
/// cannot be read. Never fails.
std::optional<ValueMap> parseSleepDataFromFit(
    const GarminFile &file, Logger &logger = getLogger("integrations"));

/// A parsed night as a Garmin sleep map: sample maps keyed by whole seconds from the start.
ValueMap convertParsedSleepToMap(const ParsedSleep &sleep);

/// The grade of a sleep score: 80 and above "EXCELLENT", 60 "GOOD", 40 "FAIR", below "POOR".
QString gradeSleepScore(int64_t score);

/// Samples keyed by the decimal text of their offset from `startMs` in whole seconds (halves away
/// from zero), in ascending order of the offset; a later sample of an equal offset wins.
template<typename T>
ValueMap offsetSampleMap(const std::map<DateTime, T> &samples, int64_t startMs);

} // namespace velmora
