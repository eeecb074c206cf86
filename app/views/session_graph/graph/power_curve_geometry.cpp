/*
 * Holds the arithmetic of the power curve chart: duration labels, the choice between watts and
 * W/kg, and the mapping to pixels. powerCurvePlot() sets the area and the top value, from which
 * x(), y() and valueTicks() then work. Nothing is remembered between calls.
 */
#include "views/session_graph/graph/power_curve_geometry.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kShortestSeconds = 5;
constexpr double kLongestSeconds = 3600;

} // namespace

QString powerDurationLabel(int s)
{
    if (s < 60)
        return QString::number(s) + QLatin1Char('s');
    if (s >= 3600)
        return QString::number(s / 3600) + QLatin1Char('h');
    // Integer division drops the rest, so 90 gives "1m"; the fixed durations divide evenly.
    return QString::number(s / 60) + QLatin1Char('m');
}

int closestPowerDuration(double value)
{
    int best = kPowerCurveDurations.front();
    for (int d : kPowerCurveDurations) {
        // The strict comparison keeps the shorter duration on a tie: 45 lies 15 from both 30 and
        // 60 and gives 30.
        if (std::abs(d - value) < std::abs(best - value))
            best = d;
    }
    return best;
}

QString powerAxisLabel(double value)
{
    // Written as a negation so that NaN is turned away as well as zero, by which the next step
    // would divide.
    if (!(value > 0))
        return {};
    const int d = closestPowerDuration(value);
    // The distance is measured against the value: 20 is 5 from 15, exactly 25 %, and gives "15s",
    // while 22 is 7 away, about 32 %, and gives nothing.
    return std::abs(d - value) / value > 0.25 ? QString() : powerDurationLabel(d);
}

PowerValue powerValue(double watts, bool perKg, double weightKg)
{
    if (perKg && weightKg > 0)
        return {watts / weightKg, QStringLiteral("W/kg")};
    return {watts, QStringLiteral("W")};
}

int powerValueDecimals(bool perKg, double weightKg)
{
    return perKg && weightKg > 0 ? 1 : 0;
}

double PowerCurvePlot::x(double seconds) const
{
    const double lo = std::log10(kShortestSeconds), hi = std::log10(kLongestSeconds);
    // Clamping also keeps zero and negative durations away from the logarithm. 60 s lands at about
    // 38 % of the width.
    const double at = std::log10(std::clamp(seconds, kShortestSeconds, kLongestSeconds));
    return area.left() + (at - lo) / (hi - lo) * area.width();
}

double PowerCurvePlot::y(double value) const
{
    return area.bottom() - value / maxValue * area.height();
}

std::array<double, 5> PowerCurvePlot::valueTicks() const
{
    std::array<double, 5> ticks {};
    for (int i = 0; i < 5; ++i)
        ticks[size_t(i)] = maxValue * i / 4;
    return ticks;
}

PowerCurvePlot powerCurvePlot(QSizeF size, double highestValue)
{
    PowerCurvePlot plot;
    plot.area = QRectF(56, 12, size.width() - 72, size.height() - 12 - 64);
    // A highest value of 300 gives 330. The floor of 1 keeps y() from dividing by zero when all
    // values are 0.
    plot.maxValue = std::max(1.0, highestValue) * 1.1;
    return plot;
}

} // namespace velmora
