/*
 * Wraps a Qt chart so that several charts can share one hover position. Mouse events on the
 * viewport become a time, the point hook snaps that time to a data point, and the result is drawn
 * here and passed to the controller. The trackball and items added by the owner are free scene
 * items that the chart doesn't lay out, so they are placed again after each plot-area change. Axes
 * have to be set before positions can be mapped, because mapping goes through a hidden series
 * attached to them.
 */
#include "views/sleep/widgets/sleep_chart_view.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QPointer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The tooltip box goes one above this, so the line never crosses its text.
constexpr double kTrackballZ = 20;

} // namespace

SleepChartView::SleepChartView(
    QString chartId, std::shared_ptr<SleepChartsController> controller, QWidget *parent)
    : QWidget(parent), m_chartId(std::move(chartId)), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("sleep_chart_") + m_chartId);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_chart = new QChart;
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setBackgroundVisible(false);
    m_chart->setPlotAreaBackgroundVisible(false);
    m_chart->setMargins(QMargins(10, 10, 10, 10));
    m_chart->legend()->setVisible(false);
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setStyleSheet(QStringLiteral("background: transparent"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setMouseTracking(true);
    m_view->viewport()->setMouseTracking(true);
    // A graphics view receives its mouse events on the viewport, so a filter on the view itself
    // would miss the moves.
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view);
    m_trackball = std::make_shared<WidgetChartTrackball<SleepChartView>>(this);
    m_handle = std::make_shared<WidgetChartSeriesController<SleepChartView>>(this);
    // Pixel positions are worked out from the plot area, so a resize or a change in axis label
    // width makes them stale.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { place(); });
}

SleepChartView::~SleepChartView()
{
    // The controller is shared and can outlive this widget, while the trackball was built around a
    // raw pointer to it. Removing it here ends the subscription first.
    if (m_controller)
        m_controller->removeChart(m_chartId, m_trackball);
}

void SleepChartView::setAxes(QValueAxis *x, QValueAxis *y)
{
    m_x = x;
    m_y = y;
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    // QChart maps between values and pixels through a series and its axes. This one has no pen and
    // a single point at the axis minimums, so mapping works even when the owner adds no series of
    // its own.
    m_anchor = new QLineSeries;
    m_anchor->setPen(Qt::NoPen);
    m_anchor->append(x->min(), y->min());
    m_chart->addSeries(m_anchor);
    m_anchor->attachAxis(x);
    m_anchor->attachAxis(y);
    for (QLegendMarker *marker : m_chart->legend()->markers(m_anchor))
        marker->setVisible(false);
}

void SleepChartView::setHooks(PointAt pointAt, TooltipAt tooltipAt, QColor lineColor,
    QColor tooltipBackground, QColor tooltipText)
{
    m_pointAt = std::move(pointAt);
    m_tooltipAt = std::move(tooltipAt);
    m_lineColor = lineColor;
    m_tooltipBackground = tooltipBackground;
    m_tooltipText = tooltipText;
}

void SleepChartView::connectToBus()
{
    if (!m_controller)
        return;
    m_controller->addTrackball(m_chartId, m_trackball);
    m_controller->addChartController(m_chartId, m_handle);
}

QPointF SleepChartView::chartPositionOf(double xMs, double value) const
{
    return m_chart->mapToPosition(QPointF(xMs, value), m_anchor);
}

std::optional<QPointF> SleepChartView::viewPositionOf(const DateTime &t, double value) const
{
    if (!m_anchor || !m_x || m_chart->plotArea().isEmpty())
        return std::nullopt;
    const double ms = double(t.millisecondsSinceEpoch());
    // A time outside the axis range has no position, rather than one beyond the plot's edge.
    if (ms < m_x->min() || ms > m_x->max())
        return std::nullopt;
    const QPointF scene = m_chart->mapToScene(chartPositionOf(ms, value));
    return QPointF(m_view->mapFromScene(scene));
}

std::optional<DateTime> SleepChartView::timeAtViewPosition(const QPointF &viewPos) const
{
    if (!m_anchor || !m_x || m_chart->plotArea().isEmpty())
        return std::nullopt;
    const QRectF plot = m_chart->plotArea();
    QPointF chartPos = m_chart->mapFromScene(m_view->mapToScene(viewPos.toPoint()));
    // A pointer over the margins or axis labels gives the time at the nearer edge of the plot.
    chartPos.setX(std::clamp(chartPos.x(), plot.left(), plot.right()));
    const double ms = m_chart->mapToValue(chartPos, m_anchor).x();
    return DateTime::fromMillisecondsSinceEpoch(int64_t(std::llround(ms)));
}

void SleepChartView::addChartItem(QGraphicsItem *item)
{
    // The scene takes ownership. The item becomes top-level, so its chart position has to be
    // converted to scene coordinates.
    m_chart->scene()->addItem(item);
    item->setPos(m_chart->mapToScene(item->pos()));
}

void SleepChartView::showTrackballAt(const DateTime &t)
{
    // Without a point hook the time is used as it is, with no value. A hook that finds no point
    // leaves the trackball empty, and placing it then just removes the old items.
    m_trackballPoint = m_pointAt ? m_pointAt(t) : std::optional<Point>(Point {t, std::nullopt});
    m_tooltipLines
        = m_trackballPoint && m_tooltipAt ? m_tooltipAt(*m_trackballPoint) : QStringList();
    placeTrackball();
}

void SleepChartView::showTrackballAtPixel(const QPointF &viewPos)
{
    if (const auto t = timeAtViewPosition(viewPos))
        showTrackballAt(*t);
    else
        hideTrackball();
}

void SleepChartView::hideTrackball()
{
    m_trackballPoint.reset();
    m_tooltipLines.clear();
    clearTrackballItems();
}

std::optional<DateTime> SleepChartView::trackballTime() const
{
    return m_trackballPoint ? std::optional<DateTime>(m_trackballPoint->x) : std::nullopt;
}

void SleepChartView::clearTrackballItems()
{
    // The list holds the line and the tooltip box only; the text is the box's child and is deleted
    // with it.
    for (QGraphicsItem *item : m_trackballItems)
        delete item;
    m_trackballItems.clear();
}

void SleepChartView::setTimeLabels(
    std::vector<DateTime> hours, std::function<QString(const DateTime &)> label)
{
    m_hours = std::move(hours);
    m_hourLabel = std::move(label);
    // A computed step is at least 1, so 0 forces a rebuild even if the new hours need the same
    // step as the old ones.
    m_labelStep = 0;
    fitTimeLabels();
}

void SleepChartView::fitTimeLabels()
{
    auto *axis = qobject_cast<QCategoryAxis *>(m_x);
    if (!axis || m_hours.empty() || !m_hourLabel)
        return;
    const QFontMetrics fm(axis->labelsFont());
    int widest = 0;
    for (const DateTime &h : m_hours)
        widest = std::max(widest, fm.horizontalAdvance(m_hourLabel(h)));
    // The lower bounds of 1 keep both divisions away from zero when the range is empty or the plot
    // is very narrow.
    const double span = std::max(1.0, m_x->max() - m_x->min());
    const double perHour = std::max(1.0, m_chart->plotArea().width() * 3600000.0 / span);
    // The 12 is the gap between labels in pixels. With 8 hours on a 240 pixel plot, an hour takes
    // 30; labels 33 wide need 45, and 45 / 30 rounds up to 2, so every second hour is labelled.
    // Before the first layout the plot is empty and the step is 1.
    const int step
        = m_chart->plotArea().isEmpty() ? 1 : std::max(1, int(std::ceil((widest + 12) / perHour)));
    if (step == m_labelStep)
        return;
    m_labelStep = step;
    // A category axis refuses a label it already holds, so the old labels go before the thinned
    // set is appended.
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    for (size_t i = 0; i < m_hours.size(); i += size_t(step))
        axis->append(m_hourLabel(m_hours[i]), double(m_hours[i].millisecondsSinceEpoch()));
}

void SleepChartView::place()
{
    fitTimeLabels();
    if (m_placer)
        m_placer();
    placeTrackball();
}

void SleepChartView::placeTrackball()
{
    // The items are rebuilt from the stored point and texts, so the same call serves a new hover
    // position and a resize.
    clearTrackballItems();
    if (!m_trackballPoint || !m_anchor || !m_chart->scene())
        return;
    const QRectF plot = m_chart->plotArea();
    // Only the x coordinate is used; the y minimum is just a valid value to map with.
    const double x
        = chartPositionOf(double(m_trackballPoint->x.millisecondsSinceEpoch()), m_y->min()).x();
    // Half a pixel of tolerance keeps points on the plot's edge despite rounding. Further out
    // nothing is drawn, but the stored point stays, so the trackball still counts as visible.
    if (x < plot.left() - 0.5 || x > plot.right() + 0.5)
        return;
    auto *line = new QGraphicsLineItem(x, plot.top(), x, plot.bottom());
    line->setPen(QPen(m_lineColor, 1));
    line->setZValue(kTrackballZ);
    line->setData(0, QStringLiteral("trackball_line"));
    m_chart->scene()->addItem(line);
    // The line was built in chart coordinates, so moving it by the chart's origin in the scene
    // lines it up with the plot.
    line->setPos(m_chart->mapToScene(QPointF()));
    m_trackballItems.push_back(line);
    if (m_tooltipLines.isEmpty())
        return;
    QFont font = this->font();
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    double w = 0;
    for (const QString &l : m_tooltipLines)
        w = std::max(w, double(fm.horizontalAdvance(l)));
    const double h = fm.height() * m_tooltipLines.size();
    QRectF box(0, 0, w + 16, h + 12);
    double left = x + 10;
    // The box flips to the left of the line when it would pass the plot's right edge. With the
    // line at 450, a box 80 wide and the edge at 500, 460 + 80 is too far, so it starts at 360.
    // The plot's left edge remains the limit.
    if (left + box.width() > plot.right())
        left = x - 10 - box.width();
    box.moveTopLeft(QPointF(std::max(plot.left(), left), plot.top() + 4));
    auto *back = new QGraphicsRectItem(box);
    back->setBrush(m_tooltipBackground);
    back->setPen(QPen(m_lineColor, 0.5));
    back->setZValue(kTrackballZ + 1);
    back->setData(0, QStringLiteral("trackball_tooltip"));
    m_chart->scene()->addItem(back);
    back->setPos(m_chart->mapToScene(QPointF()));
    m_trackballItems.push_back(back);
    auto *text = new QGraphicsSimpleTextItem(m_tooltipLines.join(QLatin1Char('\n')), back);
    text->setFont(font);
    text->setBrush(m_tooltipText);
    text->setPos(box.topLeft() + QPointF(8, 6));
}

bool SleepChartView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        if (m_controller)
            m_controller->handleChartTouchDown(m_chartId);
        break;
    case QEvent::Leave:
        if (m_controller)
            m_controller->handleChartTouchUp(m_chartId);
        // The local trackball is hidden here directly, so this also works without a controller.
        hideTrackball();
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (const auto t = timeAtViewPosition(e->position())) {
            // This has to come before the arguments are filled, because it sets the snapped point
            // that the controller is given.
            showTrackballAt(*t);
            SleepTrackballArguments arguments;
            arguments.point = m_trackballPoint;
            if (m_controller)
                m_controller->handleTrackballPositionChanging(m_chartId, arguments);
            Q_EMIT trackballMoved(m_chartId);
        }
        break;
    }
    default:
        break;
    }
    // The event is observed but not consumed, so the chart view still handles it.
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

#include "moc_sleep_chart_view.cpp"
