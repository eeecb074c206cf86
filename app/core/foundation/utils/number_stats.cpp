#include "core/foundation/utils/number_stats.h"

#include <cmath>
#include <optional>

namespace velmora {
namespace {

template<typename Keep>
double extreme(std::span<const double> values, Keep better, bool skipZero = false)
{
    std::optional<double> best;
    for (double v : values) {
        if (!std::isfinite(v) || (skipZero && v == 0.0))
            continue;
        if (!best || better(v, *best))
            best = v;
    }
    return best.value_or(0.0);
}

} // namespace

double getAverageForNumberList(std::span<const double> values)
{
    double sum = 0.0;
    int count = 0;
    for (double v : values) {
        if (std::isfinite(v)) {
            sum += v;
            ++count;
        }
    }
    return count == 0 ? 0.0 : sum / count;
}

double getMinForNumberList(std::span<const double> values)
{
    return extreme(values, [](double a, double b) { return a < b; });
}

double getMaxForNumberList(std::span<const double> values)
{
    return extreme(values, [](double a, double b) { return a > b; });
}

double getMinNonZeroForNumberList(std::span<const double> values)
{
    return extreme(
        values, [](double a, double b) { return a < b; }, true);
}

} // namespace velmora
