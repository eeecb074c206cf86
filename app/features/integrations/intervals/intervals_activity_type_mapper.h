#pragma once

#include <QString>

#include <optional>

namespace velmora {

/// The program's sport key of an intervals.icu activity type: "workout" for none or an empty
/// text, the sport of a known key (compared lower-cased and trimmed), else the type lower-cased
/// as it came.
QString mapIntervalsActivityType(const std::optional<QString> &type);

} // namespace velmora
