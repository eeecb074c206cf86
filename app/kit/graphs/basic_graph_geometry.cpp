/*
 * Computes the ranges, ticks and labels of a graph's axes from its plotted series. For x, the
 * data's ends are padded by a share of the bucket step unless a date range fixes them, and labels
 * are then thinned to fit. For y, the extents are gathered separately for the left and right axis,
 * rounded outwards to even steps and labelled tick by tick. The functions share no state; x
 * positions and bucket lengths are in milliseconds, except on a category axis, where a bucket is 1
 * wide.
 */
#include "kit/graphs/basic_graph_geometry.h"

#include "core/foundation/l10n/decimal_text.h"
#include "models/graph_data/graph_chart_rules.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace velmora {

// The smallest gap counts, so missing days do not widen the step: days 1, 2 and 5 give one day.
// Buckets must be in ascending order, or a gap turns negative.
double graphBucketStep(const std::vector<double> &buckets, double single)
{
    if (buckets.size() < 2)
        return single;
    double step = buckets[1] - buckets[0];
    for (size_t i = 2; i < buckets.size(); ++i)
        step = std::min(step, buckets[i] - buckets[i - 1]);
    return step;
}

double graphAxisBucketLength(XAxisType type)
{
    constexpr double day = 86'400'000.0;
    switch (type) {
    case XAxisType::minute:
        return 60'000.0;
    case XAxisType::hour:
        return 3'600'000.0;
    case XAxisType::week:
        return 7 * day;
    case XAxisType::month:
        return 30 * day;
    case XAxisType::category:
        return 1;
    case XAxisType::intraDay:
    case XAxisType::date:
        break;
    }
    return day;
}

std::pair<double, double> graphXRange(const std::vector<GraphPlotSeries> &plot,
    const std::vector<double> &buckets, bool hasColumns, const GraphConfiguration &c,
    const std::optional<DateTime> &start, const std::optional<DateTime> &end)
{
    // With no points at all the range starts from 0 to 1; the flag keeps these defaults from
    // mixing with real values.
    double minX = 0, maxX = 1;
    bool any = false;
    for (const GraphPlotSeries &s : plot)
        for (double x : s.xs) {
            minX = any ? std::min(minX, x) : x;
            maxX = any ? std::max(maxX, x) : x;
            any = true;
        }
    double pad = 0;
    // A column centred on the first bucket reaches at most half a step outwards if it is no wider
    // than its bucket, so 0.6 leaves a tenth to spare. Lines over several buckets get no padding
    // and start at the edge.
    if (buckets.size() > 1)
        pad = hasColumns ? graphBucketStep(buckets, 0) * 0.6 : 0;
    else if (c.xAxisType != XAxisType::category)
        // A lone column is a bucket wide, so the axis gives it room as it does between buckets.
        pad = hasColumns ? graphAxisBucketLength(c.xAxisType) * 0.6 : 43'200'000.0;
    else
        pad = 0.6;
    // Overrides the choice above for category axes with several buckets, so lines are padded there
    // as well.
    if (c.xAxisType == XAxisType::category)
        pad = 0.6;
    auto [rangeMin, rangeMax]
        = dateAxisRange(c.xAxisType, start, end, c.periodOverPeriodComparison);
    // Each end is decided on its own: a fixed end is used without padding, an open one follows the
    // data.
    double x0 = rangeMin ? double(rangeMin->millisecondsSinceEpoch()) : minX - pad;
    double x1 = rangeMax ? double(rangeMax->millisecondsSinceEpoch()) : maxX + pad;
    // Keeps the width positive, also when the fixed end lies before the data.
    if (x1 <= x0)
        x1 = x0 + 1;
    return {x0, x1};
}

std::pair<GraphValueExtent, GraphValueExtent> graphValueExtents(
    const std::vector<GraphPlotSeries> &plot)
{
    GraphValueExtent left, right;
    bool anyLeft = false, anyRight = false;
    // ys must be as long as xs, and lows either empty or just as long, as they are indexed without
    // a check. Lows count towards the extent so that the bottom of a band or floating column stays
    // in range. A side without values keeps the default extent.
    for (const GraphPlotSeries &s : plot)
        for (size_t i = 0; i < s.xs.size(); ++i)
            for (const auto &y : {s.ys[i], s.lows.empty() ? std::optional<double>() : s.lows[i]}) {
                if (!y)
                    continue;
                GraphValueExtent &e = s.rightAxis ? right : left;
                bool &any = s.rightAxis ? anyRight : anyLeft;
                e.min = any ? std::min(e.min, *y) : *y;
                e.max = any ? std::max(e.max, *y) : *y;
                any = true;
            }
    return {left, right};
}

namespace {

// A round number near x (1, 2 or 5 times a power of ten): the next one up when `ceiling`,
// else the nearest.
double roundNumber(double x, bool ceiling)
{
    // x must be positive for the logarithm. Rounding up takes 108 to 200; to the nearest, 34 has q
    // = 3.4 and becomes 50.
    const double z = std::pow(10.0, std::floor(std::log10(x)));
    double q = x / z;
    if (ceiling)
        q = q <= 1.0 ? 1 : q <= 2.0 ? 2 : q <= 5.0 ? 5 : 10;
    else
        q = q < 1.5 ? 1 : q < 3.0 ? 2 : q < 7.0 ? 5 : 10;
    return q * z;
}

} // namespace

GraphValueAxis graphValueAxis(double lo, double hi, bool fromZero, int ticks)
{
    if (fromZero)
        lo = std::min(0.0, lo);
    // Makes the span positive, as roundNumber needs, when all values are equal or the range is
    // reversed.
    if (hi <= lo)
        hi = lo + 1;
    // Headroom, so the highest value does not touch the top edge.
    hi += (hi - lo) * 0.08;
    ticks = std::max(2, ticks);
    const double range = roundNumber(hi - lo, true);
    // The tick count is a wish, not a promise. For 0 to 100 with 5 ticks, hi is 108, the range 200
    // and the step 50; the axis then ends at 150 with 4 ticks.
    const double step = roundNumber(range / double(ticks - 1), false);
    GraphValueAxis axis;
    const double first = std::floor(lo / step), last = std::ceil(hi / step);
    axis.ticks = int(last - first) + 1;
    axis.min = first * step;
    axis.max = last * step;
    if (fromZero && lo >= 0)
        axis.min = 0;
    return axis;
}

std::vector<std::pair<QString, double>> graphXAxisLabels(const std::vector<double> &buckets,
    XAxisType type, const std::optional<QString> &userFormat, bool rotated, double x0, double x1)
{
    std::vector<std::pair<QString, double>> out;
    // Turned labels take less room across, so more of them fit.
    const size_t shown = rotated ? 12 : 8;
    // Rounds up, so no more than the allowed number is tried: 30 buckets with level labels give a
    // step of 4 and 8 candidates.
    const size_t every = std::max<size_t>(1, (buckets.size() + shown - 1) / shown);
    // Buckets bunched on a wide axis (two adjacent weeks of a year) would put their labels on
    // top of each other: a label closer to the last one than this is left out.
    const double minGap = x1 > x0 ? (x1 - x0) / double(shown * 3 / 2) : 0.0;
    std::optional<double> last;
    QSet<QString> used;
    for (size_t i = 0; i < buckets.size(); i += every) {
        QString label
            = formatGraphXAxisValue(Value(int64_t(buckets[i])), type, QString(), userFormat);
        // The appended character has no width, so repeated labels look the same but differ as
        // strings.
        while (used.contains(label))
            label += QChar(0x200B); // category labels must be unique
        used.insert(label);
        // Checked after the label is recorded, so a skipped bucket's text still counts as used.
        // Over a 365-day axis with level labels the minimum gap is about 30 days, so the second of
        // two adjacent weeks is dropped.
        if (buckets[i] < x0 || buckets[i] > x1 || (last && buckets[i] - *last < minGap))
            continue;
        out.emplace_back(label, buckets[i]);
        last = buckets[i];
    }
    return out;
}

std::vector<std::pair<QString, double>> graphYAxisLabels(
    double min, double max, int ticks, const std::optional<QString> &metric)
{
    std::vector<std::pair<QString, double>> out;
    ticks = std::max(2, ticks);
    // Both ends carry a tick, hence one step fewer than ticks: -20 to 40 with 4 ticks gives -20,
    // 0, 20 and 40.
    const double step = (max - min) / double(ticks - 1);
    const double scale = std::max(std::abs(min), std::abs(max));
    QSet<QString> used;
    for (int i = 0; i < ticks; ++i) {
        const double value = min + step * i;
        // Rounding in the sum can leave a tiny remainder where zero is meant; without this it
        // would be printed with an exponent.
        const double clean = std::abs(value) < step * 1e-9 ? 0.0 : value;
        // Four significant digits, but never an exponent ("2e+05" reads as 200000).
        const QString plain = decimalText(std::abs(clean) >= 1e4 ? QString::number(clean, 'f', 0)
                                                                 : QString::number(clean, 'g', 4));
        QString label = formatYAxisLabel(clean, metric, plain, scale);
        while (used.contains(label))
            label += QChar(0x200B); // category labels must be unique
        used.insert(label);
        out.emplace_back(label, clean);
    }
    return out;
}

} // namespace velmora
