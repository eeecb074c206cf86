/*
 * Draws sleep stages as coloured bars on four levels over a time axis. The constructor turns the
 * hypnogram into points and the points into bars, then sets axes, labels, hooks and placer on a
 * shared chart frame before joining the hover bus. The points answer hover queries, while the bars
 * are scene items rebuilt by the placer whenever the plot area changes. With no points, a centred
 * message takes the chart's place.
 */
#include "views/sleep/widgets/sleep_hypnogram_chart.h"

#include "core/foundation/l10n/texts/sleep_details_texts.h"

#include "views/sleep/widgets/sleep_chart_style.h"
#include "views/sleep/widgets/sleep_chart_view.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsRectItem>
#include <QLabel>
#include <QPen>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

// The bars are built from the points member, so the points have to stay declared before the bars
// in the class.
SleepHypnogramChart::SleepHypnogramChart(const Sleep &sleep, QString chartId,
    std::shared_ptr<SleepChartsController> controller, QWidget *parent)
    : QWidget(parent), m_points(processHypnogramData(sleep.hypnogram)),
      m_bars(hypnogramBars(m_points))
{
    setObjectName(QStringLiteral("sleep_hypnogram_chart"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const SleepChartStyle style = sleepChartStyleFor(this);
    // Returning here leaves the chart pointer null and keeps the front and back calls below away
    // from empty vectors.
    if (m_points.empty()) {
        auto *empty = new QLabel(tx(l10n::sdNoStages), this);
        empty->setObjectName(QStringLiteral("sleep_hypnogram_empty"));
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty);
        return;
    }
    m_chart = new SleepChartView(std::move(chartId), std::move(controller), this);
    layout->addWidget(m_chart);

    const double first = double(m_points.front().time.millisecondsSinceEpoch());
    const double last = double(m_bars.back().end.millisecondsSinceEpoch());
    auto *x = hourAxis(m_points.front().time, m_bars.back().end, style,
        [](const DateTime &t) { return VelmoraDateFormatter {QStringLiteral("HH:mm")}.format(t); });
    x->setRange(first, last);
    auto *y = new QCategoryAxis;
    // Half a level of room at each end fits the bars, which reach 0.4 to either side: level 0
    // spans -0.4 to 0.4 and level 3 spans 2.6 to 3.4.
    y->setRange(-0.5, 3.5);
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int level = 0; level < 4; ++level)
        y->append(hypnogramAxisLabel(level), level);
    y->setLineVisible(false);
    y->setGridLineVisible(false);
    y->setLabelsFont(pixelFont(12));
    y->setLabelsColor(style.text);
    // The axes go in first, since fitting the time labels needs the x axis and does nothing
    // without it.
    m_chart->setAxes(x, y);
    m_chart->setTimeLabels(wholeHoursBetween(m_points.front().time, m_bars.back().end),
        [](const DateTime &t) { return VelmoraDateFormatter {QStringLiteral("HH:mm")}.format(t); });

    // The hooks capture copies of the points, so they don't refer back to this widget.
    const std::vector<SleepStageData> points = m_points;
    m_chart->setHooks(
        [points](const DateTime &t) -> std::optional<SleepChartView::Point> {
            if (points.empty())
                return std::nullopt;
            // Each point covers the 60 seconds from its time, and the search needs the points in
            // time order. With points at 01:00 and 01:01, 01:00:30 finds the first and 01:01:00
            // the second. A time before the first point gives the first, and one past the end
            // gives the last.
            auto it = std::lower_bound(
                points.begin(), points.end(), t, [](const SleepStageData &p, const DateTime &v) {
                    return p.time.add(Duration::seconds(60)) <= v;
                });
            if (it == points.end())
                it = std::prev(points.end());
            return SleepChartView::Point {it->time, double(hypnogramLevel(it->phase))};
        },
        [points](const SleepChartView::Point &p) -> QStringList {
            auto it = std::lower_bound(points.begin(), points.end(), p.x,
                [](const SleepStageData &s, const DateTime &v) { return s.time < v; });
            // The point hook returns exact point times, so a time that matches no point gets no
            // tooltip.
            if (it == points.end() || it->time != p.x)
                return {};
            return {hypnogramTrackballLabel(*it)};
        },
        style.trackballLine, style.tooltipBackground, style.text);
    m_chart->setPlacer([this] { placeBars(); });
    m_chart->connectToBus();
}

void SleepHypnogramChart::placeBars()
{
    // Deleting an item also takes it out of the scene, so bars from the previous layout don't pile
    // up under the new ones.
    for (QGraphicsRectItem *item : m_barItems)
        delete item;
    m_barItems.clear();
    if (!m_chart || !m_chart->chart()->scene())
        return;
    m_barItems.reserve(m_bars.size());
    for (const HypnogramBar &bar : m_bars) {
        const int level = hypnogramLevel(bar.phase);
        const QPointF a
            = m_chart->chartPositionOf(double(bar.start.millisecondsSinceEpoch()), level + 0.4);
        const QPointF b
            = m_chart->chartPositionOf(double(bar.end.millisecondsSinceEpoch()), level - 0.4);
        // Corners are mapped from data values while pixel y grows downwards, so normalizing
        // guarantees a positive width and height.
        auto *item = new QGraphicsRectItem(QRectF(a, b).normalized());
        item->setBrush(QColor::fromRgba(hypnogramStageColor(bar.phase)));
        item->setPen(Qt::NoPen);
        // Keeps the bars below the trackball line and tooltip, which use 20 and 21.
        item->setZValue(5);
        item->setData(0, QStringLiteral("hypnogram_bar"));
        m_chart->addChartItem(item);
        m_barItems.push_back(item);
    }
}

} // namespace velmora

#include "moc_sleep_hypnogram_chart.cpp"
