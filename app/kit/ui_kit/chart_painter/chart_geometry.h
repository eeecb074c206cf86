#pragma once

#include <QPointF>
#include <QRectF>

#include <span>
#include <vector>

// The maths of our own chart painter: round value ticks, the plot's value mapping and series
// thinned to the plot's pixel columns. Pure functions, tested without a window.
namespace velmora::chart {

/// A value axis: its drawn range and the ticks on it.
struct AxisScale
{
    double min = 0;
    double max = 1;
    double step = 1;
    std::vector<double> ticks;
};

/// The smallest round step (1, 2, 2.5 or 5 times a power of ten) at or above raw; 1 for a raw
/// step that is not a positive number.
double niceStep(double raw);

/// At most maxTicks ticks at a round step over lo..hi, the range widened to whole steps (the
/// ticks then start and end it). An empty or reversed range is widened around its value.
AxisScale niceScale(double lo, double hi, int maxTicks);

/// A fixed range with round ticks inside it: at most maxTicks multiples of a round step
/// between lo and hi; the range is kept as given.
AxisScale fixedScale(double lo, double hi, int maxTicks);

/// The multiples of step after anchor that lie in lo..hi (a tolerance of a millionth of a
/// step at both ends), at most maxCount of them.
std::vector<double> ticksWithin(
    double lo, double hi, double step, double anchor = 0, std::size_t maxCount = 10000);

/// Values to pixels and back over one plot rectangle. y grows upwards unless inverted.
struct ChartMapping
{
    QRectF plot;
    double xMin = 0;
    double xMax = 1;
    double yMin = 0;
    double yMax = 1;
    bool yInverted = false;

    double xToPx(double x) const;
    double yToPx(double y) const;
    /// The value under a pixel; the pixel is first held inside the plot.
    double pxToX(double px) const;
    double pxToY(double py) const;
    QPointF toPx(double x, double y) const { return {xToPx(x), yToPx(y)}; }
    bool isValid() const { return plot.width() > 0 && plot.height() > 0 && xMax > xMin; }
};

/// One unbroken run of a series, in data coordinates.
using Polyline = std::vector<QPointF>;

/// The points of a series (x ascending, y not-a-number where there is no value) that a plot of
/// the given pixel columns over xMin..xMax shows: in each column its first, lowest, highest and
/// last point in their order, so every extreme of every column is kept and the line stays
/// joined; one point each side of the range is kept so the line runs to the plot's edges. A
/// value that is not a number (or infinite) breaks the line. Above maxPieces runs, the gaps
/// are bridged instead (thousands of one-sample runs say less than the line).
std::vector<Polyline> decimateToColumns(std::span<const double> x, std::span<const double> y,
    double xMin, double xMax, int columns, std::size_t maxPieces = 400);

} // namespace velmora::chart
