#pragma once

#include <QString>

namespace velmora {

/// The text of a real number as the rest of the system writes it: the shortest text that reads
/// back to the same double, always marked as real ("70.0", "0.1", "1e+21", "1.5e-7", "NaN",
/// "Infinity"). Exponent form is used from 1e21 up and below 1e-6, like the language it mirrors.
QString doubleToString(double value);

/// Shortest round-trip digits without the forced ".0" (for JSON numbers that are integral reals
/// the ".0" is kept as well, so integer vs real survives a round trip).
QString doubleToJsonText(double value);

} // namespace velmora
