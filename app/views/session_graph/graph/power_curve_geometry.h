#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

namespace velmora {

/// The chart's fixed durations, 5 s to 1 h: the axis ticks.
inline constexpr std::array<int, 10> kPowerCurveDurations
    = {5, 15, 30, 60, 120, 300, 600, 1200, 1800, 3600};

/// "5s", "2m", "1h".
QString powerDurationLabel(int seconds);
/// The fixed duration of the chart (5 s to 1 h) nearest to a number of seconds.
int closestPowerDuration(double value);
/// The axis label for a proposed value: the fixed duration's text when within 25 %, else empty.
QString powerAxisLabel(double value);

/// Watts per kilogram only with a positive weight; the unit says what the value is.
struct PowerValue
{
    double value;
    QString unit;
};
PowerValue powerValue(double watts, bool perKg, double weightKg);
/// Decimals of the value axis: one for W/kg, none for watts.
int powerValueDecimals(bool perKg, double weightKg);

/// Where the power curve chart draws on a widget of a size: the plot inside its margins (room
/// for the value labels on the left, the duration labels, the axis title and the legend below)
/// and the value at its top edge.
struct PowerCurvePlot
{
    QRectF area;
    /// The highest value shown plus 10 %, never below 1.1, so a flat curve keeps off the top.
    double maxValue = 1.1;

    /// A logarithmic duration axis from 5 s at the left edge to 1 h at the right; durations
    /// outside it sit on the nearer edge.
    double x(double seconds) const;
    /// Zero at the bottom edge, maxValue at the top.
    double y(double value) const;
    /// The five value grid lines, from zero to maxValue in quarters.
    std::array<double, 5> valueTicks() const;
};
PowerCurvePlot powerCurvePlot(QSizeF size, double highestValue);

} // namespace velmora
