/*
 * Computes axis ticks, converts between values and pixels, and thins series for drawing. Both
 * scale functions start from a round step and climb to larger ones while there are too many ticks.
 * The mapping and the thinning are independent of them and share no state.
 */
#include "kit/ui_kit/chart_painter/chart_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace velmora::chart {

// For raw 0.03 the power is 0.01, and the candidates 0.01, 0.02 and 0.025 are too small, so the
// result is 0.05.
double niceStep(double raw)
{
    // The negated comparison also catches not-a-number.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        const double step = m * power;
        // A raw step a rounding error above a round one is that round one.
        if (step >= raw * (1 - 1e-12))
            return step;
    }
    return 10 * power;
}

namespace {

// The nudge exceeds niceStep's tolerance, so a round step moves on to the next one: 2 becomes 2.5.
double nextStep(double step)
{
    return niceStep(step * (1 + 1e-9));
}

// Counts both ends: 0 to 10 by 2.5 gives 5. Rounding absorbs division error.
std::size_t countBetween(double lo, double hi, double step)
{
    return std::size_t(std::llround((hi - lo) / step)) + 1;
}

} // namespace

AxisScale niceScale(double lo, double hi, int maxTicks)
{
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0;
        hi = 1;
    }
    if (hi < lo)
        std::swap(lo, hi);
    if (hi - lo < 1e-12) {
        // A single value still gets a visible range: 100 becomes 95 to 105, and 0 becomes -0.5 to
        // 0.5.
        const double pad = std::max(std::abs(lo) * 0.05, 0.5);
        lo -= pad;
        hi += pad;
    }
    maxTicks = std::max(maxTicks, 2);
    double step = niceStep((hi - lo) / double(maxTicks - 1));
    AxisScale scale;
    for (int guard = 0; guard < 64; ++guard) {
        // For 1 to 9 with 5 ticks, step 2 widens to 0 to 10 and needs 6 ticks, so step 2.5 is
        // taken, with 5. The 1e-9 stops a bound just off a multiple from adding a step.
        scale.min = std::floor(lo / step + 1e-9) * step;
        scale.max = std::ceil(hi / step - 1e-9) * step;
        if (countBetween(scale.min, scale.max, step) <= std::size_t(maxTicks))
            break;
        step = nextStep(step);
    }
    scale.step = step;
    const std::size_t count = countBetween(scale.min, scale.max, step);
    for (std::size_t i = 0; i < count; ++i) {
        const double v = scale.min + double(i) * step;
        // Snaps rounding residue around zero to a plain 0.
        scale.ticks.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    }
    return scale;
}

AxisScale fixedScale(double lo, double hi, int maxTicks)
{
    if (hi < lo)
        std::swap(lo, hi);
    AxisScale scale;
    scale.min = lo;
    scale.max = hi;
    // An empty range gets one tick at its value and keeps the default step.
    if (!(hi > lo)) {
        scale.ticks = {lo};
        return scale;
    }
    maxTicks = std::max(maxTicks, 2);
    // The ends need not be ticks: a step of a maxTicks-th of the range may still fit.
    double step = niceStep((hi - lo) / double(maxTicks));
    // For 0 to 10 with 5 ticks, step 2 gives 6, so 2.5 is used.
    while (ticksWithin(lo, hi, step).size() > std::size_t(maxTicks))
        step = nextStep(step);
    scale.step = step;
    scale.ticks = ticksWithin(lo, hi, step);
    return scale;
}

std::vector<double> ticksWithin(
    double lo, double hi, double step, double anchor, std::size_t maxCount)
{
    std::vector<double> out;
    if (!(step > 0) || !std::isfinite(lo) || !std::isfinite(hi) || hi < lo)
        return out;
    const double tolerance = step * 1e-6;
    // The first multiple at or above lo, counted from the anchor and possibly below it: lo -30
    // with step 20 and anchor 0 starts at -20.
    const double first = anchor + std::ceil((lo - anchor - tolerance) / step) * step;
    for (std::size_t i = 0; out.size() < maxCount; ++i) {
        const double v = first + double(i) * step;
        if (v > hi + tolerance)
            break;
        out.push_back(std::abs(v) < tolerance ? 0.0 : v);
    }
    return out;
}

double ChartMapping::xToPx(double x) const
{
    const double span = xMax - xMin;
    return plot.left() + (span != 0 ? (x - xMin) / span : 0.0) * plot.width();
}

double ChartMapping::yToPx(double y) const
{
    const double span = yMax - yMin;
    const double f = span != 0 ? (y - yMin) / span : 0.0;
    // Pixel y grows downwards, so the normal direction measures from the bottom.
    return yInverted ? plot.top() + f * plot.height() : plot.bottom() - f * plot.height();
}

double ChartMapping::pxToX(double px) const
{
    // Also keeps clamp's bounds in order and avoids dividing by zero.
    if (!(plot.width() > 0))
        return xMin;
    const double f = (std::clamp(px, plot.left(), plot.right()) - plot.left()) / plot.width();
    return xMin + f * (xMax - xMin);
}

double ChartMapping::pxToY(double py) const
{
    if (!(plot.height() > 0))
        return yMin;
    const double clamped = std::clamp(py, plot.top(), plot.bottom());
    const double f = yInverted ? (clamped - plot.top()) / plot.height()
                               : (plot.bottom() - clamped) / plot.height();
    return yMin + f * (yMax - yMin);
}

std::vector<Polyline> decimateToColumns(std::span<const double> x, std::span<const double> y,
    double xMin, double xMax, int columns, std::size_t maxPieces)
{
    std::vector<Polyline> out;
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0 || !(xMax > xMin) || columns < 1)
        return out;
    // One point beyond each end of the range, so the line reaches the plot's edges.
    std::size_t lo = std::size_t(std::lower_bound(x.begin(), x.begin() + n, xMin) - x.begin());
    std::size_t hi = std::size_t(std::upper_bound(x.begin(), x.begin() + n, xMax) - x.begin());
    lo = lo > 0 ? lo - 1 : 0;
    hi = std::min(n, hi + 1);
    auto finite = [&](std::size_t i) { return std::isfinite(y[i]) && std::isfinite(x[i]); };

    std::size_t runs = 0;
    for (std::size_t i = lo; i < hi; ++i)
        if (finite(i) && (i == lo || !finite(i - 1)))
            ++runs;
    const bool bridge = runs > maxPieces;

    const double scale = double(columns) / (xMax - xMin);
    // Points in range fall in 0 to columns - 1, those outside in -1 or columns, so neighbours
    // never merge with an edge column. For 0 to 10 in 5 columns, x = 10 goes to 4 and x = 12 to 5.
    auto columnOf = [&](double xv) {
        double c = std::floor((xv - xMin) * scale);
        if (xv <= xMax)
            c = std::min(c, double(columns - 1));
        if (xv >= xMin)
            c = std::max(c, 0.0);
        return std::clamp(c, -1.0, double(columns));
    };

    Polyline current;
    bool open = false;
    double column = 0;
    std::size_t first = 0, low = 0, high = 0, last = 0;
    auto flush = [&] {
        if (!open)
            return;
        // Sorting the indices restores series order and unique drops repeats: a rising column
        // yields just two points.
        std::array<std::size_t, 4> picks {first, low, high, last};
        std::sort(picks.begin(), picks.end());
        const auto end = std::unique(picks.begin(), picks.end());
        for (auto it = picks.begin(); it != end; ++it)
            current.emplace_back(x[*it], y[*it]);
        open = false;
    };
    auto endRun = [&] {
        flush();
        if (!current.empty())
            out.push_back(std::move(current));
        current.clear();
    };
    for (std::size_t i = lo; i < hi; ++i) {
        if (!finite(i)) {
            if (!bridge)
                endRun();
            // When bridging, the gap is skipped and the current line stays open.
            continue;
        }
        const double c = columnOf(x[i]);
        if (!open || c != column) {
            flush();
            open = true;
            column = c;
            first = low = high = last = i;
            continue;
        }
        last = i;
        if (y[i] < y[low])
            low = i;
        if (y[i] > y[high])
            high = i;
    }
    // Emits the last column and run, which no later sample closes.
    endRun();
    return out;
}

} // namespace velmora::chart
