#pragma once

#include <span>

namespace velmora {

// Statistics over lists of numbers. Only finite values count: NaN and both infinities are
// skipped, and a list without a finite value gives 0.

double getAverageForNumberList(std::span<const double> values);
double getMinForNumberList(std::span<const double> values);
double getMaxForNumberList(std::span<const double> values);
/// The smallest finite value that is not zero; negative values count.
double getMinNonZeroForNumberList(std::span<const double> values);

constexpr double metersPerSecondToKilometersPerHour(double metersPerSecond)
{
    return metersPerSecond * 3.6;
}

} // namespace velmora
