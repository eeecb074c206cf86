#pragma once

// The one door to nlohmann in the code base: include it only in .cpp files that need the
// library directly (it costs about 3 s of compile time per file).

#include "core/types/value.h"

#include <nlohmann/json.hpp>

namespace velmora {

Value fromOrderedJson(const nlohmann::ordered_json &json);
nlohmann::ordered_json toOrderedJson(const Value &value);

} // namespace velmora
