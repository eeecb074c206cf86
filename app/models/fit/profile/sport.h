#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

/// The name the profile's sport type gives a FIT sport number ("running" for 1, "cycling" for
/// 2, "fitness_equipment" for 4); none for a number the profile does not list.
std::optional<QString> fitSportName(int64_t number);

} // namespace velmora
