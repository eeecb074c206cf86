#include "kit/graph_views/simple/simple_graph.h"

#include "kit/graph_views/simple/simple_graph_geometry.h"
#include "kit/query_pickers/datetime/variable_data_format.h"
#include "kit/ui_kit/theme/app_theme.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScatterSeries>
#include <QStackedLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

constexpr int kMarkerPx = 4;
constexpr int kTrackballMarkerPx = 12;
constexpr double kLabelAngle = -45.0;
constexpr int kMaxLabelBandPx = 80;
constexpr int kValueLabelGapPx = 6;

QColor withAlphaF(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

QFont pixelFont(int px, int weight = QFont::Normal)
{
    QFont f;
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace

SimpleGraph::SimpleGraph(SimpleGraphSettings settings, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings))
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_message = new QLabel(this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("simple_graph_message"));
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(10, 10, 10, 10));
    m_chart->setBackgroundVisible(false);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setObjectName(QStringLiteral("simple_graph_chart"));
    m_view->viewport()->installEventFilter(this);
    m_view->setStyleSheet(QStringLiteral("background: transparent"));
    m_stack->addWidget(m_message);
    m_stack->addWidget(m_view);
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeItems(); });
    rebuildSeries();
    render();
}

void SimpleGraph::update(SimpleGraphSettings settings)
{
    const bool rebuild = !(settings.data == m_settings.data) || settings.type != m_settings.type;
    m_settings = std::move(settings);
    if (rebuild)
        rebuildSeries();
    render();
}

QString SimpleGraph::shownMessage() const
{
    return m_state == u"message" ? m_message->text() : QString();
}

void SimpleGraph::rebuildSeries()
{
    m_series = buildSimpleGraphSeries(m_settings.data, m_settings.xLabelFormatter);
    ++m_seriesBuilds;
}

bool SimpleGraph::isDark() const
{
    return palette().color(QPalette::Window).lightness() < 128;
}

void SimpleGraph::render()
{
    setFixedHeight(m_settings.heightPx);
    m_renderedDark = isDark();
    const AppTheme theme = *m_renderedDark ? velmoraThemeDark() : velmoraThemeLight();
    const QString messageSheet = QStringLiteral("color: %1").arg(theme.scheme.onSurface.name());
    if (m_message->styleSheet() != messageSheet)
        m_message->setStyleSheet(messageSheet);
    auto showMessage = [this](const QString &text) {
        m_message->setText(text);
        m_stack->setCurrentWidget(m_message);
        m_state = QStringLiteral("message");
    };
    if (m_settings.data.size() == 0)
        return showMessage(kNoData);
    if (m_settings.data.yField.isEmpty())
        return showMessage(kNoField);
    try {
        assembleChart();
        m_stack->setCurrentWidget(m_view);
        m_state = QStringLiteral("chart");
    } catch (const std::exception &e) {
        showMessage(QStringLiteral("Error displaying chart: ") + QString::fromUtf8(e.what()));
    }
}

void SimpleGraph::assembleChart()
{
    clearPlacedItems();
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }
    m_xAxis = nullptr;
    if (m_series.empty())
        throw std::runtime_error("no series");
    const SimpleGraphSeries &series = m_series.front();
    const AppTheme theme = isDark() ? velmoraThemeDark() : velmoraThemeLight();
    const QColor text = theme.scheme.onSurface;
    const QColor grid = withAlphaF(theme.outlineColor, 0.25);

    m_chart->setTitle(m_settings.title);
    QFont titleFont(theme.labelLarge.family);
    titleFont.setPointSizeF(theme.labelLarge.sizePt);
    titleFont.setWeight(QFont::Weight(theme.labelLarge.weight));
    m_chart->setTitleFont(titleFont);
    m_chart->setTitleBrush(text);

    const int n = int(series.points.size());
    double lo = 0, hi = 0;
    bool any = false;
    for (const SimpleGraphSeriesPoint &p : series.points) {
        if (!p.y)
            continue;
        lo = any ? std::min(lo, *p.y) : *p.y;
        hi = any ? std::max(hi, *p.y) : *p.y;
        any = true;
    }
    if (m_settings.type == SimpleGraphType::bar && any) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    const std::vector<double> ticks = any
        ? simpleGraphValueTicks(lo, hi, simpleGraphValueIntervals(m_settings.heightPx))
        : std::vector<double> {0.0, 1.0};

    m_xAxis = new QValueAxis;
    m_xAxis->setRange(-0.5, n - 0.5);
    m_xAxis->setTickType(QValueAxis::TicksDynamic);
    m_xAxis->setTickAnchor(-0.5);
    m_xAxis->setTickInterval(1);
    m_xAxis->setLabelsVisible(false);
    // Hidden labels are still made and measured (as rich text) at every layout; a format
    // without a number makes them empty, and empty ones are not measured.
    m_xAxis->setLabelFormat(QStringLiteral(" "));
    m_xAxis->setGridLinePen(QPen(grid, 0.7));
    m_xAxis->setMinorGridLinePen(QPen(grid, 0.5));
    m_xAxis->setLinePen(QPen(grid, 1));
    // The value labels are our own items (placeItems): the chart's own share the axis height
    // out among all its labels and elide each to "..." on a low chart.
    auto *yAxis = new QValueAxis;
    yAxis->setRange(ticks.front(), ticks.back());
    yAxis->setTickType(QValueAxis::TicksDynamic);
    yAxis->setTickAnchor(ticks.front());
    yAxis->setTickInterval(ticks.size() > 1 ? ticks[1] - ticks[0] : 1.0);
    yAxis->setLabelsVisible(false);
    yAxis->setLabelFormat(QStringLiteral(" "));
    yAxis->setGridLinePen(QPen(grid, 0.7));
    yAxis->setMinorGridLinePen(QPen(grid, 0.5));
    yAxis->setLinePen(QPen(grid, 1));
    m_yTicks = ticks;
    m_yLabels.clear();
    const QFontMetrics valueMetrics(pixelFont(10));
    int widestValue = 0;
    for (double t : ticks) {
        m_yLabels << display::attemptToFormatVariableData(m_settings.data.yField, Value(t));
        widestValue = std::max(widestValue, valueMetrics.horizontalAdvance(m_yLabels.back()));
    }
    m_chart->addAxis(m_xAxis, Qt::AlignBottom);
    m_chart->addAxis(yAxis, Qt::AlignLeft);

    // Room under the plot for the rotated labels, which are our own items.
    QFontMetrics fm(pixelFont(10));
    int widest = 0;
    for (const SimpleGraphSeriesPoint &p : series.points)
        widest = std::max(widest, fm.horizontalAdvance(p.xLabel));
    const int band = std::min(kMaxLabelBandPx, int(std::ceil(widest * 0.7071 + fm.height())) + 4);
    // Left of the plot: the value labels (and the title "Values" beside them); the first
    // rotated x label reaches left of the plot by about its own length.
    const int titleBand = m_settings.showValuesTitle ? valueMetrics.height() + 4 : 0;
    m_chart->setMargins(QMargins(
        10 + std::max(titleBand + widestValue + kValueLabelGapPx, band - 40), 10, 10, 10 + band));

    // An invisible anchor keeps both axes in use, also for columns.
    auto *anchor = new QScatterSeries;
    anchor->setMarkerSize(0.1);
    anchor->setColor(Qt::transparent);
    anchor->setBorderColor(Qt::transparent);
    anchor->append(-0.5, ticks.front());
    anchor->append(n - 0.5, ticks.back());
    m_chart->addSeries(anchor);
    anchor->attachAxis(m_xAxis);
    anchor->attachAxis(yAxis);

    if (m_settings.type == SimpleGraphType::line) {
        QLineSeries *segment = nullptr;
        for (int i = 0; i < n; ++i) {
            const SimpleGraphSeriesPoint &p = series.points[size_t(i)];
            if (!p.y) {
                segment = nullptr; // a missing value leaves a gap
                continue;
            }
            if (!segment) {
                segment = new QLineSeries;
                segment->setName(series.name);
                segment->setPen(QPen(series.color, 2));
                segment->setPointsVisible(true);
                segment->setMarkerSize(kMarkerPx);
                m_chart->addSeries(segment);
                segment->attachAxis(m_xAxis);
                segment->attachAxis(yAxis);
            }
            segment->append(i, *p.y);
            if (p.color != series.color)
                segment->setPointConfiguration(
                    segment->count() - 1, {{QXYSeries::PointConfiguration::Color, p.color}});
        }
    }
    placeItems();
}

void SimpleGraph::clearPlacedItems()
{
    for (QGraphicsItem *item : m_placed)
        delete item;
    m_placed.clear();
    for (QGraphicsItem *item : m_trackball)
        delete item;
    m_trackball.clear();
}

void SimpleGraph::placeItems()
{
    if (!m_xAxis || m_series.empty())
        return;
    const int keepTrackball = m_trackballCategory;
    clearPlacedItems();
    const SimpleGraphSeries &series = m_series.front();
    QAbstractSeries *anchor = m_chart->series().value(0);
    if (!anchor)
        return;
    const QRectF plot = m_chart->plotArea();
    const int n = int(series.points.size());
    const double categoryWidth = n > 0 ? plot.width() / n : 0;
    const AppTheme theme = isDark() ? velmoraThemeDark() : velmoraThemeLight();
    const QFont font = pixelFont(10);
    const QFontMetrics fm(font);

    if (m_settings.type == SimpleGraphType::bar) {
        const double baseY = m_chart->mapToPosition(QPointF(0, 0), anchor).y();
        const double clampedBase = std::clamp(baseY, plot.top(), plot.bottom());
        for (int i = 0; i < n; ++i) {
            const SimpleGraphSeriesPoint &p = series.points[size_t(i)];
            if (!p.y)
                continue;
            const QPointF top = m_chart->mapToPosition(QPointF(i, *p.y), anchor);
            QPainterPath path;
            path.addRoundedRect(
                simpleGraphColumnRect(top.x(), categoryWidth, clampedBase, top.y()), 4, 4);
            auto *column = new QGraphicsPathItem(path);
            column->setBrush(p.color);
            column->setPen(Qt::NoPen);
            column->setZValue(5);
            column->setData(0, QStringLiteral("column"));
            m_chart->scene()->addItem(column);
            m_placed.push_back(column);
        }
    }

    // Labels turned 45 degrees keep clear of each other when their centres are a label's height
    // apart across the slant: that height times the square root of two along the axis.
    const double labelExtent = (fm.height() + 2) * std::sqrt(2.0);
    const int step = simpleGraphLabelStep(n, plot.width(), labelExtent, m_settings.showAllXLabels);
    for (int i = 0; i < n; i += step) {
        auto *label = new QGraphicsSimpleTextItem(series.points[size_t(i)].xLabel);
        label->setFont(font);
        label->setBrush(theme.scheme.onSurface);
        label->setRotation(kLabelAngle);
        // Rotated about its top-left corner: its end sits under the category's centre.
        const double w = fm.horizontalAdvance(label->text());
        const double x = m_chart->mapToPosition(QPointF(i, 0), anchor).x();
        label->setPos(x - w * 0.7071, plot.bottom() + 4 + w * 0.7071);
        label->setData(0, QStringLiteral("x_label"));
        m_chart->scene()->addItem(label);
        m_placed.push_back(label);
    }
    // Value labels right-aligned beside the plot on their ticks, from the bottom up; one that
    // would touch the last one shown is left out.
    std::vector<double> centres;
    for (double t : m_yTicks)
        centres.push_back(m_chart->mapToPosition(QPointF(0, t), anchor).y());
    for (size_t i : simpleGraphShownValueLabels(centres, fm.height())) {
        auto *label = new QGraphicsSimpleTextItem(m_yLabels.value(qsizetype(i)));
        label->setFont(font);
        label->setBrush(theme.scheme.onSurface);
        const double w = fm.horizontalAdvance(label->text());
        label->setPos(plot.left() - kValueLabelGapPx - w, centres[i] - fm.height() / 2.0);
        label->setData(0, QStringLiteral("y_label"));
        m_chart->scene()->addItem(label);
        m_placed.push_back(label);
    }
    if (m_settings.showValuesTitle) {
        auto *title = new QGraphicsSimpleTextItem(QStringLiteral("Values"));
        title->setFont(font);
        title->setBrush(theme.scheme.onSurface);
        title->setRotation(-90);
        const double w = fm.horizontalAdvance(title->text());
        // Turned about its top-left corner: it reads upwards from the chart's margin.
        title->setPos(10, plot.center().y() + w / 2.0);
        title->setData(0, QStringLiteral("y_title"));
        m_chart->scene()->addItem(title);
        m_placed.push_back(title);
    }
    if (keepTrackball >= 0)
        showTrackball(keepTrackball);
}

int SimpleGraph::categoryAt(const QPointF &scenePos) const
{
    QAbstractSeries *anchor = m_chart->series().value(0);
    if (m_series.empty() || !anchor || !m_chart->plotArea().contains(scenePos))
        return -1;
    const int i = int(std::lround(m_chart->mapToValue(scenePos, anchor).x()));
    return i >= 0 && i < int(m_series.front().points.size()) ? i : -1;
}

void SimpleGraph::showTrackball(int category)
{
    for (QGraphicsItem *item : m_trackball)
        delete item;
    m_trackball.clear();
    m_trackballText.clear();
    m_trackballCategory = -1;
    QAbstractSeries *anchor = m_chart->series().value(0);
    if (m_series.empty() || !anchor || category < 0
        || category >= int(m_series.front().points.size()))
        return;
    const SimpleGraphSeriesPoint &p = m_series.front().points[size_t(category)];
    if (!p.y)
        return;
    m_trackballCategory = category;
    const bool dark = isDark();
    const AppTheme theme = dark ? velmoraThemeDark() : velmoraThemeLight();
    const QPointF at = m_chart->mapToPosition(QPointF(category, *p.y), anchor);
    auto *marker = new QGraphicsEllipseItem(at.x() - kTrackballMarkerPx / 2.0,
        at.y() - kTrackballMarkerPx / 2.0, kTrackballMarkerPx, kTrackballMarkerPx);
    marker->setPen(QPen(p.color, 2));
    marker->setBrush(theme.cardColor);
    marker->setZValue(20);
    m_chart->scene()->addItem(marker);
    m_trackball.push_back(marker);

    const SimpleGraphDataPoint &source = m_settings.data.points->at(size_t(category));
    m_trackballText = simpleGraphXLabel(source.x, m_settings.xLabelFormatter) + QStringLiteral(": ")
        + display::attemptToFormatVariableData(m_settings.data.yField, Value(*p.y));
    auto *label = new QGraphicsSimpleTextItem(m_trackballText);
    label->setFont(pixelFont(12, QFont::Bold));
    label->setBrush(dark ? Qt::white : Qt::black);
    const QRectF textRect = label->boundingRect();
    QRectF box(0, 0, textRect.width() + 12, textRect.height() + 8);
    const QRectF plot = m_chart->plotArea();
    QPointF boxPos(at.x() + 10, at.y() - box.height() - 10);
    boxPos.setX(std::min(boxPos.x(), plot.right() - box.width()));
    boxPos.setX(std::max(boxPos.x(), plot.left()));
    boxPos.setY(std::max(boxPos.y(), plot.top()));
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    auto *frame = new QGraphicsPathItem(path);
    frame->setBrush(withAlphaF(theme.cardColor, 0.95));
    frame->setPen(QPen(withAlphaF(theme.outlineColor, 0.3), 1));
    frame->setPos(boxPos);
    frame->setZValue(21);
    label->setParentItem(frame);
    label->setPos(6, 4);
    m_chart->scene()->addItem(frame);
    m_trackball.push_back(frame);
}

bool SimpleGraph::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        showTrackball(categoryAt(m_view->mapToScene(press->position().toPoint())));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SimpleGraph::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The chart takes only the light or dark look from the palette; the style sheet's polish
    // sets a palette of the same look, and a rebuild then would be wasted.
    if (event->type() == QEvent::PaletteChange && m_renderedDark != isDark())
        render();
}

} // namespace velmora
