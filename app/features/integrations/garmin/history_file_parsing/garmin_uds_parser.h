#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/value.h"
#include "features/integrations/garmin/history_file_parsing/garmin_file.h"

#include <optional>
#include <vector>

namespace velmora {

/// The day summary maps of a Garmin daily summary (UDS) file, in file order, in the key
/// vocabulary of the Garmin daily activity saver; nothing when the file gives no day or cannot be
/// read or decoded. A day whose keys have the wrong JSON type is dropped alone. Never fails.
std::optional<std::vector<ValueMap>> parseGarminUdsJsonData(
    const GarminFile &file, Logger &logger = getLogger("integrations"));

/// One day object to its day summary map; nothing without a calendar date or on a type error.
std::optional<ValueMap> parseUdsRecord(
    const ValueMap &day, Logger &logger = getLogger("integrations"));

} // namespace velmora
