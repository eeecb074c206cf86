#include "kit/graphs/basic_graph_widget.h"
#include "kit/graphs/basic_graph_widget_parts.h"

#include "models/graph_data/series_data_processor.h"

#include <QAreaSeries>
#include <QChart>
#include <QGraphicsRectItem>
#include <QLineSeries>
#include <QScatterSeries>

#include <algorithm>

// The series of each variable on Qt Charts, from the typed input.

namespace velmora {

using namespace basic_graph;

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
            const bool both = s.ys[i] && s.lows[i];
            hi.push_back(both ? std::optional(QPointF(xs[i], *s.ys[i])) : std::nullopt);
            lo.push_back(both ? std::optional(QPointF(xs[i], *s.lows[i])) : std::nullopt);
        }
        const auto hiSegs = splitAtGaps(hi), loSegs = splitAtGaps(lo);
        for (size_t k = 0; k < hiSegs.size(); ++k) {
            auto *upper = new QLineSeries();
            auto *lower = new QLineSeries();
            for (const QPointF &p : hiSegs[k])
                upper->append(p);
            for (const QPointF &p : loSegs[k])
                lower->append(p);
            auto *area = new QAreaSeries(upper, lower);
            area->setName(s.name);
            area->setBrush(withAlpha(s.color, 0.3));
            area->setPen(QPen(s.color, 1));
            attach(area, right, top);
        }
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
                s.lows.push_back(c == 0 ? 0.0 : tops[c - 1][i]);
            }
            if (!columns) {
                auto *upper = new QLineSeries();
                auto *lower = new QLineSeries();
                for (size_t i = 0; i < xs.size(); ++i) {
                    upper->append(xs[i], *s.ys[i]);
                    lower->append(xs[i], *s.lows[i]);
                }
                auto *area = new QAreaSeries(upper, lower);
                area->setName(s.name);
                area->setBrush(withAlpha(s.color, 0.6));
                area->setPen(QPen(s.color, 1.5));
                attach(area, right, top);
            }
            const size_t index = m_plot.size();
            m_plot.push_back(std::move(s));
            if (columns)
                for (size_t i = 0; i < xs.size(); ++i) {
                    auto *item = new QGraphicsRectItem(m_chart);
                    item->setBrush(m_plot[index].color);
                    item->setPen(Qt::NoPen);
                    item->setZValue(5);
                    m_columns.push_back({index, i, item, 0.7, 0.0});
                }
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
    for (const auto &y : s.ys)
        s.pointColors.push_back(argb(getPointColor(v, y, s.color.rgba())));
    std::vector<std::optional<QPointF>> points;
    for (size_t i = 0; i < xs.size(); ++i)
        points.push_back(s.ys[i] ? std::optional(QPointF(xs[i], *s.ys[i])) : std::nullopt);
    // Missing points break the line when shown, else the neighbours are joined.
    std::vector<std::vector<QPointF>> segments = splitAtGaps(points);
    if (!m_configuration.showMissingPoints && segments.size() > 1) {
        std::vector<QPointF> joined;
        for (const auto &seg : segments)
            joined.insert(joined.end(), seg.begin(), seg.end());
        segments = {joined};
    }
    std::vector<QPointF> all;
    for (const auto &seg : segments)
        all.insert(all.end(), seg.begin(), seg.end());

    auto colourPoints = [&](QXYSeries *series, const std::vector<QPointF> &seg) {
        if (v.limits.empty())
            return;
        for (int i = 0; i < int(seg.size()); ++i) {
            const uint32_t c = getPointColor(v, seg[size_t(i)].y(), s.color.rgba());
            if (c != s.color.rgba())
                series->setPointConfiguration(i,
                    {{QXYSeries::PointConfiguration::Color, argb(c)},
                        {QXYSeries::PointConfiguration::Size, 4.0}, // as the line's own markers
                        {QXYSeries::PointConfiguration::Visibility, true}});
        }
    };

    switch (v.type) {
    case GraphType::line:
    case GraphType::smoothLine:
    case GraphType::area: {
        s.kind = v.type == GraphType::line    ? GraphPlotSeries::Kind::line
            : v.type == GraphType::smoothLine ? GraphPlotSeries::Kind::spline
                                              : GraphPlotSeries::Kind::area;
        for (const auto &seg : segments) {
            auto *line = new QLineSeries();
            line->setName(s.name);
            const std::vector<QPointF> drawn
                = v.type == GraphType::smoothLine ? monotoneSpline(seg) : seg;
            for (const QPointF &p : drawn)
                line->append(p);
            line->setPen(QPen(s.color, v.type == GraphType::smoothLine ? 2.4 : 2));
            if (v.type == GraphType::line) {
                line->setPointsVisible(true);
                line->setMarkerSize(4);
                colourPoints(line, seg);
            } else if (v.type == GraphType::smoothLine) {
                // Markers at the data points only, not at the samples between them.
                const size_t step = drawn.size() == seg.size() ? 1 : 8;
                line->setMarkerSize(5);
                for (size_t k = 0; k < seg.size(); ++k)
                    line->setPointConfiguration(int(k * step),
                        {{QXYSeries::PointConfiguration::Color,
                             argb(getPointColor(v, seg[k].y(), s.color.rgba()))},
                            {QXYSeries::PointConfiguration::Size,
                                5.0}, // the units of setMarkerSize
                            {QXYSeries::PointConfiguration::Visibility, true}});
            }
            if (v.type == GraphType::area) {
                auto *area = new QAreaSeries(line);
                area->setName(s.name);
                area->setBrush(withAlpha(s.color, 0.3));
                area->setPen(QPen(s.color, 2));
                attach(area, right, top);
            } else {
                attach(line, right, top);
            }
        }
        break;
    }
    case GraphType::point: {
        s.kind = GraphPlotSeries::Kind::scatter;
        // One scatter per point colour: scatters draw limit colours as separate series.
        std::vector<std::pair<QRgb, QScatterSeries *>> byColour;
        for (const QPointF &p : all) {
            const QRgb c = getPointColor(v, p.y(), s.color.rgba());
            auto it = std::find_if(
                byColour.begin(), byColour.end(), [&](const auto &e) { return e.first == c; });
            if (it == byColour.end()) {
                auto *scatter = new QScatterSeries();
                scatter->setName(s.name);
                scatter->setMarkerShape(QScatterSeries::MarkerShapeCircle);
                scatter->setMarkerSize(6);
                scatter->setColor(argb(c));
                scatter->setBorderColor(argb(c));
                byColour.emplace_back(c, scatter);
                it = byColour.end() - 1;
            }
            it->second->append(p);
        }
        for (const auto &[c, scatter] : byColour)
            attach(scatter, right, top);
        break;
    }
    case GraphType::bar:
    default: {
        s.kind = GraphPlotSeries::Kind::column;
        s.lows.assign(xs.size(), 0.0);
        break;
    }
    }
    const size_t index = m_plot.size();
    m_plot.push_back(s);
    if (s.kind == GraphPlotSeries::Kind::column)
        for (size_t i = 0; i < xs.size(); ++i) {
            auto *item = new QGraphicsRectItem(m_chart);
            item->setBrush(m_plot[index].pointColors[i]);
            item->setPen(Qt::NoPen);
            item->setZValue(5);
            m_columns.push_back({index, i, item, 0.95, 0.0});
        }

    // Trend lines of the variable's own series.
    auto addTrend = [&](const std::vector<QPointF> &pts, QList<qreal> dash, const QString &suffix) {
        if (pts.size() < 2)
            return;
        GraphPlotSeries t;
        t.kind = GraphPlotSeries::Kind::trend;
        t.name = s.name + suffix;
        t.color = withAlpha(argb(v.colorArgb), 0.8);
        t.rightAxis = right;
        t.inTrackball = false;
        auto *line = new QLineSeries();
        line->setName(t.name);
        QPen pen(t.color, 2, Qt::CustomDashLine);
        pen.setDashPattern(dash);
        line->setPen(pen);
        for (const QPointF &p : pts) {
            line->append(p);
            t.xs.push_back(p.x());
            t.ys.push_back(p.y());
        }
        t.values = t.ys;
        attach(line, right, top);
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
        s.values.assign(tags.xs.size(), std::nullopt);
        auto *scatter = new QScatterSeries();
        scatter->setName(s.name);
        scatter->setMarkerSize(8);
        scatter->setColor(s.color);
        scatter->setBorderColor(Qt::transparent);
        for (size_t i = 0; i < tags.xs.size(); ++i)
            scatter->append(tags.xs[i], tags.ys[i]);
        attach(scatter, false);
        m_plot.push_back(std::move(s));
    }
}

void BasicGraphWidget::addAverageSeries(size_t index)
{
    const VelmoraVariableWithData &v = m_prepared[index];
    if (!v.variable.showAverage || v.variable.isComposite() || !v.statistics
        || v.seriesData.empty())
        return;
    GraphPlotSeries avg;
    avg.kind = GraphPlotSeries::Kind::average;
    avg.name = averageSeriesName(v.variable);
    avg.color = withAlpha(argb(v.variable.colorArgb), 0.8);
    avg.rightAxis = v.variable.yAxisSide == YAxisSide::right;
    avg.inTrackball = false;
    const double value = v.statistics->average.toDouble();
    for (double x : m_input.xs[index]) {
        avg.xs.push_back(x);
        avg.ys.push_back(value);
        avg.values.push_back(value);
    }
    auto *line = new QLineSeries();
    line->setName(avg.name);
    QPen pen(avg.color, 2, Qt::CustomDashLine);
    pen.setDashPattern({2.5, 2.5});
    line->setPen(pen);
    line->append(avg.xs.front(), value);
    line->append(avg.xs.back(), value);
    avg.topAxis = v.variable.xAxisSide == XAxisSide::top;
    attach(line, avg.rightAxis, avg.topAxis);
    m_plot.push_back(std::move(avg));
}

} // namespace velmora
