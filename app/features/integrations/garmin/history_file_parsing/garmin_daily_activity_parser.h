#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/value.h"
#include "features/integrations/garmin/history_file_parsing/garmin_file.h"
#include "models/fit/models/parsed_daily_activity.h"

#include <optional>

namespace velmora {

/// The day of a FIT monitoring file as a Garmin daily map; nothing when the file holds no
/// monitoring record or cannot be read. Never fails.
std::optional<ValueMap> parseDailyActivityFromFit(
    const GarminFile &file, Logger &logger = getLogger("integrations"));

/// A parsed day as a Garmin daily map; sample offsets are whole seconds from local midnight.
ValueMap convertParsedDailyActivityToMap(const ParsedDailyActivity &activity);

} // namespace velmora
