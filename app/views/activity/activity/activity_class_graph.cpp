/*
 * Draws a day's activity classes as horizontal bars over time, one row per class, with a
 * tap-driven trackball. The constructor turns the activity into points and runs; with no points it
 * shows a message and builds no chart. Otherwise buildChart creates the axes, an empty anchor
 * series and the overlay items, which have no pixel positions yet. placeOverlays gives them
 * positions through the anchor whenever the plot area changes. A tap goes from eventFilter to
 * showTrackballAtPixel, which stores the chosen time and calls placeOverlays again.
 */
#include "views/activity/activity/activity_class_graph.h"

#include "core/foundation/l10n/texts/activity_texts.h"

#include "kit/ui_kit/dialog/modal_style.h"
#include "views/activity/activity/activity_view_parts.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsItem>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

// In class units: class 2 fills 1.6 to 2.4, which leaves a gap of 0.2 before the bar of class 3
// begins at 2.6.
constexpr double kBarHalfHeight = 0.4;
// Compared with the horizontal plus vertical movement: 4 px across and 2 px down is 6 and still a
// tap, 4 and 3 is 7 and not.
constexpr int kTapSlopPx = 6;

QFont pixelFont(int px)
{
    QFont f;
    f.setPixelSize(px);
    return f;
}

QPen dashedGrid(const QColor &color)
{
    QPen pen(color, 1);
    // Dash lengths count in pen widths, so with a width of 1 they are 5 px drawn and 5 px skipped.
    pen.setDashPattern({5, 5});
    return pen;
}

} // namespace

/// Every bar of the strip in one item: the rectangles are worked out when the plot area changes,
/// and painting only fills them.
class ActivityClassBarsItem : public QGraphicsItem
{
public:
    explicit ActivityClassBarsItem(QGraphicsItem *parent = nullptr) : QGraphicsItem(parent) { }

    // rects and colors must have the same length, since paint reads both with one index.
    void setBars(std::vector<QRectF> rects, std::vector<QColor> colors, const QRectF &clip)
    {
        // Must come before m_clip changes, because boundingRect returns m_clip and the scene has
        // to learn of the change while the old bounds still hold.
        prepareGeometryChange();
        m_rects = std::move(rects);
        m_colors = std::move(colors);
        m_clip = clip;
    }
    const std::vector<QRectF> &rects() const { return m_rects; }

    QRectF boundingRect() const override { return m_clip; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->save();
        // Keeps the painting inside boundingRect, as the scene requires; a bar that reaches past
        // the plot area is cut at its edge.
        painter->setClipRect(m_clip);
        painter->setPen(Qt::NoPen);
        for (size_t i = 0; i < m_rects.size(); ++i)
            painter->fillRect(m_rects[i], m_colors[i]);
        painter->restore();
    }

private:
    std::vector<QRectF> m_rects;
    std::vector<QColor> m_colors;
    QRectF m_clip;
};

// m_runs is computed from m_points, and members are initialised in the order they are declared, so
// m_points must stay declared before m_runs.
ActivityClassGraph::ActivityClassGraph(const DailyActivity &activity, QWidget *parent)
    : QWidget(parent), m_points(processActivityClassData(activity.activityClasses)),
      m_runs(activityClassRuns(m_points))
{
    setObjectName(QStringLiteral("ActivityClassGraph"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // This path leaves the widget without chart, view or items, which is why the methods that can
    // be called from outside test for them first.
    if (m_points.empty()) {
        const AppTheme theme = appThemeOf(parent ? parent : this);
        QLabel *empty = activityLabel(tx(l10n::actNoClassData), theme.bodyMedium,
            activityMutedColor(theme), this, QStringLiteral("activity_classes_empty"));
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty);
        return;
    }
    buildChart();
    layout->addWidget(m_view);
}

ActivityClassGraph::~ActivityClassGraph() = default;

// Needs at least one point, as it reads the first and last. It takes them as the earliest and the
// latest, so m_points must be in time order.
void ActivityClassGraph::buildChart()
{
    const AppTheme theme = appThemeOf(parentWidget() ? parentWidget() : this);
    const QColor text = theme.scheme.onSurface;
    QColor grid = theme.outlineColor;
    grid.setAlphaF(0.35);

    m_chart = new QChart;
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setBackgroundVisible(false);
    m_chart->setPlotAreaBackgroundVisible(false);
    m_chart->legend()->hide();
    // The 22 px at the bottom make room for the hour labels, which placeOverlays puts 4 px below
    // the plot and for which the axis reserves nothing.
    m_chart->setMargins(QMargins(4, 4, 12, 22));

    const int64_t firstMs = m_points.front().time.millisecondsSinceEpoch();
    // The last minute's bar is a minute wide; one point alone still gets a visible span.
    const int64_t lastMs = m_points.back().time.millisecondsSinceEpoch() + 60 * 1000;

    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setRange(double(firstMs), double(lastMs));
    // QCategoryAxis ignores a repeated label or a value that is not above the previous one, so the
    // ticks must be distinct and ascending. The same list feeds the hour labels below, which keeps
    // each label on a grid line.
    const std::vector<int64_t> ticks = activityClassHourTicks(firstMs, lastMs);
    // The axis gives the hourly grid lines; the hour labels are our own items, thinned to the
    // width (see placeOverlays).
    for (int64_t tick : ticks)
        x->append(QString::number(tick), double(tick));
    x->setLabelsVisible(false);
    x->setGridLinePen(dashedGrid(grid));
    x->setGridLineVisible(true);
    x->setLinePen(QPen(grid, 1));
    x->setTruncateLabels(false);
    m_chart->addAxis(x, Qt::AlignBottom);

    auto *y = new QCategoryAxis;
    // Puts each class name level with the centre of its bar; the default position would be midway
    // between two values.
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a row of room below the first class and above the last, so their bars are whole.
    y->setRange(-0.5, 5.5);
    for (int code = 0; code <= 5; ++code)
        y->append(activityClassName(code), code);
    y->setLabelsColor(text);
    y->setLabelsFont(pixelFont(12));
    y->setGridLineVisible(false);
    y->setLinePen(QPen(grid, 1));
    y->setTruncateLabels(false);
    m_chart->addAxis(y, Qt::AlignLeft);

    // The series the bars and the trackball map through; its points are the chart's own items.
    m_anchor = new QLineSeries;
    m_anchor->setName(tx(l10n::actClasses));
    m_anchor->setPen(Qt::NoPen);
    m_chart->addSeries(m_anchor);
    // An axis can be attached only when series and axis already belong to the same chart, so this
    // follows addAxis and addSeries.
    m_anchor->attachAxis(x);
    m_anchor->attachAxis(y);

    // The view puts the chart into its scene. Until then m_chart->scene() is null, so the view has
    // to exist before any overlay item is added.
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("activity_classes_chart"));
    m_view->setRenderHint(QPainter::Antialiasing, false);
    m_view->setStyleSheet(QStringLiteral("background: transparent"));
    m_view->setFrameShape(QFrame::NoFrame);
    // A graphics view receives mouse events on its viewport, not on itself, so the filter goes
    // there.
    m_view->viewport()->installEventFilter(this);
    m_view->viewport()->setCursor(Qt::PointingHandCursor);

    for (int64_t tick : ticks) {
        auto *label = new QGraphicsSimpleTextItem(
            DateTime::fromMillisecondsSinceEpoch(tick).toLocal().time().toString(
                QStringLiteral("HH:mm")));
        label->setFont(pixelFont(11));
        label->setBrush(text);
        // Stays hidden until placeOverlays knows the pixel width of an hour and can choose which
        // labels fit.
        label->hide();
        m_chart->scene()->addItem(label);
        m_hourLabels.emplace_back(tick, label);
    }

    m_bars = new ActivityClassBarsItem;
    m_chart->scene()->addItem(m_bars);
    // Stacking from back to front: bars at 5, trackball line at 10, tooltip at 11.
    m_bars->setZValue(5);

    QColor line = theme.scheme.primary;
    line.setAlphaF(0.5);
    m_trackballLine = new QGraphicsLineItem;
    m_trackballLine->setPen(QPen(line, 1));
    m_trackballLine->setZValue(10);
    m_trackballLine->hide();
    m_chart->scene()->addItem(m_trackballLine);

    m_tooltipBox = new QGraphicsRectItem;
    m_tooltipBox->setBrush(
        theme.tooltipBackground.isValid() ? theme.tooltipBackground : theme.cardColor);
    m_tooltipBox->setPen(QPen(theme.outlineColor, 1));
    m_tooltipBox->setZValue(11);
    m_tooltipBox->hide();
    m_chart->scene()->addItem(m_tooltipBox);
    // As a child of the box the text moves, shows and hides with it, so only the box is handled
    // later.
    m_tooltipText = new QGraphicsTextItem(m_tooltipBox);
    m_tooltipText->setFont(pixelFont(12));

    // Connected last because placeOverlays uses the bars, labels and trackball items made above.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeOverlays(); });
}

// The result is in the view's viewport coordinates, rounded to whole pixels by mapFromScene, and
// so can be passed to showTrackballAtPixel. It is empty while the plot area has no size.
std::optional<QPointF> ActivityClassGraph::pixelOf(const DateTime &time, double activityClass) const
{
    if (!m_chart || m_chart->plotArea().isEmpty())
        return std::nullopt;
    const QPointF scene = m_chart->mapToPosition(
        QPointF(double(time.millisecondsSinceEpoch()), activityClass), m_anchor);
    return m_view->mapFromScene(scene);
}

// Scene coordinates, one rectangle per run in the order of m_runs; empty until the first
// placement.
std::vector<QRectF> ActivityClassGraph::barRects() const
{
    return m_bars ? m_bars->rects() : std::vector<QRectF> {};
}

void ActivityClassGraph::placeOverlays()
{
    const QRectF plot = m_chart->plotArea();
    if (plot.isEmpty())
        return;
    std::vector<QRectF> rects;
    std::vector<QColor> colors;
    rects.reserve(m_runs.size());
    colors.reserve(m_runs.size());
    for (const ActivityClassRun &run : m_runs) {
        const double c = double(run.activityClass);
        // Pixel y grows downwards, so the larger class value is the top edge: a run of class 3
        // goes from 3.4 at the top to 2.6 at the bottom.
        const QPointF topLeft
            = m_chart->mapToPosition(QPointF(double(run.startMs), c + kBarHalfHeight), m_anchor);
        const QPointF bottomRight
            = m_chart->mapToPosition(QPointF(double(run.endMs), c - kBarHalfHeight), m_anchor);
        rects.push_back(QRectF(topLeft, bottomRight).normalized());
        colors.push_back(activityClassColor(run.activityClass));
    }
    m_bars->setBars(std::move(rects), std::move(colors), plot);

    if (!m_hourLabels.empty()) {
        // Measured between the first tick and a point one hour later. The axis is linear, so the
        // distance holds for the whole day.
        const double pxPerHour = std::abs(
            m_chart
                ->mapToPosition(
                    QPointF(double(m_hourLabels.front().first + 3600 * 1000), 0), m_anchor)
                .x()
            - m_chart->mapToPosition(QPointF(double(m_hourLabels.front().first), 0), m_anchor).x());
        // The first label's width stands for all of them. The step divides the hour below and must
        // not be zero.
        const int step = activityClassHourLabelStep(
            pxPerHour, m_hourLabels.front().second->boundingRect().width());
        for (size_t i = 0; i < m_hourLabels.size(); ++i) {
            auto [tick, label] = m_hourLabels[i];
            // Tests the local hour, not the index, so labels keep to the same clock hours wherever
            // the data begins: with step 2 and a first tick at 07:00, 08:00 and 10:00 are shown.
            const bool shown
                = (DateTime::fromMillisecondsSinceEpoch(tick).toLocal().hour() % step) == 0;
            label->setVisible(shown);
            const double x = m_chart->mapToPosition(QPointF(double(tick), 0), m_anchor).x();
            label->setPos(x - label->boundingRect().width() / 2, plot.bottom() + 4);
        }
    }

    // The trackball is kept as a time and not as a pixel, so after a resize the line and tooltip
    // are placed anew at the same moment.
    if (!m_trackballTime)
        return;
    const double x
        = m_chart
              ->mapToPosition(
                  QPointF(double(m_trackballTime->millisecondsSinceEpoch()), 0), m_anchor)
              .x();
    m_trackballLine->setLine(x, plot.top(), x, plot.bottom());
    // The tooltip sits beside the line, inside the plot.
    const QRectF textRect = m_tooltipText->boundingRect();
    const QSizeF size(textRect.width(), textRect.height());
    // Example: with a plot from 50 to 400, a box 120 wide and x at 300, the right side would end
    // at 428, so the box moves to 172. The later clamp to the plot's left edge wins when neither
    // side has room.
    double left = x + 8;
    if (left + size.width() > plot.right())
        left = x - 8 - size.width();
    left = std::max(left, plot.left());
    // The rectangle starts at the item's own origin, where the child text also lies; setPos then
    // moves both.
    m_tooltipBox->setRect(QRectF(QPointF(0, 0), size));
    m_tooltipBox->setPos(left, plot.top() + 4);
}

// Takes a pixel of the view's viewport. Only its x matters: the height of the tap does not affect
// which point is chosen.
void ActivityClassGraph::showTrackballAtPixel(const QPointF &pixel)
{
    if (!m_chart)
        return;
    const QPointF value = m_chart->mapToValue(m_view->mapToScene(pixel.toPoint()), m_anchor);
    const auto point = nearestActivityClassPoint(m_points, int64_t(value.x()));
    // Without a nearest point the trackball stays as it was.
    if (!point)
        return;
    // Must be set before placeOverlays, which leaves the trackball alone while there is no time.
    m_trackballTime = point->time;
    const QStringList lines = activityClassTooltipLines(m_points, point->time);
    const auto shown = activityClassTrackballPoint(m_points, point->time);
    const AppTheme theme = appThemeOf(this);
    const QString textColor
        = theme.tooltipText.isValid() ? theme.tooltipText.name() : theme.scheme.onSurface.name();
    const QString className = QStringLiteral("<span style='color:%1; font-weight:600'>%2</span>")
                                  .arg(activityClassColor(shown->activityClass).name(),
                                      activityClassName(shown->activityClass).toHtmlEscaped());
    // The multi-argument arg fills the places in one pass, so a percent sign in a line is not
    // taken for a placeholder. value gives an empty string if a line is absent, and escaping keeps
    // the text from being read as markup.
    const QString html
        = QStringLiteral("<div style='color:%1'>%2<br/>%3<br/>%4</div>")
              .arg(textColor, lines.value(0).toHtmlEscaped(), lines.value(1).toHtmlEscaped(),
                  tx(l10n::actClassTip).arg(className));
    m_tooltipText->setHtml(html);
    m_trackballLine->show();
    m_tooltipBox->show();
    // Comes after setHtml because the box takes its size from the new text.
    placeOverlays();
}

QStringList ActivityClassGraph::visibleHourLabels() const
{
    QStringList out;
    for (const auto &[tick, label] : m_hourLabels)
        if (label->isVisible())
            out << label->text();
    return out;
}

bool ActivityClassGraph::isTrackballVisible() const
{
    return m_trackballLine && m_trackballLine->isVisible();
}

// Worked out again from the stored time as plain text, without the tooltip's markup; empty until a
// point has been chosen.
QStringList ActivityClassGraph::trackballLines() const
{
    if (!m_trackballTime)
        return {};
    return activityClassTooltipLines(m_points, *m_trackballTime);
}

bool ActivityClassGraph::eventFilter(QObject *watched, QEvent *event)
{
    if (m_view && watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            // Pressing another button clears the flag, so a release counts as a tap only after a
            // left press.
            m_pressed = e->button() == Qt::LeftButton;
            m_pressPos = e->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
            auto *e = static_cast<QMouseEvent *>(event);
            m_pressed = false;
            // A tap, not a drag.
            if ((e->position().toPoint() - m_pressPos).manhattanLength() <= kTapSlopPx)
                showTrackballAtPixel(e->position());
        }
    }
    // The base filter returns false, so the chart view still gets each event.
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

#include "moc_activity_class_graph.cpp"
