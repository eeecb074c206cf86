#include "views/session_graph/graph/session_sample_chart.h"

#include "kit/ui_kit/snackbar/toast_timer.h"
#include "views/session_graph/graph/session_graph_style.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace velmora::session_graph {

namespace {

// Qt Charts draws its grid at z 2, axes at 3 and series from 4 on.
constexpr double kBandZ = 2.5;
constexpr double kBandLabelZ = 2.7;
constexpr double kTimeLabelInsetPx = 2;
constexpr double kAnnotationZ = 10;
constexpr double kTrackballZ = 20;
constexpr double kTooltipZ = 30;
constexpr double kMinVisibleFraction = 0.1; // the deepest zoom shows a tenth of the session
// Beyond this many pieces a line is drawn over its gaps: thousands of one-sample pieces would
// cost more than the gaps tell.
constexpr size_t kMaxSegments = 400;
constexpr qsizetype kMaxMarkerPoints = 3000;
// A line longer than this is drawn from the minimum and maximum of each of this many slices:
// a screen shows no more, and the extremes stay exact (values come from the rows).
constexpr qsizetype kMaxLinePoints = 4000;

QList<QPointF> decimated(const QList<QPointF> &points)
{
    if (points.size() <= kMaxLinePoints)
        return points;
    const qsizetype slices = kMaxLinePoints / 2;
    const qsizetype per = (points.size() + slices - 1) / slices;
    QList<QPointF> out;
    out.reserve(slices * 2 + 2);
    for (qsizetype i = 0; i < points.size(); i += per) {
        const qsizetype end = std::min(points.size(), i + per);
        qsizetype lo = i, hi = i;
        for (qsizetype j = i + 1; j < end; ++j) {
            if (points[j].y() < points[lo].y())
                lo = j;
            if (points[j].y() > points[hi].y())
                hi = j;
        }
        out.append(points[std::min(lo, hi)]);
        if (lo != hi)
            out.append(points[std::max(lo, hi)]);
    }
    if (out.back() != points.back())
        out.append(points.back());
    return out;
}

double ms(const DateTime &t)
{
    return double(t.millisecondsSinceEpoch());
}

QPen dashedGrid(const QColor &color)
{
    QPen pen(color, 1);
    pen.setDashPattern({5, 5});
    return pen;
}

} // namespace

SessionSampleChart::SessionSampleChart(SampleChartSetup setup, TimerFactory timers, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup)), m_timers(std::move(timers))
{
    setObjectName(QStringLiteral("session_chart_") + m_setup.chartId);
    if (!m_setup.rows)
        m_setup.rows = std::make_shared<const ChartRows>();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_chart = new QChart;
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setBackgroundVisible(false);
    m_chart->setMargins(
        QMargins(m_setup.marginPx, m_setup.marginPx, m_setup.marginPx, m_setup.marginPx));
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("session_chart_view"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setStyleSheet(QStringLiteral("background: transparent"));
    m_view->setMouseTracking(true);
    m_view->viewport()->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    m_view->viewport()->setCursor(Qt::PointingHandCursor);
    m_view->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_view);
    if (m_timers && m_setup.exitDelayMs > 0)
        m_exitTimer = m_timers();
    m_theme = themeFor(this); // read once: building a theme derives its colours
    m_trackball = std::make_shared<WidgetChartTrackball<SessionSampleChart>>(this);
    m_controller = std::make_shared<WidgetChartSeriesController<SessionSampleChart>>(this);
    buildChart();
}

SessionSampleChart::~SessionSampleChart() = default;

QLineSeries *SessionSampleChart::anchor(bool rightAxis) const
{
    return rightAxis && m_anchorRight ? m_anchorRight : m_anchor;
}

void SessionSampleChart::buildChart()
{
    const ChartRows &rows = *m_setup.rows;

    m_chart->setPlotAreaBackgroundVisible(true);
    m_chart->setPlotAreaBackgroundBrush(Qt::transparent);

    m_fullMin = rows.empty() ? 0 : ms(rows.front().timestamp);
    m_fullMax = rows.empty() ? 1 : ms(rows.back().timestamp);
    if (m_fullMax <= m_fullMin)
        m_fullMax = m_fullMin + 1000;

    m_x = new QValueAxis;
    m_x->setRange(m_fullMin, m_fullMax);
    m_x->setLabelsVisible(false);
    // Hidden labels are still made and measured (as rich text) at every layout; a format
    // without a number makes them empty, and empty ones are not measured.
    m_x->setLabelFormat(QStringLiteral(" "));
    m_x->setTickType(QValueAxis::TicksDynamic);
    const double interval = double(xAxisIntervalMinutes(rows)) * 60000.0;
    m_x->setTickInterval(interval);
    m_x->setTickAnchor(std::floor(m_fullMin / interval) * interval);
    m_x->setGridLineVisible(m_setup.gridLines);
    m_x->setMinorGridLineVisible(false);
    m_x->setVisible(m_setup.timeAxisVisible);
    m_chart->addAxis(m_x, Qt::AlignBottom);

    auto makeValueAxis = [&](bool right) {
        auto *axis = new QValueAxis;
        axis->setLabelsFont(pixelFont(m_setup.mobile || m_setup.compactValueAxes ? 9 : 11));
        axis->setGridLineVisible(m_setup.gridLines && !right);
        axis->setTitleFont(pixelFont(kSmallPx));
        axis->setTitleText(right ? m_setup.secondaryTitle : m_setup.primaryTitle);
        double lo = 0, hi = 0;
        bool any = false;
        for (const SampleSeriesLine &s : m_setup.series) {
            if (s.rightAxis != right)
                continue;
            const int index = variableIndex(s.key);
            for (const ChartRow &row : rows)
                if (const auto v = row.value(index); v && std::isfinite(*v)) {
                    lo = any ? std::min(lo, *v) : *v;
                    hi = any ? std::max(hi, *v) : *v;
                    any = true;
                }
        }
        if (!right && m_setup.primaryRange) {
            lo = m_setup.primaryRange->first;
            hi = m_setup.primaryRange->second;
            axis->setRange(lo, hi);
        } else {
            if (!any) {
                lo = 0;
                hi = 1;
            }
            const double pad = std::max((hi - lo) * 0.05, 0.5);
            axis->setRange(lo - pad, hi + pad);
            axis->setTickCount(m_setup.compactValueAxes ? 3 : 5);
            axis->applyNiceNumbers();
        }
        axis->setReverse(!right && m_setup.primaryInverted);
        axis->setLabelFormat(
            !right && m_setup.paceLabels ? QStringLiteral("%.0f:00") : QStringLiteral("%.0f"));
        m_chart->addAxis(axis, right ? Qt::AlignRight : Qt::AlignLeft);
        auto *anchorSeries = new QLineSeries;
        anchorSeries->setPen(Qt::NoPen);
        anchorSeries->append(m_fullMin, axis->min());
        m_chart->addSeries(anchorSeries);
        anchorSeries->attachAxis(m_x);
        anchorSeries->attachAxis(axis);
        return std::make_pair(axis, anchorSeries);
    };
    std::tie(m_y, m_anchor) = makeValueAxis(false);
    if (m_setup.secondaryAxis)
        std::tie(m_yRight, m_anchorRight) = makeValueAxis(true);

    buildSeries();

    m_chart->legend()->setVisible(m_setup.legend);
    if (m_setup.legend) {
        // Above the plot: the time labels take the room below it.
        m_chart->legend()->setAlignment(Qt::AlignTop);
        m_chart->legend()->setFont(pixelFont(kSmallPx));
        std::vector<QString> shown;
        for (QLegendMarker *marker : m_chart->legend()->markers()) {
            const QString name = marker->series()->name();
            const bool first
                = !name.isEmpty() && std::find(shown.begin(), shown.end(), name) == shown.end();
            marker->setVisible(first);
            if (first)
                shown.push_back(name);
        }
    }

    // Room under the plot for our own time labels.
    if (m_setup.timeAxisVisible) {
        const QFontMetrics fm(
            pixelFont(m_setup.mobile ? 9 : 11, QFont::Normal, QStringLiteral("JetBrainsMono")));
        const QString sample
            = timeAxisLabel(DateTime::fromMillisecondsSinceEpoch(qint64(m_fullMax)),
                m_setup.startTime, m_setup.mobile && !m_setup.longTimeLabels);
        const int w = fm.horizontalAdvance(sample);
        const int band = m_setup.rotateTimeLabels
            ? int(std::ceil(w * 0.7071 + fm.height() * 0.7071)) + 6
            : fm.height() + 6;
        QMargins margins = m_chart->margins();
        margins.setBottom(m_setup.marginPx + band);
        margins.setLeft(
            m_setup.marginPx + (m_setup.rotateTimeLabels ? std::max(0, int(w * 0.7071) - 40) : 0));
        m_chart->setMargins(margins);
    }

    restyleChart();

    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeOverlays(); });
    connect(m_x, &QValueAxis::rangeChanged, this, [this] {
        placeOverlays();
        Q_EMIT zoomChanged();
    });
}

void SessionSampleChart::buildSeries()
{
    const ChartRows &rows = *m_setup.rows;
    for (const SampleSeriesLine &s : m_setup.series) {
        const int index = variableIndex(s.key);
        if (index < 0)
            continue;
        std::vector<QList<QPointF>> segments(1);
        for (const ChartRow &row : rows) {
            const auto v = row.value(index);
            if (!v || !std::isfinite(*v)) {
                if (!segments.back().isEmpty())
                    segments.emplace_back();
                continue;
            }
            segments.back().append(QPointF(ms(row.timestamp), *v));
        }
        if (segments.back().isEmpty())
            segments.pop_back();
        if (segments.size() > kMaxSegments) {
            QList<QPointF> joined;
            for (auto &segment : segments)
                joined.append(segment);
            segments.assign(1, std::move(joined));
        }
        QColor color = s.color;
        color.setAlphaF(float(s.opacity));
        for (auto &points : segments) {
            auto *series = new QLineSeries;
            series->setName(variableDisplayName(s.key)); // the legend shows it
            QPen pen(color, 2);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            series->setPen(pen);
            if (s.markers && points.size() <= kMaxMarkerPoints) {
                series->setPointsVisible(true);
                series->setMarkerSize(2);
            }
            series->replace(decimated(points));
            m_chart->addSeries(series);
            series->attachAxis(m_x);
            series->attachAxis(s.rightAxis && m_yRight ? m_yRight : m_y);
            m_series.emplace_back(s.key, series);
        }
    }
}

std::vector<QLineSeries *> SessionSampleChart::seriesFor(const QString &key) const
{
    std::vector<QLineSeries *> out;
    for (const auto &[k, s] : m_series)
        if (k == key)
            out.push_back(s);
    return out;
}

void SessionSampleChart::clearItems(std::vector<QGraphicsItem *> &items)
{
    for (QGraphicsItem *item : items)
        delete item;
    items.clear();
}

void SessionSampleChart::setTimeBands(std::vector<TimeBand> bands)
{
    m_timeBands.clear();
    m_selectionBand.reset();
    for (TimeBand &band : bands) {
        if (band.kind == TimeBand::Kind::selection)
            m_selectionBand = band;
        else
            m_timeBands.push_back(std::move(band));
    }
    placeOverlays();
}

void SessionSampleChart::setSelectionBand(std::optional<TimeBand> band)
{
    m_selectionBand = std::move(band);
    placeSelection();
}

void SessionSampleChart::setValueBands(
    std::vector<ValueBand> primary, std::vector<ValueBand> secondary)
{
    m_valueBands = std::move(primary);
    m_valueBandsRight = std::move(secondary);
    placeOverlays();
}

void SessionSampleChart::setLapLabels(std::vector<LapLabel> labels)
{
    m_lapLabels = std::move(labels);
    placeOverlays();
}

void SessionSampleChart::setTrimLines(std::vector<DateTime> lines, QColor color)
{
    m_trimLines = std::move(lines);
    m_trimColor = color;
    placeOverlays();
}

std::vector<QGraphicsItem *> SessionSampleChart::overlayItems(const QString &kind) const
{
    std::vector<QGraphicsItem *> out;
    for (const auto *list : {&m_overlay, &m_selectionItems})
        for (QGraphicsItem *item : *list)
            if (item->data(0).toString() == kind)
                out.push_back(item);
    return out;
}

void SessionSampleChart::placeOverlays()
{
    clearItems(m_overlay);
    if (!m_chart->scene() || !m_anchor)
        return;
    // The chart's own items (lines, axes, grid) are painted once into a cache; a trackball or
    // band move over them then costs a blit, not a new stroke of every line. The kit makes
    // some of them only at its first layout, so this runs at every placement.
    for (QGraphicsItem *item : m_chart->scene()->items())
        if (item != m_chart && item->data(0).toString().isEmpty())
            item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    const QRectF plot = m_chart->plotArea();
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    const AppTheme &theme = m_theme;
    auto xOf = [&](const DateTime &t) {
        return m_chart->mapToPosition(QPointF(ms(t), m_y->min()), m_anchor).x();
    };
    auto add = [&](QGraphicsItem *item, const char *kind, double z) {
        item->setData(0, QString::fromLatin1(kind));
        item->setZValue(z);
        m_chart->scene()->addItem(item);
        item->setPos(m_chart->mapToScene(item->pos()));
        m_overlay.push_back(item);
    };

    for (const TimeBand &band : m_timeBands) {
        double x0 = xOf(band.start), x1 = xOf(band.end);
        if (x1 < x0)
            std::swap(x0, x1);
        if (x1 < plot.left() || x0 > plot.right())
            continue;
        x0 = std::max(x0, plot.left());
        x1 = std::min(x1, plot.right());
        auto *rect = new QGraphicsRectItem(QRectF(x0, plot.top(), x1 - x0, plot.height()));
        rect->setBrush(band.fill);
        rect->setPen(band.borderWidth > 0 ? QPen(band.border, band.borderWidth) : QPen(Qt::NoPen));
        add(rect, "time_band", kBandZ);
    }

    auto placeValueBands = [&](const std::vector<ValueBand> &bands, bool right) {
        QLineSeries *a = anchor(right);
        for (const ValueBand &band : bands) {
            double y0 = m_chart->mapToPosition(QPointF(m_fullMin, band.start), a).y();
            double y1 = m_chart->mapToPosition(QPointF(m_fullMin, band.end), a).y();
            if (y1 < y0)
                std::swap(y0, y1);
            if (y1 < plot.top() || y0 > plot.bottom())
                continue;
            y0 = std::max(y0, plot.top());
            y1 = std::min(y1, plot.bottom());
            auto *rect = new QGraphicsRectItem(QRectF(plot.left(), y0, plot.width(), y1 - y0));
            rect->setBrush(band.fill);
            QPen pen(band.border, band.borderWidth);
            if (!band.dash.isEmpty())
                pen.setDashPattern(band.dash);
            rect->setPen(band.borderWidth > 0 && band.border.alpha() > 0 ? pen : QPen(Qt::NoPen));
            add(rect, "value_band", kBandZ);
            if (!band.label.isEmpty()) {
                auto *label = new QGraphicsSimpleTextItem(band.label);
                label->setFont(pixelFont(band.labelPx > 0 ? band.labelPx : kSmallPx,
                    band.labelWeight, band.labelFamily));
                label->setBrush(
                    band.labelColor.isValid() ? band.labelColor : theme.scheme.onSurface);
                const QRectF r = label->boundingRect();
                const double x = band.labelAtEnd ? plot.right() - r.width() - 4 : plot.left() + 4;
                label->setPos(
                    x, std::max(plot.top(), y0 - (y1 - y0 < r.height() ? r.height() : 0)));
                add(label, "value_band_label", kBandLabelZ);
            }
        }
    };
    placeValueBands(m_valueBands, false);
    placeValueBands(m_valueBandsRight, true);

    // Badges are built first and placed after: those that would overlap a kept one are skipped.
    std::vector<std::pair<QGraphicsPathItem *, double>> badges;
    std::vector<std::pair<double, double>> spans;
    for (const LapLabel &lap : m_lapLabels) {
        const double x = xOf(lap.time);
        if (x < plot.left() - 1 || x > plot.right() + 1)
            continue;
        auto *text = new QGraphicsSimpleTextItem(lap.text);
        text->setFont(pixelFont(10));
        text->setBrush(Qt::white);
        const QRectF r = text->boundingRect();
        QPainterPath path;
        const QRectF box(0, 0, r.width() + 8, r.height() + 4);
        path.addRoundedRect(box, 4, 4);
        auto *frame = new QGraphicsPathItem(path);
        frame->setBrush(lap.fill);
        frame->setPen(Qt::NoPen);
        text->setParentItem(frame);
        text->setPos(4, 2);
        badges.emplace_back(frame, x);
        spans.emplace_back(x - box.width() / 2, x + box.width() / 2);
    }
    const std::vector<std::size_t> kept = spacedBadges(spans, 2);
    for (std::size_t i = 0, k = 0; i < badges.size(); ++i) {
        auto [frame, x] = badges[i];
        if (k >= kept.size() || kept[k] != i) {
            delete frame;
            continue;
        }
        ++k;
        const QRectF box = frame->path().boundingRect();
        // Anchored at value 0 of the primary axis, held inside the plot.
        double y = m_chart->mapToPosition(QPointF(m_fullMin, 0), m_anchor).y();
        y = std::clamp(y, plot.top() + box.height() / 2, plot.bottom() - box.height() / 2);
        frame->setPos(x - box.width() / 2, y - box.height() / 2);
        add(frame, "lap_label", kAnnotationZ);
    }

    for (const DateTime &t : m_trimLines) {
        const double x = xOf(t);
        if (x < plot.left() || x > plot.right())
            continue;
        auto *line = new QGraphicsRectItem(QRectF(x - 1, plot.top(), 2, plot.height()));
        line->setBrush(withAlpha(m_trimColor, 0.8));
        line->setPen(Qt::NoPen);
        add(line, "trim_line", kAnnotationZ);
    }
    placeTimeLabels();
    placeSelection();
    placeTrackball();
}

void SessionSampleChart::placeTimeLabels()
{
    clearItems(m_timeLabels);
    if (!m_setup.timeAxisVisible || !m_chart->scene())
        return;
    const QRectF plot = m_chart->plotArea();
    const AppTheme &theme = m_theme;
    const double interval = m_x->tickInterval();
    if (!(interval > 0))
        return;
    const QFont font
        = pixelFont(m_setup.mobile ? 9 : 11, QFont::Normal, QStringLiteral("JetBrainsMono"));
    const QFontMetrics fm(font);
    const bool shortForm = m_setup.mobile && !m_setup.longTimeLabels;
    double first
        = m_x->tickAnchor() + std::ceil((m_x->min() - m_x->tickAnchor()) / interval) * interval;
    // Horizontal labels that would collide are thinned by a step.
    int step = 1;
    if (!m_setup.rotateTimeLabels) {
        const double px = plot.width() * interval / std::max(1.0, m_x->max() - m_x->min());
        const int w
            = fm.horizontalAdvance(timeAxisLabel(m_setup.startTime, m_setup.startTime, shortForm))
            + 12;
        step = std::max(1, int(std::ceil(w / std::max(px, 1.0))));
    }
    double leftmost = plot.left();
    int k = 0;
    for (double v = first; v <= m_x->max() + 1; v += interval, ++k) {
        if (k % step)
            continue;
        const DateTime t = DateTime::fromMillisecondsSinceEpoch(qint64(std::llround(v)));
        auto *label = new QGraphicsSimpleTextItem(timeAxisLabel(t, m_setup.startTime, shortForm));
        label->setFont(font);
        label->setBrush(withAlpha(theme.scheme.onSurface, 0.8));
        const double x = m_chart->mapToPosition(QPointF(v, m_y->min()), m_anchor).x();
        const double w = fm.horizontalAdvance(label->text());
        if (m_setup.rotateTimeLabels) {
            label->setRotation(-45);
            label->setPos(x - w * 0.7071, plot.bottom() + 4 + w * 0.7071);
            leftmost = std::min(leftmost, x - w * 0.7071);
        } else {
            label->setPos(x - w / 2, plot.bottom() + 4);
        }
        label->setData(0, QStringLiteral("time_label"));
        label->setZValue(kBandLabelZ);
        m_chart->scene()->addItem(label);
        label->setPos(m_chart->mapToScene(label->pos()));
        m_timeLabels.push_back(label);
    }
    // A rotated label reaches left of its tick by most of its width; beside a narrow value axis
    // the set-up margin is too small, so it grows by what is missing (the next layout fits).
    if (leftmost < kTimeLabelInsetPx) {
        QMargins margins = m_chart->margins();
        margins.setLeft(margins.left() + int(std::ceil(kTimeLabelInsetPx - leftmost)));
        m_chart->setMargins(margins);
    }
}

void SessionSampleChart::placeSelection()
{
    clearItems(m_selectionItems);
    if (!m_selectionBand || !m_chart->scene() || !m_anchor)
        return;
    const QRectF plot = m_chart->plotArea();
    double x0
        = m_chart->mapToPosition(QPointF(ms(m_selectionBand->start), m_y->min()), m_anchor).x();
    double x1 = m_chart->mapToPosition(QPointF(ms(m_selectionBand->end), m_y->min()), m_anchor).x();
    if (x1 < x0)
        std::swap(x0, x1);
    if (x1 < plot.left() || x0 > plot.right())
        return;
    x0 = std::max(x0, plot.left());
    x1 = std::min(x1, plot.right());
    auto *rect = new QGraphicsRectItem(QRectF(x0, plot.top(), x1 - x0, plot.height()));
    rect->setBrush(m_selectionBand->fill);
    rect->setPen(QPen(m_selectionBand->border, m_selectionBand->borderWidth));
    rect->setData(0, QStringLiteral("selection_band"));
    rect->setZValue(kBandZ + 0.1);
    m_chart->scene()->addItem(rect);
    rect->setPos(m_chart->mapToScene(QPointF()));
    m_selectionItems.push_back(rect);
}

std::optional<DateTime> SessionSampleChart::timeAtViewPosition(const QPointF &viewPos) const
{
    if (m_setup.rows->empty() || !m_anchor)
        return std::nullopt;
    const QRectF plot = m_chart->plotArea();
    if (plot.width() <= 0)
        return std::nullopt;
    // Sub-pixel positions: a time handed between charts as a pixel comes back the same.
    QPointF chartPos = m_chart->mapFromScene(m_view->viewportTransform().inverted().map(viewPos));
    chartPos.setX(std::clamp(chartPos.x(), plot.left(), plot.right()));
    chartPos.setY(std::clamp(chartPos.y(), plot.top(), plot.bottom()));
    const QPointF value = m_chart->mapToValue(chartPos, m_anchor);
    return DateTime::fromMillisecondsSinceEpoch(qint64(std::llround(value.x())));
}

std::optional<QPointF> SessionSampleChart::viewPositionOf(
    const DateTime &t, double value, bool rightAxis) const
{
    const QRectF plot = m_chart->plotArea();
    if (plot.width() <= 0 || !m_anchor)
        return std::nullopt;
    QPointF p = m_chart->mapToPosition(QPointF(ms(t), value), anchor(rightAxis));
    // Only the time has to carry over between charts: a value beyond this chart's range still
    // gives a point on its plot.
    p.setY(std::clamp(p.y(), plot.top(), plot.bottom()));
    return m_view->viewportTransform().map(m_chart->mapToScene(p));
}

void SessionSampleChart::showTrackballAt(const DateTime &t)
{
    m_trackballRow = nearestRowIndex(*m_setup.rows, t);
    placeTrackball();
}

void SessionSampleChart::showTrackballAtPixel(const QPointF &viewPos)
{
    if (const auto t = timeAtViewPosition(viewPos))
        showTrackballAt(*t);
}

void SessionSampleChart::hideTrackball()
{
    m_trackballRow.reset();
    m_tooltip.clear();
    clearItems(m_trackballItems);
}

std::optional<DateTime> SessionSampleChart::trackballTime() const
{
    if (!m_trackballRow)
        return std::nullopt;
    return (*m_setup.rows)[*m_trackballRow].timestamp;
}

QStringList SessionSampleChart::tooltipTexts() const
{
    QStringList out;
    for (const TooltipLine &line : m_tooltip)
        out << (line.value.isEmpty() ? line.label : line.label + u' ' + line.value);
    return out;
}

double SessionSampleChart::rowValueForAxis(const ChartRow &row) const
{
    for (const SampleSeriesLine &s : m_setup.series)
        if (const auto v = row.value(s.key); v && !s.rightAxis)
            return *v;
    return m_y ? m_y->min() : 0.0;
}

void SessionSampleChart::placeTrackball()
{
    clearItems(m_trackballItems);
    if (!m_trackballRow || !m_chart->scene() || *m_trackballRow >= m_setup.rows->size())
        return;
    const ChartRow &row = (*m_setup.rows)[*m_trackballRow];
    const QRectF plot = m_chart->plotArea();
    const double x = m_chart->mapToPosition(QPointF(ms(row.timestamp), m_y->min()), m_anchor).x();
    if (x < plot.left() - 0.5 || x > plot.right() + 0.5)
        return;
    const AppTheme &theme = m_theme;
    auto add = [&](QGraphicsItem *item, const char *kind, double z) {
        item->setData(0, QString::fromLatin1(kind));
        item->setZValue(z);
        m_chart->scene()->addItem(item);
        item->setPos(m_chart->mapToScene(item->pos()));
        m_trackballItems.push_back(item);
    };
    auto *line = new QGraphicsLineItem(x, plot.top(), x, plot.bottom());
    line->setPen(QPen(withAlpha(theme.scheme.onSurface, 0.5), 1));
    add(line, "trackball_line", kTrackballZ);
    const double r = m_setup.trackballMarkerPx / 2.0;
    for (const SampleSeriesLine &s : m_setup.series) {
        const auto v = row.value(s.key);
        if (!v)
            continue;
        const QPointF p
            = m_chart->mapToPosition(QPointF(ms(row.timestamp), *v), anchor(s.rightAxis));
        if (!plot.adjusted(-1, -1, 1, 1).contains(p))
            continue;
        auto *marker = new QGraphicsEllipseItem(p.x() - r, p.y() - r, 2 * r, 2 * r);
        marker->setBrush(theme.cardColor);
        marker->setPen(QPen(s.color, 1));
        add(marker, "trackball_marker", kTrackballZ + 1);
    }
    m_tooltip = m_setup.tooltip ? m_setup.tooltip(row) : Tooltip {};
    if (m_tooltip.empty())
        return;
    // The tooltip frame: padding 8, card colour at 0.9, a thin divider-coloured border.
    auto *frame = new QGraphicsPathItem;
    double y = 8, width = 0;
    for (const TooltipLine &l : m_tooltip) {
        const bool bold
            = l.style == TooltipLine::Style::smallBold || l.style == TooltipLine::Style::labelBold;
        const bool labelStyle
            = l.style == TooltipLine::Style::label || l.style == TooltipLine::Style::labelBold;
        double xPos = 8, lineHeight = 0;
        if (l.dot) {
            auto *dot = new QGraphicsEllipseItem(xPos, y + 2, 10, 10, frame);
            dot->setBrush(*l.dot);
            dot->setPen(Qt::NoPen);
            xPos += 18;
            lineHeight = 14;
        }
        auto *label = new QGraphicsSimpleTextItem(l.label, frame);
        label->setFont(pixelFont(labelStyle ? kLabelPx : kSmallPx,
            bold && l.value.isEmpty() ? QFont::Bold : QFont::Normal));
        label->setBrush(l.color.value_or(theme.scheme.onSurface));
        label->setPos(xPos, y);
        xPos += label->boundingRect().width();
        lineHeight = std::max(lineHeight, label->boundingRect().height());
        if (!l.value.isEmpty()) {
            xPos += 8;
            auto *value = new QGraphicsSimpleTextItem(l.value, frame);
            value->setFont(pixelFont(kMediumLabelPx, bold ? QFont::Bold : QFont::DemiBold));
            value->setBrush(theme.scheme.onSurface);
            value->setPos(xPos, y);
            xPos += value->boundingRect().width();
            lineHeight = std::max(lineHeight, value->boundingRect().height());
        }
        width = std::max(width, xPos);
        y += lineHeight + 2;
    }
    const QRectF box(0, 0, width + 8, y + 6);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    frame->setPath(path);
    frame->setBrush(withAlpha(theme.cardColor, 0.9));
    frame->setPen(QPen(withAlpha(theme.outlineColor, 0.6), 0.6));
    double left = x + 12;
    if (left + box.width() > plot.right())
        left = x - 12 - box.width();
    left = std::max(left, 0.0);
    frame->setPos(left, plot.top() + 4);
    add(frame, "tooltip", kTooltipZ);
}

bool SessionSampleChart::isZoomed() const
{
    const double full = m_fullMax - m_fullMin;
    return m_x && (m_x->min() > m_fullMin + full * 1e-6 || m_x->max() < m_fullMax - full * 1e-6);
}

void SessionSampleChart::resetZoom()
{
    hideTrackball();
    m_x->setRange(m_fullMin, m_fullMax);
}

void SessionSampleChart::applyZoomLevel(double level)
{
    const auto [lo, hi] = zoomedRange(m_fullMin, m_fullMax, m_x->min(), m_x->max(), level);
    m_x->setRange(lo, hi);
}

std::pair<double, double> SessionSampleChart::visibleTimeRange() const
{
    return {m_x->min(), m_x->max()};
}

void SessionSampleChart::zoomToViewRange(double x0, double x1)
{
    if (x1 < x0)
        std::swap(x0, x1);
    const auto t0 = timeAtViewPosition(QPointF(x0, 0));
    const auto t1 = timeAtViewPosition(QPointF(x1, 0));
    if (!t0 || !t1)
        return;
    const double full = m_fullMax - m_fullMin;
    double lo = ms(*t0), hi = ms(*t1);
    const double minWidth = full * kMinVisibleFraction;
    if (hi - lo < minWidth) {
        const double mid = (lo + hi) / 2;
        lo = mid - minWidth / 2;
        hi = mid + minWidth / 2;
    }
    lo = std::max(lo, m_fullMin);
    hi = std::min(hi, m_fullMax);
    if (hi - lo < minWidth)
        lo < m_fullMin + 1 ? hi = lo + minWidth : lo = hi - minWidth;
    m_x->setRange(lo, hi);
}

void SessionSampleChart::panBy(double dxPx)
{
    const QRectF plot = m_chart->plotArea();
    if (plot.width() <= 0)
        return;
    const double width = m_x->max() - m_x->min();
    double shift = -dxPx / plot.width() * width;
    shift = std::clamp(shift, m_fullMin - m_x->min(), m_fullMax - m_x->max());
    m_x->setRange(m_x->min() + shift, m_x->max() + shift);
}

void SessionSampleChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        const bool wasDark = m_theme.scheme.brightness == Brightness::Dark;
        m_theme = themeFor(this);
        if ((m_theme.scheme.brightness == Brightness::Dark) != wasDark)
            restyleChart();
        placeOverlays();
    }
}

void SessionSampleChart::restyleChart()
{
    const QColor text = m_theme.scheme.onSurface;
    const QColor grid = withAlpha(m_theme.outlineColor, 0.2);
    m_chart->setPlotAreaBackgroundPen(m_setup.plotBorderWidth > 0
            ? QPen(withAlpha(m_theme.outlineColor, 0.5), m_setup.plotBorderWidth)
            : QPen(Qt::NoPen));
    for (QValueAxis *axis : {m_x, m_y, m_yRight}) {
        if (!axis)
            continue;
        axis->setGridLinePen(dashedGrid(grid));
        axis->setLinePen(QPen(grid, 1));
        if (axis != m_x) {
            axis->setLabelsColor(text);
            axis->setTitleBrush(text);
        }
    }
    if (m_setup.legend)
        m_chart->legend()->setLabelColor(text);
}

bool SessionSampleChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        if (m_exitTimer)
            m_exitTimer->stop();
        Q_EMIT pointerEntered(m_setup.chartId);
        break;
    case QEvent::Leave:
        if (m_exitTimer) {
            QPointer<SessionSampleChart> self(this);
            m_exitTimer->start(m_setup.exitDelayMs, [self] {
                if (self)
                    Q_EMIT self->pointerExited(self->m_setup.chartId);
            });
        } else {
            Q_EMIT pointerExited(m_setup.chartId);
        }
        break;
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton && e->buttons() == Qt::LeftButton) {
            if (m_setup.zoomPan && (e->modifiers() & Qt::ShiftModifier)) {
                m_rubberBand = true;
                m_dragOrigin = e->position();
                return true;
            }
            if (m_setup.selection)
                if (const auto t = timeAtViewPosition(e->position()))
                    Q_EMIT selectionStarted(*t);
            return true;
        }
        if (m_setup.zoomPan
            && (e->button() == Qt::MiddleButton || e->button() == Qt::RightButton)) {
            m_panning = true;
            m_dragOrigin = e->position();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_rubberBand) {
            const QRectF plot = m_chart->plotArea();
            if (!m_rubberItem) {
                m_rubberItem = new QGraphicsRectItem;
                m_rubberItem->setBrush(withAlpha(QColor::fromRgba(0xFF9E9E9E), 0.1));
                m_rubberItem->setPen(QPen(withAlpha(QColor::fromRgba(0xFF9E9E9E), 0.5), 1));
                m_rubberItem->setZValue(kTooltipZ);
                m_chart->scene()->addItem(m_rubberItem);
            }
            const QPointF a = m_view->mapToScene(m_dragOrigin.toPoint());
            const QPointF b = m_view->mapToScene(e->position().toPoint());
            m_rubberItem->setRect(QRectF(QPointF(std::min(a.x(), b.x()), plot.top()),
                QPointF(std::max(a.x(), b.x()), plot.bottom())));
            return true;
        }
        if (m_panning) {
            panBy(e->position().x() - m_dragOrigin.x());
            m_dragOrigin = e->position();
            return true;
        }
        if (const auto t = timeAtViewPosition(e->position())) {
            showTrackballAt(*t);
            if (m_trackballRow) {
                const ChartRow &row = (*m_setup.rows)[*m_trackballRow];
                Q_EMIT trackballMoved(m_setup.chartId, row.timestamp, rowValueForAxis(row));
            }
            if (m_selecting && m_setup.selection)
                Q_EMIT selectionUpdated(*t);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_rubberBand) {
            m_rubberBand = false;
            delete m_rubberItem;
            m_rubberItem = nullptr;
            if (std::abs(e->position().x() - m_dragOrigin.x()) > 4)
                zoomToViewRange(m_dragOrigin.x(), e->position().x());
            return true;
        }
        if (m_panning) {
            m_panning = false;
            return true;
        }
        if (m_selecting && m_setup.selection) {
            Q_EMIT selectionEnded();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick: {
        if (!m_setup.zoomPan)
            break;
        auto *e = static_cast<QMouseEvent *>(event);
        const double half = m_chart->plotArea().width() / 4;
        zoomToViewRange(e->position().x() - half, e->position().x() + half);
        return true;
    }
    case QEvent::Wheel:
        return true; // no wheel zoom
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora::session_graph
