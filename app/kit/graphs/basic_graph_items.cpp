/*
 * Shows what lies under the pointer: a pixel is turned into the nearest bucket, the series with a
 * point there get a label, and line and labels are painted over the finished picture.
 * showTrackballAtPixel fills the shared state (m_trackX, the label items, m_labelsShown,
 * m_trackTexts), paintTrackball only reads it when the view repaints, and hideTrackball clears it.
 * None of this works before the widget has been laid out, because the pixel mappings and
 * m_plotArea come from there. GraphTrackball forwards calls from outside to the same entry points.
 */
#include "core/foundation/l10n/texts/chart_texts.h"
#include "core/foundation/l10n/texts/comparison_texts.h"
#include "core/foundation/l10n/texts/premade_dashboard_texts.h"
#include "core/foundation/types/readable_names.h"
#include "kit/graphs/basic_graph_widget.h"
#include "kit/graphs/basic_graph_widget_parts.h"

#include "kit/ui_kit/theme/velmora_theme_provider.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

// What follows the pointer: the trackball's line and its floating labels, painted over the
// chart's picture.

namespace velmora {

using namespace basic_graph;

namespace {

/// The trackball as other charts drive it.
class GraphTrackball final : public ChartTrackball
{
public:
    explicit GraphTrackball(BasicGraphWidget *graph) : m_graph(graph) { }
    void showAtPoint(const DateTime &x, double y) override
    {
        if (!m_graph)
            return;
        if (auto px = m_graph->pixelOf(double(x.millisecondsSinceEpoch()), y))
            m_graph->showTrackballAtPixel(*px);
    }
    void showAtPixel(const QPointF &px) override
    {
        if (m_graph)
            m_graph->showTrackballAtPixel(px);
    }
    void hide() override
    {
        if (m_graph)
            m_graph->hideTrackball();
    }

private:
    // Guarded because the trackball is handed out as a shared_ptr and can outlive the graph; once
    // the widget is deleted the pointer reads null and the calls above do nothing.
    QPointer<BasicGraphWidget> m_graph;
};

} // namespace

std::shared_ptr<ChartTrackball> basic_graph::makeGraphTrackball(BasicGraphWidget *graph)
{
    return std::make_shared<GraphTrackball>(graph);
}

TrackballIcon trackballIconFor(GraphPlotSeries::Kind kind)
{
    using Kind = GraphPlotSeries::Kind;
    // No default label, so a compiler that checks enum switches can point at a new kind; the
    // return after the switch only serves values outside the enum.
    switch (kind) {
    case Kind::area:
    case Kind::rangeArea:
    case Kind::stackedArea:
        return TrackballIcon::area;
    case Kind::stackedColumn:
        return TrackballIcon::stackedColumns;
    case Kind::scatter:
    case Kind::tag:
        return TrackballIcon::scatter;
    case Kind::column:
        return TrackballIcon::column;
    case Kind::line:
    case Kind::spline:
    case Kind::average:
    case Kind::trend:
        return TrackballIcon::line;
    }
    return TrackballIcon::line;
}

std::optional<QPointF> BasicGraphWidget::pixelOf(double x, double y, bool rightAxis) const
{
    const chart::ChartMapping &m = mappingFor(rightAxis);
    if (!m_view || m_plotArea.isEmpty() || !m.isValid())
        return std::nullopt;
    return m.toPx(x, y);
}

void BasicGraphWidget::showTrackballAtPixel(const QPointF &pixel)
{
    if (!m_view || m_buckets.empty() || !m_left.isValid())
        return;
    // Both mappings share one x range, so the left one serves for series of the right axis too.
    const double value = m_left.pxToX(pixel.x());
    // Of two equally near buckets the earlier wins, as min_element keeps the first: between 10 and
    // 20, a pointer at 15 picks 10.
    const auto nearest = std::min_element(m_buckets.begin(), m_buckets.end(),
        [&](double a, double b) { return std::abs(a - value) < std::abs(b - value); });
    const double x = *nearest;
    const QRectF plot = m_plotArea;
    m_trackX = x;

    std::vector<VelmoraVariable> vars;
    for (const VelmoraVariableWithData &v : m_prepared)
        for (const VelmoraVariable &f : v.variable.flattenTree())
            vars.push_back(f);
    std::vector<ValueMap> rows;
    for (const VelmoraVariableWithData &v : m_prepared)
        rows.insert(rows.end(), v.data.begin(), v.data.end());
    // Category buckets lie at index + 0.5, so 2.5 reads m_categories[2]. The empty test comes
    // first because size() - 1 would wrap round on an empty list.
    const Value xValue = m_configuration.xAxisType == XAxisType::category
        ? Value(m_categories.empty() ? QString()
                                     : m_categories[size_t(std::clamp<double>(
                                         x - 0.5, 0, double(m_categories.size() - 1)))])
        : Value(int64_t(x));
    const std::optional<QString> userFormat = VelmoraThemeProvider::of(this)
        ? std::optional<QString>(VelmoraThemeProvider::dateFormatOf(this))
        : std::nullopt;
    const QString header = trackballHeader(xValue, m_configuration, userFormat);
    QString tagsText;
    std::vector<std::pair<QString, QColor>> chips;
    if (m_configuration.showTags) {
        QStringList names;
        const Value rowX = isDateTimeAxis(m_configuration.xAxisType)
            ? Value(DateTime::fromMillisecondsSinceEpoch(int64_t(x)))
            : xValue;
        for (const auto &[name, colour] : tagsForXValue(rows, m_configuration, rowX)) {
            names << name;
            chips.emplace_back(name, argb(colour));
        }
        tagsText = names.join(QStringLiteral("  "));
    }

    m_trackTexts.clear();
    size_t used = 0;
    for (const GraphPlotSeries &s : m_plot) {
        if (!s.inTrackball)
            continue;
        // Exact comparison of doubles holds here because addVariableSeries puts the same x values
        // into m_buckets. Tags add no buckets, so a tag gets a label only where its x equals one.
        const auto it = std::find(s.xs.begin(), s.xs.end(), x);
        if (it == s.xs.end())
            continue;
        const size_t i = size_t(it - s.xs.begin());
        QStringList lines {header};
        TrackballLabelContent content;
        content.header = header;
        auto addRow = [&](const QString &name, const QString &value) {
            lines << name + QStringLiteral(": ") + value;
            content.rows.push_back({trackballIconFor(s.kind), s.color, name, value});
        };
        if (s.kind != GraphPlotSeries::Kind::tag) {
            // Named as the legend names it: a metric key by the metric's name.
            const QString name = metricDisplayName(l10n::premadeTitleShown(s.name));
            const auto &shown = s.values[i];
            // The value shown is the series' own, not the drawn top: stacked on a 3, a 4 reads 4
            // while its label sits at 7.
            addRow(name, shown ? formatValue(s, *shown, vars) : tx(l10n::cmpValueNotAvailable));
            if (s.kind == GraphPlotSeries::Kind::rangeArea && !s.lows.empty() && s.lows[i])
                addRow(tx(l10n::graphRangeLow).arg(name), formatValue(s, *s.lows[i], vars));
        }
        if (!tagsText.isEmpty())
            lines << tagsText;
        content.chips = chips;
        m_trackTexts << lines.join(QLatin1Char('\n'));
        // Labels are pooled: a new one is made only when the earlier ones are all taken, and
        // unneeded ones are hidden below instead of deleted.
        if (used == m_labels.size())
            m_labels.push_back(std::make_unique<TrackballLabelItem>(m_dark));
        TrackballLabelItem *label = m_labels[used++].get();
        label->setContent(std::move(content));
        const QSizeF size = label->size();
        // A missing value still gets its label, placed at the height of zero.
        const QPointF at = mappingFor(s.rightAxis).toPx(x, s.ys[i].value_or(0));
        // Right of the line, else left of it; labels of points close together stack instead of
        // covering each other, and a stack that runs out of room goes to the other side.
        const double viewBottom = m_view->height();
        auto placeOn = [&](bool right) {
            QPointF origin(
                right ? at.x() + 10 : at.x() - 10 - size.width(), at.y() - size.height() / 2);
            // The inner max keeps clamp's bounds in order when the label is taller than the plot;
            // it then starts at the plot's top.
            origin.setY(std::clamp(
                origin.y(), plot.top(), std::max(plot.top(), plot.bottom() - size.height())));
            // The count in used already includes this label, so only those before it are compared.
            // Moves go downward only: a label wanted at 40 over one spanning 20 to 50 lands at 54.
            for (size_t k = 0; k + 1 < used; ++k) {
                const QRectF other(m_labels[k]->pos(), m_labels[k]->size());
                if (other.intersects(QRectF(origin, size)))
                    origin.setY(other.bottom() + 4);
            }
            return origin;
        };
        const bool roomRight = at.x() + 10 + size.width() <= plot.right();
        QPointF origin = placeOn(roomRight);
        if (origin.y() + size.height() > viewBottom) {
            const QPointF other = placeOn(!roomRight);
            // No room on either side: kept inside the view, over the labels before it.
            origin = other.y() + size.height() <= viewBottom
                ? other
                : QPointF(origin.x(), std::max(plot.top(), viewBottom - size.height()));
        }
        label->setPos(origin);
        label->show();
    }
    m_labelsShown = used;
    for (size_t k = used; k < m_labels.size(); ++k)
        m_labels[k]->hide();
    m_view->update();
    // Sent last, so a listener that reads trackballTexts sees the new state.
    Q_EMIT trackballMoved(int(nearest - m_buckets.begin()));
}

void BasicGraphWidget::paintTrackball(QPainter &painter) const
{
    if (!m_trackX || !m_left.isValid())
        return;
    const double x = m_left.xToPx(*m_trackX);
    painter.save();
    painter.setPen(QPen(m_dark ? QColor(255, 255, 255, 120) : QColor(0, 0, 0, 90), 1));
    painter.drawLine(QPointF(x, m_plotArea.top()), QPointF(x, m_plotArea.bottom()));
    for (size_t k = 0; k < m_labelsShown && k < m_labels.size(); ++k) {
        TrackballLabelItem &label = *m_labels[k];
        painter.save();
        // The item paints in its own coordinates, so the painter is moved to it; save and restore
        // keep the offsets from adding up.
        painter.translate(label.pos());
        label.paint(&painter, nullptr, nullptr);
        painter.restore();
    }
    painter.restore();
}

void BasicGraphWidget::hideTrackball()
{
    // Remembered before the reset: layOutPicture calls this on each layout, and a repaint is asked
    // for only if a line was showing.
    const bool shown = m_trackX.has_value();
    m_trackX.reset();
    m_labelsShown = 0;
    for (const auto &label : m_labels)
        label->hide();
    m_trackTexts.clear();
    if (shown && m_view)
        m_view->update();
}

QStringList BasicGraphWidget::trackballTexts() const
{
    return m_trackTexts;
}

std::vector<const TrackballLabelItem *> BasicGraphWidget::trackballLabels() const
{
    std::vector<const TrackballLabelItem *> out;
    for (const auto &label : m_labels)
        if (label->isVisible())
            out.push_back(label.get());
    return out;
}

} // namespace velmora
