#include "kit/graphs/basic_graph_widget.h"
#include "core/foundation/common/background_work.h"
#include "kit/graphs/basic_graph_widget_parts.h"

#include "kit/graphs/correlation_display_widget.h"
#include "kit/graphs/graph_empty_state.h"
#include "kit/graphs/rich_legend_widget.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "kit/ui_kit/theme/banded_style.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "models/graph_data/graph_chart_rules.h"
#include "models/widget_models/query_row_helpers.h"
#include "models/widget_models/value_formatting.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScatterSeries>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace velmora {

using namespace basic_graph;

namespace {

constexpr int kAnimationMs = 150;

} // namespace

BasicGraphWidget::BasicGraphWidget(GraphConfiguration configuration,
    std::vector<VelmoraVariableWithData> variables, GraphFeatureConfig featureConfig,
    std::optional<DateTime> startDate, std::optional<DateTime> endDate, QWidget *parent)
    : BasicGraphWidget(std::move(configuration), std::move(variables), std::move(featureConfig),
        startDate, endDate, GraphChartOptions {}, parent)
{
}

BasicGraphWidget::BasicGraphWidget(GraphConfiguration configuration,
    std::vector<VelmoraVariableWithData> variables, GraphFeatureConfig featureConfig,
    std::optional<DateTime> startDate, std::optional<DateTime> endDate, GraphChartOptions options,
    QWidget *parent)
    : BasicGraphWidget(buildGraphChartInput(configuration, variables, Clock::system()),
        std::move(featureConfig), startDate, endDate, std::move(options), parent)
{
}

BasicGraphWidget::BasicGraphWidget(GraphChartInput input, GraphFeatureConfig featureConfig,
    std::optional<DateTime> startDate, std::optional<DateTime> endDate, GraphChartOptions options,
    QWidget *parent)
    : QWidget(parent), m_input(std::move(input)), m_features(std::move(featureConfig)),
      m_options(std::move(options)), m_startDate(startDate), m_endDate(endDate)
{
    setObjectName(QStringLiteral("basicGraph"));
    m_dark = brightnessOf(this) == Brightness::Dark;
    m_trackball = makeGraphTrackball(this);
    build();
}

BasicGraphWidget::~BasicGraphWidget()
{
    // A year of rows takes milliseconds to free, which a dashboard switch pays for every chart.
    size_t rows = 0;
    for (const VelmoraVariableWithData &v : m_input.variables)
        rows += v.seriesData.size();
    if (rows < kRowsFreedOnAWorker)
        return;
    auto held = std::make_shared<GraphChartInput>(std::move(m_input));
    BackgroundWork::instance().start([held] { *held = {}; });
}

QColor BasicGraphWidget::themeColor(const VelmoraVariable &v) const
{
    const std::optional<VelmoraTheme> theme = VelmoraThemeProvider::of(this);
    return argb(resolvedSeriesColor(v, [&](const QString &metric) -> std::optional<uint32_t> {
        if (!theme)
            return std::nullopt;
        if (auto c = theme->getColorForMetric(metric))
            return c->rgba();
        return std::nullopt;
    }));
}

void BasicGraphWidget::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (m_prepared.empty()) {
        buildEmptyState(layout);
        return;
    }

    m_chart = new QChart();
    m_chart->setObjectName(m_configuration.id);
    m_chart->setBackgroundVisible(false);
    m_chart->setMargins(QMargins(10, 10, 10, 10));
    m_chart->legend()->hide();
    // Series grow in once when asked; our own items (columns, stacks) are placed at once.
    m_chart->setAnimationOptions(
        m_options.animate ? QChart::SeriesAnimations : QChart::NoAnimation);
    m_chart->setAnimationDuration(kAnimationMs);
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("graphChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setStyleSheet(QStringLiteral("background: transparent"));
    m_view->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    m_view->scene()->installEventFilter(this);

    buildAxes();
    for (size_t i = 0; i < m_prepared.size(); ++i)
        addVariableSeries(i);
    addTagSeries();
    // Averages go last, after the variables' own series and the tags.
    for (size_t i = 0; i < m_prepared.size(); ++i)
        addAverageSeries(i);

    // Ranges from the data: the columns and stacks are our own items and do not scale axes.
    const auto [x0, x1] = graphXRange(
        m_plot, m_buckets, !m_columns.empty(), m_configuration, m_startDate, m_endDate);
    const auto [left, rightExtent] = graphValueExtents(m_plot);
    m_x->setRange(x0, x1);
    if (m_xTop)
        m_xTop->setRange(x0, x1);
    auto yRange = [&](QValueAxis *axis, double lo, double hi) {
        if (m_configuration.startYAxisFromZero)
            lo = std::min(0.0, lo);
        if (hi <= lo)
            hi = lo + 1;
        axis->setRange(lo, hi + (hi - lo) * 0.08);
        axis->applyNiceNumbers();
        if (m_configuration.startYAxisFromZero && lo >= 0)
            axis->setMin(0);
    };
    yRange(m_y, left.min, left.max);
    const bool percent = std::any_of(m_prepared.begin(), m_prepared.end(), [](const auto &v) {
        return v.variable.type == GraphType::stackedBar100
            || v.variable.type == GraphType::stackedArea100;
    });
    if (percent) {
        m_y->setRange(0, 100);
        m_y->setTickCount(5); // quarters
    }
    if (m_yRight)
        yRange(m_yRight, rightExtent.min, rightExtent.max);
    // Y labels in the metric's unit: the first left-side variable's metric on the left, the
    // first right-side one's on the right.
    auto axisMetric = [&](bool right) -> std::optional<QString> {
        for (const VelmoraVariableWithData &v : m_prepared)
            if ((v.variable.yAxisSide == YAxisSide::right) == right)
                return v.variable.metric;
        return std::nullopt;
    };
    // Times in whole clock steps: ticks at round numbers of seconds read as odd clock times.
    auto durationTicks = [](QValueAxis *axis, const std::optional<QString> &metric) {
        if (!axis || !metric || !formatsAsDuration(*metric))
            return;
        const DurationAxis range
            = durationAxis(axis->min(), axis->max(), std::max(2, axis->tickCount()));
        axis->setRange(range.min, range.max);
        axis->setTickCount(range.tickCount);
    };
    if (!percent)
        durationTicks(m_y, axisMetric(false));
    if (m_yRight)
        durationTicks(m_yRight, axisMetric(true));
    labelYAxis(m_y, percent ? std::nullopt : axisMetric(false));
    if (m_yRight)
        labelYAxis(m_yRight, axisMetric(true));

    // Labels of the x axis at the buckets, thinned to about eight.
    const std::optional<QString> userFormat = VelmoraThemeProvider::of(this)
        ? std::optional<QString>(VelmoraThemeProvider::dateFormatOf(this))
        : std::nullopt;
    const bool rotate = m_options.rotateLabels
        && (m_configuration.xAxisType == XAxisType::date
            || m_configuration.xAxisType == XAxisType::category);
    if (rotate && m_xTop) // the chart gives turned top labels too little room of their own
        m_chart->setMargins(QMargins(10, 36, 10, 10));
    for (QValueAxis *axis : {m_x, m_xTop}) {
        if (!axis)
            continue;
        auto *cx = static_cast<QCategoryAxis *>(axis);
        if (rotate) {
            cx->setLabelsAngle(-45);
            cx->setTruncateLabels(false); // turned labels take their room beside the plot
        }
        if (m_configuration.xAxisType == XAxisType::category) {
            for (size_t i = 0; i < m_categories.size(); ++i)
                cx->append(m_categories[i], double(i) + 0.5);
        } else {
            for (const auto &[label, at] :
                graphXAxisLabels(m_buckets, m_configuration.xAxisType, userFormat, rotate, x0, x1))
                cx->append(label, at);
        }
    }

    // Our own items: columns, trackball line and labels, placed from data values.
    m_trackLine = new QGraphicsLineItem(m_chart);
    m_trackLine->setPen(QPen(m_dark ? QColor(255, 255, 255, 120) : QColor(0, 0, 0, 90), 1));
    m_trackLine->setZValue(20);
    m_trackLine->hide();
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeItems(); });

    layout->addWidget(m_view, 3);
    if (m_configuration.showLegend)
        buildLegend(layout);
}

void BasicGraphWidget::holdLayout()
{
    if (!m_chart || m_layoutHeld)
        return;
    m_layoutHeld = true;
    m_chart->installEventFilter(this);
    // Marked as sized: the scene's first polish would otherwise lay the whole chart out at its
    // size hint, which its view's resize at placement replaces.
    m_chart->setAttribute(Qt::WA_Resized);
}

void BasicGraphWidget::layOutNow()
{
    if (layout())
        layout()->activate();
    // Not shown yet, the chart takes its view's size here, still held (shown, the view's
    // resize then leaves it as it is).
    if (m_layoutHeld && m_view)
        m_chart->resize(m_view->size());
    const bool held = std::exchange(m_layoutHeld, false);
    if (held)
        m_chart->removeEventFilter(this);
    if (m_chart && m_chart->layout())
        m_chart->layout()->activate();
    // Held, it is at its size by now but not laid out yet. Twice more: the first pass makes
    // the axes' labels, the next size the axes from them, as a chart laid out again draws.
    if (held && m_chart->layout())
        for (int pass = 0; pass < 2; ++pass) {
            m_chart->layout()->invalidate();
            m_chart->layout()->activate();
        }
    // The scene's queued polish and handling of the items just laid out, now: after the first
    // paint they would change the items again and paint the chart a second time.
    if (m_view)
        QCoreApplication::sendPostedEvents(m_view->scene(), QEvent::MetaCall);
    bandTallLines();
}

void BasicGraphWidget::bandTallLines()
{
    if (!m_view || !m_view->scene())
        return;
    // A line drawn down more rows than a band hands its spans to Qt's painting pool and the
    // paint waits for it; the axes make their grid lines anew when their ticks change.
    for (QGraphicsItem *item : m_view->scene()->items()) {
        auto *line = qgraphicsitem_cast<QGraphicsLineItem *>(item);
        if (line && !line->graphicsEffect() && line->pen().widthF() == 1.0
            && std::abs(line->line().dy()) + 1 > BandedStyle::kBandRows)
            line->setGraphicsEffect(new BandedItemEffect(BandedStyle::kBandRows));
    }
}

void BasicGraphWidget::buildEmptyState(QVBoxLayout *layout)
{
    layout->setContentsMargins(8, 8, 8, 8);
    m_empty = new GraphEmptyState(QStringLiteral("No data to display"), this);
    layout->addWidget(m_empty);
}

void BasicGraphWidget::buildLegend(QVBoxLayout *layout)
{
    std::vector<RichLegendWidget::Item> items;
    for (const GraphPlotSeries &s : m_plot) {
        if (s.kind == GraphPlotSeries::Kind::trend || s.kind == GraphPlotSeries::Kind::average
            || s.kind == GraphPlotSeries::Kind::tag)
            continue;
        if (std::any_of(
                items.begin(), items.end(), [&](const auto &i) { return i.name == s.name; }))
            continue;
        double sum = 0;
        int n = 0;
        for (const auto &v : s.values)
            if (v) {
                sum += *v;
                ++n;
            }
        items.push_back({s.name, s.color,
            n ? formatValue(s, sum / n, std::vector<VelmoraVariable> {}) : QStringLiteral("N/A"),
            QString()});
    }
    m_legend = new RichLegendWidget(m_configuration.legendStyle, std::move(items), m_dark);
    m_legend->setContentsMargins(10, 0, 10, 0);
    QSizePolicy policy = m_legend->sizePolicy();
    policy.setHeightForWidth(true);
    m_legend->setSizePolicy(policy);

    const CorrelationDisplayData *correlation
        = m_options.correlationData ? &*m_options.correlationData : nullptr;
    if (m_configuration.showCorrelations && m_configuration.correlationMode != CorrelationMode::none
        && correlation && correlation->correlationMatrix.isNotEmpty()) {
        // The data's colours, else each variable's own, by display name in variable order.
        std::vector<std::pair<QString, uint32_t>> colors = correlation->variableColors;
        if (colors.empty())
            for (const VelmoraVariableWithData &v : m_prepared) {
                const QString name = getVariableDisplayName(v.variable);
                if (std::none_of(colors.begin(), colors.end(),
                        [&](const auto &c) { return c.first == name; }))
                    colors.emplace_back(name, themeColor(v.variable).rgba());
            }
        QStringList names;
        for (const auto &[name, colour] : colors)
            names << name;
        m_legend->setCorrelationDisplay(new CorrelationDisplayWidget(correlation->correlationMatrix,
            m_configuration.selectedCorrelationMetrics, m_configuration.correlationMode,
            std::move(colors), std::move(names), m_dark));
    }

    // The legend scrolls in its two parts of the height when it is taller.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("graphLegendScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_legend);
    scroll->viewport()->setAutoFillBackground(false);
    m_legend->setAutoFillBackground(false);
    layout->addWidget(scroll, 2);
}

void BasicGraphWidget::labelYAxis(QCategoryAxis *axis, const std::optional<QString> &metric)
{
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(axis->min());
    for (const auto &[label, value] :
        graphYAxisLabels(axis->min(), axis->max(), axis->tickCount(), metric))
        axis->append(label, value);
}

std::vector<std::pair<double, QString>> BasicGraphWidget::yAxisLabels(bool rightAxis) const
{
    std::vector<std::pair<double, QString>> out;
    QCategoryAxis *axis = rightAxis ? m_yRight : m_y;
    if (!axis)
        return out;
    for (const QString &label : axis->categoriesLabels())
        out.emplace_back(axis->endValue(label), QString(label).remove(QChar(0x200B)));
    return out;
}

void BasicGraphWidget::buildAxes()
{
    const AppTheme theme = m_dark ? velmoraThemeDark() : velmoraThemeLight();
    const QColor divider = withAlpha(theme.outlineColor, 0.2);
    const QColor labels = m_dark ? QColor(220, 220, 220) : QColor(70, 70, 70);
    QFont font;
    font.setPixelSize(10);
    auto style = [&](QValueAxis *axis, bool grid) {
        axis->setLabelsFont(font);
        axis->setLabelsColor(labels);
        axis->setLinePen(QPen(divider, 1));
        QPen gridPen(divider, 1, Qt::CustomDashLine);
        gridPen.setDashPattern({5, 5});
        axis->setGridLinePen(gridPen);
        axis->setGridLineVisible(grid);
        axis->setMinorGridLineVisible(false);
        axis->setTitleVisible(false);
    };
    auto *x = new QCategoryAxis();
    x->setObjectName(QStringLiteral("primaryXAxis"));
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    style(x, true);
    x->setVisible(m_configuration.showXLabels);
    m_chart->addAxis(x, Qt::AlignBottom);
    m_x = x;
    const bool top = std::any_of(m_prepared.begin(), m_prepared.end(),
        [](const auto &v) { return v.variable.xAxisSide == XAxisSide::top; });
    if (top) {
        auto *xt = new QCategoryAxis();
        xt->setObjectName(QStringLiteral("secondaryXAxis"));
        xt->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        style(xt, false);
        xt->setVisible(m_configuration.showXLabels);
        m_chart->addAxis(xt, Qt::AlignTop);
        m_xTop = xt;
    }
    m_y = new QCategoryAxis();
    m_y->setObjectName(QStringLiteral("primaryYAxis"));
    style(m_y, true);
    m_y->setLabelFormat(QStringLiteral("%.4g"));
    m_y->setVisible(m_configuration.showYLabels);
    m_chart->addAxis(m_y, Qt::AlignLeft);
    const bool right = std::any_of(m_prepared.begin(), m_prepared.end(),
        [](const auto &v) { return v.variable.yAxisSide == YAxisSide::right; });
    if (right) {
        m_yRight = new QCategoryAxis();
        m_yRight->setObjectName(QStringLiteral("secondaryYAxis"));
        style(m_yRight, false);
        m_yRight->setLabelFormat(QStringLiteral("%.4g"));
        m_yRight->setVisible(m_configuration.showYLabels);
        m_chart->addAxis(m_yRight, Qt::AlignRight);
    }
    m_anchor = new QLineSeries();
    m_anchor->setObjectName(QStringLiteral("anchor"));
    attach(m_anchor, false);
    if (m_yRight) {
        m_anchorRight = new QLineSeries();
        m_anchorRight->setObjectName(QStringLiteral("anchor"));
        attach(m_anchorRight, true);
    }
}

QAbstractSeries *BasicGraphWidget::anchor(bool rightAxis) const
{
    return rightAxis && m_anchorRight ? m_anchorRight : m_anchor;
}

void BasicGraphWidget::attach(QAbstractSeries *series, bool rightAxis, bool topAxis)
{
    m_chart->addSeries(series);
    series->attachAxis(topAxis && m_xTop ? m_xTop : m_x);
    series->attachAxis(rightAxis && m_yRight ? m_yRight : m_y);
}

std::optional<DateTime> BasicGraphWidget::contextMenuDateAt(const QPointF &pixel) const
{
    if (!m_chart || m_configuration.xAxisType == XAxisType::category)
        return std::nullopt;
    const auto first = std::find_if(
        m_input.xs.begin(), m_input.xs.end(), [](const auto &xs) { return !xs.empty(); });
    if (first == m_input.xs.end())
        return std::nullopt;
    const QPointF value = m_chart->mapToValue(m_view->mapToScene(pixel.toPoint()), m_anchor);
    std::optional<double> best;
    for (double x : *first)
        if (!best || std::abs(x - value.x()) < std::abs(*best - value.x()))
            best = x;
    return DateTime::fromMillisecondsSinceEpoch(int64_t(*best));
}

void BasicGraphWidget::openContextMenu(const QPoint &viewPos)
{
    if (!m_features.contextMenuActive())
        return;
    const auto first = std::find_if(
        m_prepared.begin(), m_prepared.end(), [](const auto &v) { return !v.seriesData.empty(); });
    if (first == m_prepared.end())
        return;
    GraphContextMenuData data {contextMenuDateAt(viewPos)};
    QPointer<BasicGraphWidget> self(this);
    m_features.contextMenuItemsBuilder(
        data, [self, viewPos](std::optional<std::vector<GraphMenuItem>> items) {
            if (!self || !items || items->empty())
                return;
            std::vector<VelmoraMenuItem> entries;
            for (const GraphMenuItem &item : *items) {
                VelmoraMenuItem entry;
                entry.icon = item.icon;
                entry.label = item.title;
                entry.onTap = item.onTap;
                entry.enabled = item.enabled;
                entries.push_back(std::move(entry));
            }
            // A rectangle of no size at the pointer, in the window's coordinates.
            QWidget *window = self->window();
            const QPoint at = self->m_view->viewport()->mapTo(window, viewPos);
            showVelmoraContextMenu(
                self, std::move(entries), QRect(at, QSize(0, 0)), [](VoidResult) {});
        });
}

bool BasicGraphWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Held, a resize lays nothing out either: the chart is laid out once placed.
    if (watched == m_chart && m_layoutHeld
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::GraphicsSceneResize))
        return true;
    if (m_view && watched == m_view->scene() && event->type() == QEvent::MetaCall
        && !m_inSceneCall) {
        // The scene's queued handling of changed items paints the whole window there and then;
        // that paint is left for the window's own next one, with whatever else is due by then.
        QPointer<QWidget> top = window();
        QPointer<BasicGraphWidget> self(this);
        m_inSceneCall = true;
        top->installEventFilter(this);
        static_cast<QObject *>(watched)->event(event);
        if (!self)
            return true;
        m_inSceneCall = false;
        if (top)
            top->removeEventFilter(this);
        if (std::exchange(m_windowPaintLeft, false) && top)
            QCoreApplication::postEvent(
                top, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        return true;
    }
    if (m_inSceneCall && event->type() == QEvent::UpdateRequest && watched == window()) {
        m_windowPaintLeft = true;
        return true;
    }
    if (m_view && watched == m_view->viewport()) {
        switch (event->type()) {
        case QEvent::Paint:
            bandTallLines();
            break;
        case QEvent::MouseMove:
            if (m_leaveTimer)
                m_leaveTimer->stop();
            showTrackballAtPixel(static_cast<QMouseEvent *>(event)->position());
            break;
        case QEvent::Leave: {
            if (!m_leaveTimer)
                m_leaveTimer
                    = m_options.timers ? m_options.timers() : std::make_unique<QtToastTimer>();
            QPointer<BasicGraphWidget> self(this);
            m_leaveTimer->start(kTrackballLingerMs, [self] {
                if (self)
                    self->hideTrackball();
            });
            break;
        }
        case QEvent::ContextMenu: {
            auto *e = static_cast<QContextMenuEvent *>(event);
            openContextMenu(e->pos());
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

#include "moc_basic_graph_widget.cpp"
