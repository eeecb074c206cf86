/*
 * Turns the prepared rows into series in data values, with no pixels yet. A drawable is a pair: a
 * GraphPlotSeries in m_plot holds the numbers, and a GraphDrawnSeries in m_drawn holds shape, pens
 * and runs and points back by index. addVariableSeries also grows the shared m_categories and
 * m_buckets, from which the axes, the column widths and the trackball are later worked out. The
 * order of pushes is the order of painting, so variables come first, then tags, then averages, and
 * all of them before the axes are built.
 */
#include "kit/graphs/basic_graph_widget.h"
#include "kit/graphs/basic_graph_widget_parts.h"

#include "models/graph_data/series_data_processor.h"

#include <algorithm>

// The series of each variable, from the typed input: what the trackball and legend read
// (GraphPlotSeries) and what the painter draws (GraphDrawnSeries), in data values.

namespace velmora {

using namespace basic_graph;

namespace {

// The plot argument must be the index s is about to get, so callers pass m_plot.size() and push s
// before another series. The axis names have to match those given in buildAxes.
GraphDrawnSeries drawnFor(const GraphPlotSeries &s, size_t plot, GraphDrawnSeries::Shape shape)
{
    GraphDrawnSeries d;
    d.shape = shape;
    d.name = s.name;
    d.plot = plot;
    d.xAxis = s.topAxis ? QStringLiteral("secondaryXAxis") : QStringLiteral("primaryXAxis");
    d.yAxis = s.rightAxis ? QStringLiteral("secondaryYAxis") : QStringLiteral("primaryYAxis");
    return d;
}

} // namespace

// Takes one of three ways: a range becomes a band between two children, a composite one series per
// child, the rest a single series with optional trend lines. Rows, xs and the value vectors run in
// parallel, so index i means the same point in all of them.
void BasicGraphWidget::addVariableSeries(size_t variable)
{
    const VelmoraVariableWithData &prepared = m_prepared[variable];
    const VelmoraVariable &v = prepared.variable;
    // A metric not chosen yet has nothing to draw; its series would be named ".average".
    if (v.metric.isEmpty() && !v.isComposite())
        return;
    const SeriesRows &rows = prepared.seriesData;
    const bool right = v.yAxisSide == YAxisSide::right;
    const bool top = v.xAxisSide == XAxisSide::top;
    std::vector<double> xs;
    if (m_configuration.xAxisType == XAxisType::category) {
        // Categories are shared by the variables in the order first met, and a point sits in the
        // middle of its slot. With A, B from one variable and B, C from the next, the second gets
        // 1.5 and 2.5.
        for (const QString &text : m_input.categories[variable]) {
            auto it = std::find(m_categories.begin(), m_categories.end(), text);
            if (it == m_categories.end()) {
                m_categories.push_back(text);
                it = m_categories.end() - 1;
            }
            xs.push_back(double(it - m_categories.begin()) + 0.5);
        }
    } else {
        xs = m_input.xs[variable];
    }
    // Keeps m_buckets sorted and free of duplicates, which binary_search needs: adding 2 and 3 to
    // {1, 3} leaves {1, 2, 3}.
    for (double x : xs)
        if (!std::binary_search(m_buckets.begin(), m_buckets.end(), x))
            m_buckets.insert(std::upper_bound(m_buckets.begin(), m_buckets.end(), x), x);

    auto values = [&](const QString &key) {
        std::vector<std::optional<double>> out;
        for (const ValueMap &r : rows)
            out.push_back(seriesYValue(r, key));
        return out;
    };

    if (v.type == GraphType::range) {
        GraphPlotSeries s;
        s.kind = GraphPlotSeries::Kind::rangeArea;
        s.name = rangeSeriesName(v);
        s.color = argb(v.colorArgb);
        s.rightAxis = right;
        s.topAxis = top;
        s.xs = xs;
        // A range without exactly two children draws nothing but keeps its entry, so the legend
        // still names it, with no value.
        if (v.children.size() != 2) {
            s.ys.assign(xs.size(), std::nullopt);
            s.values = s.ys;
            s.lows = s.ys;
            m_plot.push_back(std::move(s));
            return;
        }
        const std::vector<VelmoraVariable> kids = childrenByPosition(v);
        // The processor writes child values under the child's key, so they are read there.
        s.ys = values(velmoraVariableSeriesValueKey(kids[0], true));
        s.lows = values(velmoraVariableSeriesValueKey(kids[1], true));
        s.values = s.ys;
        std::vector<std::optional<QPointF>> hi, lo;
        for (size_t i = 0; i < xs.size(); ++i) {
            // A point missing at one end is dropped at both, so the two lists split at the same
            // places and runs[k] still pairs with lows[k] when the band is closed.
            const bool both = s.ys[i] && s.lows[i];
            hi.push_back(both ? std::optional(QPointF(xs[i], *s.ys[i])) : std::nullopt);
            lo.push_back(both ? std::optional(QPointF(xs[i], *s.lows[i])) : std::nullopt);
        }
        GraphDrawnSeries d = drawnFor(s, m_plot.size(), GraphDrawnSeries::Shape::band);
        d.runs = splitAtGaps(hi);
        d.lows = splitAtGaps(lo);
        d.brush = withAlpha(s.color, 0.3);
        d.pen = QPen(s.color, 1);
        m_drawn.push_back(std::move(d));
        m_plot.push_back(std::move(s));
        return;
    }

    if (v.isComposite()) {
        const bool percent
            = v.type == GraphType::stackedBar100 || v.type == GraphType::stackedArea100;
        const bool columns = v.type == GraphType::stackedBar || v.type == GraphType::stackedBar100;
        const std::vector<VelmoraVariable> kids = childrenByPosition(v);
        std::vector<std::vector<std::optional<double>>> childValues;
        for (const VelmoraVariable &c : kids)
            childValues.push_back(values(velmoraVariableSeriesValueKey(c, true)));
        const auto tops = stackedTops(childValues, percent);
        for (size_t c = 0; c < kids.size(); ++c) {
            GraphPlotSeries s;
            s.kind = columns ? GraphPlotSeries::Kind::stackedColumn
                             : GraphPlotSeries::Kind::stackedArea;
            s.name = kids[c].name.isEmpty() ? kids[c].metric : kids[c].name;
            s.color = argb(kids[c].colorArgb);
            s.rightAxis = right;
            s.topAxis = top;
            s.xs = xs;
            s.values = childValues[c];
            for (size_t i = 0; i < xs.size(); ++i) {
                s.ys.push_back(tops[c][i]);
                // A segment stands on the top of the child before it: unless scaled to percent,
                // values 3 and 4 give 0 to 3 and 3 to 7.
                s.lows.push_back(c == 0 ? 0.0 : tops[c - 1][i]);
            }
            GraphDrawnSeries d = drawnFor(s, m_plot.size(),
                columns ? GraphDrawnSeries::Shape::columns : GraphDrawnSeries::Shape::band);
            d.brush = columns ? QBrush(s.color) : QBrush(withAlpha(s.color, 0.6));
            if (!columns) {
                std::vector<QPointF> upper, lower;
                for (size_t i = 0; i < xs.size(); ++i) {
                    upper.emplace_back(xs[i], *s.ys[i]);
                    lower.emplace_back(xs[i], *s.lows[i]);
                }
                d.runs = {upper};
                d.lows = {lower};
                d.pen = QPen(s.color, 1.5);
                // Only the top edge is stroked, since the bottom edge of a later child is the line
                // of the one below.
                d.outlineTopOnly = true;
            }
            m_drawn.push_back(std::move(d));
            m_plot.push_back(std::move(s));
        }
        return;
    }

    GraphPlotSeries s;
    s.name = seriesName(v);
    s.color = themeColor(v);
    s.rightAxis = right;
    s.topAxis = top;
    s.xs = xs;
    s.ys = values(velmoraVariableSeriesValueKey(v, false));
    s.values = s.ys;
    // One colour per x, also for missing values, because makePicture looks column colours up by
    // the point's index.
    for (const auto &y : s.ys)
        s.pointColors.push_back(argb(getPointColor(v, y, s.color.rgba())));
    std::vector<std::optional<QPointF>> points;
    for (size_t i = 0; i < xs.size(); ++i)
        points.push_back(s.ys[i] ? std::optional(QPointF(xs[i], *s.ys[i])) : std::nullopt);
    // Missing points break the line when shown, else the neighbours are joined.
    std::vector<std::vector<QPointF>> segments = splitAtGaps(points);
    // With 1, none, 3 the split gives two runs; joined, one line goes straight from 1 to 3.
    if (!m_configuration.showMissingPoints && segments.size() > 1) {
        std::vector<QPointF> joined;
        for (const auto &seg : segments)
            joined.insert(joined.end(), seg.begin(), seg.end());
        segments = {joined};
    }
    // The points present, whether or not the line breaks; dots and trend lines work from these.
    std::vector<QPointF> all;
    for (const auto &seg : segments)
        all.insert(all.end(), seg.begin(), seg.end());
    auto marker = [&](const QPointF &p, double diameter, double border) {
        return GraphDrawnSeries::Marker {
            p, argb(getPointColor(v, p.y(), s.color.rgba())), diameter, border};
    };

    // Taken before anything is pushed: the drawn series goes in inside the switch, s only after
    // it.
    const size_t index = m_plot.size();
    switch (v.type) {
    case GraphType::line:
    case GraphType::smoothLine:
    case GraphType::area: {
        s.kind = v.type == GraphType::line    ? GraphPlotSeries::Kind::line
            : v.type == GraphType::smoothLine ? GraphPlotSeries::Kind::spline
                                              : GraphPlotSeries::Kind::area;
        GraphDrawnSeries d = drawnFor(s, index,
            v.type == GraphType::area ? GraphDrawnSeries::Shape::area
                                      : GraphDrawnSeries::Shape::line);
        d.pen = QPen(s.color, v.type == GraphType::smoothLine ? 2.4 : 2);
        for (const auto &seg : segments) {
            // The curve is fitted run by run, so it does not bridge a gap left open.
            d.runs.push_back(v.type == GraphType::smoothLine ? monotoneSpline(seg) : seg);
            // Markers at the data points only, not at the samples between them.
            if (v.type != GraphType::area)
                for (const QPointF &p : seg)
                    d.markers.push_back(marker(p, v.type == GraphType::line ? 4 : 5, 2));
        }
        if (v.type == GraphType::area) {
            d.brush = withAlpha(s.color, 0.3);
            // Filled down to the axis' lower end, which need not be zero.
            d.fillToAxis = true;
            d.outlineTopOnly = true;
        }
        m_drawn.push_back(std::move(d));
        break;
    }
    case GraphType::point: {
        s.kind = GraphPlotSeries::Kind::scatter;
        GraphDrawnSeries d = drawnFor(s, index, GraphDrawnSeries::Shape::dots);
        for (const QPointF &p : all)
            d.markers.push_back(marker(p, 6, 1));
        m_drawn.push_back(std::move(d));
        break;
    }
    case GraphType::bar:
    default: {
        s.kind = GraphPlotSeries::Kind::column;
        // Columns start from zero, and makePicture reads lows by index, so there has to be one per
        // x.
        s.lows.assign(xs.size(), 0.0);
        GraphDrawnSeries d = drawnFor(s, index, GraphDrawnSeries::Shape::columns);
        d.brush = s.color;
        m_drawn.push_back(std::move(d));
        break;
    }
    }
    // Copied, not moved: the trend lines below still read its name.
    m_plot.push_back(s);

    // Trend lines of the variable's own series.
    auto addTrend = [&](const std::vector<QPointF> &pts, QList<qreal> dash, const QString &suffix) {
        // Fewer than two points make no line.
        if (pts.size() < 2)
            return;
        GraphPlotSeries t;
        t.kind = GraphPlotSeries::Kind::trend;
        t.name = s.name + suffix;
        t.color = withAlpha(argb(v.colorArgb), 0.8);
        t.rightAxis = right;
        t.topAxis = top;
        t.inTrackball = false;
        for (const QPointF &p : pts) {
            t.xs.push_back(p.x());
            t.ys.push_back(p.y());
        }
        t.values = t.ys;
        GraphDrawnSeries d = drawnFor(t, m_plot.size(), GraphDrawnSeries::Shape::line);
        d.pen = QPen(t.color, 2, Qt::CustomDashLine);
        // Dash lengths count in pen widths: at width 2, {4, 4} is 8 pixels drawn and 8 left out.
        d.pen.setDashPattern(dash);
        d.runs = {pts};
        m_drawn.push_back(std::move(d));
        m_plot.push_back(std::move(t));
    };
    if (v.showLinearTrend)
        if (auto trend = linearTrend(all))
            addTrend({trend->first, trend->second}, {4, 4}, QStringLiteral(" linear trend"));
    if (v.showMovingAverage)
        addTrend(movingAverage(all), {1, 1.5}, QStringLiteral(" moving average"));
}

void BasicGraphWidget::addTagSeries()
{
    for (const GraphTagMarkers &tags : m_input.tags) {
        GraphPlotSeries s;
        s.kind = GraphPlotSeries::Kind::tag;
        s.name = tags.name;
        s.color = argb(tags.colorArgb);
        s.xs = tags.xs;
        s.ys.assign(tags.ys.begin(), tags.ys.end());
        // No values: the marker has a height to be drawn at, but no number for the trackball to
        // show.
        s.values.assign(tags.xs.size(), std::nullopt);
        GraphDrawnSeries d = drawnFor(s, m_plot.size(), GraphDrawnSeries::Shape::dots);
        for (size_t i = 0; i < tags.xs.size(); ++i)
            d.markers.push_back({QPointF(tags.xs[i], tags.ys[i]), s.color, 8});
        m_drawn.push_back(std::move(d));
        m_plot.push_back(std::move(s));
    }
}

void BasicGraphWidget::addAverageSeries(size_t index)
{
    const VelmoraVariableWithData &v = m_prepared[index];
    // Composites get no average line here, and without statistics there is no value to draw.
    if (!v.variable.showAverage || v.variable.isComposite() || !v.statistics
        || v.seriesData.empty())
        return;
    GraphPlotSeries avg;
    avg.kind = GraphPlotSeries::Kind::average;
    avg.name = averageSeriesName(v.variable);
    avg.color = withAlpha(argb(v.variable.colorArgb), 0.8);
    avg.rightAxis = v.variable.yAxisSide == YAxisSide::right;
    avg.topAxis = v.variable.xAxisSide == XAxisSide::top;
    avg.inTrackball = false;
    const double value = v.statistics->average.toDouble();
    for (double x : m_input.xs[index]) {
        avg.xs.push_back(x);
        avg.ys.push_back(value);
        avg.values.push_back(value);
    }
    GraphDrawnSeries d = drawnFor(avg, m_plot.size(), GraphDrawnSeries::Shape::line);
    d.pen = QPen(avg.color, 2, Qt::CustomDashLine);
    d.pen.setDashPattern({2.5, 2.5});
    // The plot entry holds the average at each x, but two end points are enough for a flat line.
    // Needs at least one x, as front() and back() of an empty vector are undefined.
    d.runs = {{QPointF(avg.xs.front(), value), QPointF(avg.xs.back(), value)}};
    m_drawn.push_back(std::move(d));
    m_plot.push_back(std::move(avg));
}

} // namespace velmora
