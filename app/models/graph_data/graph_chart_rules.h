#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"
#include "models/graph_data/graph_configuration.h"
#include "models/widget_models/velmora_variable.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

// The rules the chart draws by, as pure functions: axis labels, colours, names, tag markers,
// trend lines and the shape of smooth lines.

/// The date pattern attached to a date-time axis; none for month, week and category.
std::optional<QString> getGraphAxisDateFormat(
    XAxisType type, const std::optional<QString> &userFormat);
/// Date-times, epoch milliseconds and finite reals; none otherwise.
std::optional<DateTime> coerceToDateTime(const Value &value);
QString formatGraphXAxisValue(const Value &value, XAxisType type, const QString &fallback,
    const std::optional<QString> &userFormat);
QString formatWeekLabel(const DateTime &date); // "W" and the ISO week
QString formatMonthLabel(const DateTime &date); // "M" and the month
/// The x range of month and week axes over the queried range; automatic (none) with the overlay.
std::pair<std::optional<DateTime>, std::optional<DateTime>> dateAxisRange(XAxisType type,
    const std::optional<DateTime> &start, const std::optional<DateTime> &end, bool overlay);

/// The y value of a row: a finite number under the key, else none (an empty point).
std::optional<double> seriesYValue(const ValueMap &row, const QString &valueKey);

/// The variable's own colour when it overrides the theme, else the theme's metric colour.
uint32_t resolvedSeriesColor(const VelmoraVariable &variable,
    const std::function<std::optional<uint32_t>(const QString &)> &themeColor);
/// The colour of a point under the variable's limits: the last matching limit in ascending value
/// order; a value equal to a limit matches none.
uint32_t getPointColor(
    const VelmoraVariable &variable, std::optional<double> value, uint32_t fallback);
QString seriesName(const VelmoraVariable &variable);
QString averageSeriesName(const VelmoraVariable &variable);
/// "<low> <-> <high>" of a two-child range; the lowest position is the high value.
QString rangeSeriesName(const VelmoraVariable &variable);
/// The children of a composite in position order.
std::vector<VelmoraVariable> childrenByPosition(const VelmoraVariable &variable);

/// Tags on the rows whose x matches, first colour of a name kept.
std::vector<std::pair<QString, uint32_t>> tagsForXValue(
    const std::vector<ValueMap> &rows, const GraphConfiguration &configuration, const Value &x);
/// Height of the n-th tag marker (1-based) of one date above the lowest value.
double tagMarkerY(double lowestValue, int n);

/// Points split where values are missing: each run becomes its own segment.
std::vector<std::vector<QPointF>> splitAtGaps(const std::vector<std::optional<QPointF>> &points);
/// Least-squares line through the points; none with fewer than two distinct x.
std::optional<std::pair<QPointF, QPointF>> linearTrend(const std::vector<QPointF> &points);
/// Mean of each point and the one before it.
std::vector<QPointF> movingAverage(const std::vector<QPointF> &points, int period = 2);
/// A monotone cubic through the points (no overshoot between data), sampled for drawing.
std::vector<QPointF> monotoneSpline(const std::vector<QPointF> &points, int stepsPerSegment = 8);

/// The values of stacked children per bucket, bottom first; as shares of 100 when percent.
std::vector<std::vector<double>> stackedTops(
    const std::vector<std::vector<std::optional<double>>> &values, bool percent);

/// The metric behind a series name, to format its values: a variable's own name, its
/// "<metric>.<calculation>" or "<name>.average"; else the name less a calculation suffix.
QString metricForSeriesName(
    const QString &seriesName, const std::vector<VelmoraVariable> &variables);
/// A trackball value row's value: "N/A" when absent, else formatted for the series' metric.
QString trackballValueText(const QString &seriesName, std::optional<double> value,
    const std::vector<VelmoraVariable> &variables);
/// A y-axis label: the value formatted for the axis's metric (its unit), or the chart's own text
/// when there is no metric or the formatter has nothing better than two decimals. A distance
/// reads in the unit of the axis's largest value (axisScale), so a km axis starts at "0 km".
QString formatYAxisLabel(double value, const std::optional<QString> &metric,
    const QString &chartText, std::optional<double> axisScale = std::nullopt);

/// Whether the metric's values read as a clock duration (zone times, durations in seconds).
bool formatsAsDuration(const QString &metric);
/// A value axis over seconds in whole clock steps (1, 5, 10, 15 or 30 s or min, 1, 2, 3, 6 or
/// 12 h, days), about `ticks` of them, so its labels read 05:00:00 rather than 05:33:20.
struct DurationAxis
{
    double min = 0;
    double max = 0;
    int tickCount = 2;
};
DurationAxis durationAxis(double lo, double hi, int ticks);

/// The trackball header: category text, or the formatted date.
QString trackballHeader(const Value &x, const GraphConfiguration &configuration,
    const std::optional<QString> &userFormat);

} // namespace velmora
