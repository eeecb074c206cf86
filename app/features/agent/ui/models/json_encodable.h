#pragma once

#include "core/foundation/types/value.h"

namespace velmora {

/// A copy of value that a JSON encoder takes: date-times become ISO-8601 texts, lists and maps
/// are converted element by element, everything else is kept.
Value makeJsonEncodable(const Value &value);
ValueMap makeJsonEncodable(const ValueMap &map);

/// False when the value holds a number JSON cannot carry (NaN or an infinity).
bool isJsonEncodable(const Value &value);

} // namespace velmora
