// The metric graph: chart, legend and trackball over the graph data.
#pragma once

#include "core/foundation/types/date_time.h"
#include "models/graph_data/graph_configuration.h"

#include <QColor>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace velmora {

// The metric graph's axes as pure functions of its drawn series: the chart widget lays them
// out and draws them.

/// One drawn series of the graph, as the trackball, the legend and tests read it.
struct GraphPlotSeries
{
    enum class Kind {
        line,
        spline,
        area,
        column,
        scatter,
        rangeArea,
        stackedColumn,
        stackedArea,
        average,
        trend,
        tag
    };
    Kind kind = Kind::line;
    QString name;
    QColor color;
    std::vector<double> xs; // epoch ms on date-time axes, the index on category axes
    std::vector<std::optional<double>> ys; // drawn tops (stacked: the stacked top)
    std::vector<std::optional<double>> values; // the values shown (stacked: the child's own)
    std::vector<std::optional<double>> lows; // range and stacked: the bottom
    std::vector<QColor> pointColors; // per point, from the limits
    bool rightAxis = false;
    bool topAxis = false;
    bool inTrackball = true;
};

/// The smallest distance between neighbouring buckets; `single` with fewer than two.
double graphBucketStep(const std::vector<double> &buckets, double single);
/// One bucket's length on the axis (milliseconds on a time axis, 1 on categories): what a lone
/// bucket's column is as wide as.
double graphAxisBucketLength(XAxisType type);
/// The x axis range of the drawn series: the data's extent padded (by half a day with one
/// date, by 0.6 of a bucket beside columns or on categories), or the whole months and weeks of
/// the queried range on those axes.
std::pair<double, double> graphXRange(const std::vector<GraphPlotSeries> &plot,
    const std::vector<double> &buckets, bool hasColumns, const GraphConfiguration &configuration,
    const std::optional<DateTime> &start, const std::optional<DateTime> &end);
/// The data's value extent per y axis (left, right); {0, 1} for an axis without values.
struct GraphValueExtent
{
    double min = 0;
    double max = 1;
};
std::pair<GraphValueExtent, GraphValueExtent> graphValueExtents(
    const std::vector<GraphPlotSeries> &plot);
/// A value axis' drawn range and its number of even ticks.
struct GraphValueAxis
{
    double min = 0;
    double max = 1;
    int ticks = 5;
};
/// The value axis over the data's extent: from zero when asked (and the data is not below
/// it), 8 % of room above the largest value, widened to round steps over about `ticks` ticks.
GraphValueAxis graphValueAxis(double lo, double hi, bool fromZero, int ticks = 5);

/// The x labels of a date-time axis at the buckets inside [x0, x1], thinned to about eight
/// (twelve when turned); repeated texts are kept apart by zero-width spaces.
std::vector<std::pair<QString, double>> graphXAxisLabels(const std::vector<double> &buckets,
    XAxisType type, const std::optional<QString> &userFormat, bool rotated, double x0, double x1);
/// The y labels at `ticks` even steps over [min, max] in the metric's unit; repeated texts are
/// kept apart by zero-width spaces.
std::vector<std::pair<QString, double>> graphYAxisLabels(
    double min, double max, int ticks, const std::optional<QString> &metric);

} // namespace velmora
