/*
 * Builds a chart once, in the constructor, and lays bars, a trackball and a context menu over it.
 * Rows are prepared, axes made and series added; only then are ranges and labels set, because they
 * come from what the series collected. m_plot holds the values behind each series, m_buckets the
 * sorted distinct x values of the variables, and m_columns the bars, which are plain graphics
 * items the chart does not scale. Bars are placed again whenever the plot area changes. Mouse
 * events come in through a filter on the view's viewport and move the trackball or open the menu.
 */
#include "ui_library/widgets/graph/basic_graph_widget.h"

#include "ui_library/color/color_mappings.h"
#include "ui_library/common/models/query_row_helpers.h"
#include "ui_library/common/models/value_formatting.h"
#include "ui_library/context_menu/velmora_context_menu.h"
#include "ui_library/snackbar/toast_timer.h"
#include "ui_library/theme/app_theme.h"
#include "ui_library/theme/velmora_theme_provider.h"
#include "ui_library/widgets/graph/correlation_display_widget.h"
#include "ui_library/widgets/graph/data/graph_chart_rules.h"
#include "ui_library/widgets/graph/data/series_data_processor.h"
#include "ui_library/widgets/graph/graph_empty_state.h"
#include "ui_library/widgets/graph/rich_legend_widget.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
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

namespace velmora {

namespace {

// fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would drop.
QColor argb(uint32_t v)
{
    return QColor::fromRgba(v);
}

// Everything but a category axis holds milliseconds since the epoch; a category axis holds
// positions counted from 0.5.
bool isDateTimeAxis(XAxisType t)
{
    return t != XAxisType::category;
}

/// The trackball as other charts drive it.
class GraphTrackball final : public ChartTrackball
{
public:
    explicit GraphTrackball(BasicGraphWidget *graph) : m_graph(graph) {}
    void showAtPoint(const DateTime &x, double y) override
    {
        if (!m_graph)
            return;
        // Before the plot area has a size there is no pixel for a value, and the request is
        // dropped.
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
    // Becomes null when the graph is destroyed, so a trackball still held elsewhere turns into one
    // that does nothing.
    QPointer<BasicGraphWidget> m_graph;
};

QString formatValue(const GraphPlotSeries &s, double value, const std::vector<VelmoraVariable> &vars)
{
    return trackballValueText(s.name, value, vars);
}

constexpr int kAnimationMs = 150;

} // namespace

TrackballIcon trackballIconFor(GraphPlotSeries::Kind kind)
{
    using Kind = GraphPlotSeries::Kind;
    // There is no default label, so a compiler can warn when a new kind is not handled here.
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

BasicGraphWidget::BasicGraphWidget(GraphConfiguration configuration,
    std::vector<VelmoraVariableWithData> variables, GraphFeatureConfig featureConfig,
    std::optional<DateTime> startDate, std::optional<DateTime> endDate, QWidget *parent)
    : BasicGraphWidget(std::move(configuration), std::move(variables), std::move(featureConfig), startDate,
          endDate, GraphChartOptions {}, parent)
{
}

BasicGraphWidget::BasicGraphWidget(GraphConfiguration configuration,
    std::vector<VelmoraVariableWithData> variables, GraphFeatureConfig featureConfig,
    std::optional<DateTime> startDate, std::optional<DateTime> endDate, GraphChartOptions options,
    QWidget *parent)
    : QWidget(parent)
    , m_configuration(std::move(configuration))
    , m_input(std::move(variables))
    , m_features(std::move(featureConfig))
    , m_options(std::move(options))
    , m_startDate(startDate)
    , m_endDate(endDate)
{
    setObjectName(QStringLiteral("basicGraph"));
    // Taken once from the window colour, with lightness below 128 counting as dark. Axes, labels
    // and legend are built from it, so a later palette change does not restyle them.
    m_dark = palette().color(QPalette::Window).lightness() < 128;
    m_trackball = std::make_shared<GraphTrackball>(this);
    // Runs last because it reads the members set above.
    build();
}

BasicGraphWidget::~BasicGraphWidget() = default;

// The theme's colour for a metric is offered through the callback. With no theme around the
// widget, or no entry for the metric, the callback gives nullopt and resolvedSeriesColor has to
// settle the colour without it.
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
    // Without variables no chart is made. The methods that can be called from outside or by events
    // test m_chart, m_view or m_trackLine for this reason.
    if (m_input.empty()) {
        buildEmptyState(layout);
        return;
    }
    for (const VelmoraVariableWithData &v : m_input) {
        // A variable without rows stays in the list with its settings. It still counts when the
        // axes are chosen and gets a legend entry reading "N/A", though it draws nothing.
        if (v.data.empty()) {
            VelmoraVariableWithData empty;
            empty.variable = v.variable;
            empty.statistics = v.statistics;
            m_prepared.push_back(std::move(empty));
        } else {
            m_prepared.push_back(SeriesDataProcessor::processVariableData(
                {}, m_configuration.showMissingPoints, m_configuration, v.data, v.variable));
        }
    }

    m_chart = new QChart();
    m_chart->setObjectName(m_configuration.id);
    m_chart->setBackgroundVisible(false);
    m_chart->setMargins(QMargins(10, 10, 10, 10));
    m_chart->legend()->hide();
    // Series grow in once when asked; our own items (columns, stacks) are placed at once.
    m_chart->setAnimationOptions(m_options.animate ? QChart::SeriesAnimations : QChart::NoAnimation);
    m_chart->setAnimationDuration(kAnimationMs);
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("graphChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setStyleSheet(QStringLiteral("background: transparent"));
    m_view->setMouseTracking(true);
    // A graphics view receives mouse events on its viewport, so a filter on the view itself would
    // miss them.
    m_view->viewport()->installEventFilter(this);

    // The axes have to exist before any series, since attach ties each series to them. They in
    // turn need m_prepared, which decides whether a top or right axis is made.
    buildAxes();
    for (const VelmoraVariableWithData &v : m_prepared)
        addVariableSeries(v);
    // Tag markers sit at the start of a local day, week or month, so they are added only on axes
    // with those steps.
    if (m_configuration.showTags
        && (m_configuration.xAxisType == XAxisType::date
            || m_configuration.xAxisType == XAxisType::week
            || m_configuration.xAxisType == XAxisType::month))
        addTagSeries();
    // Averages go last, after the variables' own series and the tags.
    for (const VelmoraVariableWithData &v : m_prepared) {
        // An average needs statistics and at least one row. The row check also makes front and
        // back below valid. Composite variables are left out.
        if (!v.variable.showAverage || v.variable.isComposite() || !v.statistics
            || v.seriesData.empty())
            continue;
        GraphPlotSeries avg;
        avg.kind = GraphPlotSeries::Kind::average;
        avg.name = averageSeriesName(v.variable);
        avg.color = colorWithAlpha(argb(v.variable.colorArgb), 0.8);
        avg.rightAxis = v.variable.yAxisSide == YAxisSide::right;
        avg.inTrackball = false;
        const double value = v.statistics->average.toDouble();
        // Two points are enough to draw the level line. The entries for each row go into m_plot,
        // where the range pass further down reads them, so the average is kept inside the axis.
        for (size_t i = 0; i < v.seriesData.size(); ++i) {
            const Value x = seriesXValue(v.seriesData[i], int(i), m_configuration);
            avg.xs.push_back(x.isNumber() ? x.toDouble() : double(i));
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

    // Ranges from the data: the columns and stacks are our own items and do not scale axes.
    double minX = 0, maxX = 1, minY = 0, maxY = 1, minR = 0, maxR = 1;
    // These flags let the first value replace the 0 to 1 default instead of being merged with it.
    // Values 5 and 9 give 5 to 9, not 0 to 9, and an axis without values keeps the default.
    bool anyX = false, anyY = false, anyR = false;
    for (const GraphPlotSeries &s : m_plot) {
        for (size_t i = 0; i < s.xs.size(); ++i) {
            minX = anyX ? std::min(minX, s.xs[i]) : s.xs[i];
            maxX = anyX ? std::max(maxX, s.xs[i]) : s.xs[i];
            anyX = true;
            // Lower edges count too, so a range's low line fits in the plot. Plain bars carry a
            // low of 0: bars of 50 and 60 therefore give an axis range from 0 to 60, before the
            // headroom is added.
            for (const auto &y : {s.ys[i], s.lows.empty() ? std::optional<double>() : s.lows[i]}) {
                if (!y)
                    continue;
                double &lo = s.rightAxis ? minR : minY;
                double &hi = s.rightAxis ? maxR : maxY;
                bool &any = s.rightAxis ? anyR : anyY;
                lo = any ? std::min(lo, *y) : *y;
                hi = any ? std::max(hi, *y) : *y;
                any = true;
            }
        }
    }
    const bool hasColumns = !m_columns.empty();
    double pad = 0;
    // Keeps the outermost bars from being cut in half. The pad is 0.6 of the smallest gap between
    // buckets, a little more than the 0.475 that half a full-width bar takes; daily buckets give
    // 14.4 hours. Charts without bars need no pad. A lone bucket has no gap to measure and gets
    // half a day on a time axis.
    if (m_buckets.size() > 1) {
        double step = m_buckets[1] - m_buckets[0];
        for (size_t i = 2; i < m_buckets.size(); ++i)
            step = std::min(step, m_buckets[i] - m_buckets[i - 1]);
        pad = hasColumns ? step * 0.6 : 0;
    } else {
        pad = isDateTimeAxis(m_configuration.xAxisType) ? 43'200'000.0 : 0.6;
    }
    // Categories lie one unit apart. Three of them, centred on 0.5, 1.5 and 2.5, give an axis from
    // -0.1 to 3.1.
    if (m_configuration.xAxisType == XAxisType::category)
        pad = 0.6;
    // Each end is replaced on its own: where dateAxisRange gives no limit, the padded data
    // decides.
    auto [rangeMin, rangeMax] = dateAxisRange(
        m_configuration.xAxisType, m_startDate, m_endDate, m_configuration.periodOverPeriodComparison);
    double x0 = rangeMin ? double(rangeMin->millisecondsSinceEpoch()) : minX - pad;
    double x1 = rangeMax ? double(rangeMax->millisecondsSinceEpoch()) : maxX + pad;
    // A range needs a positive length, so equal or reversed ends are widened to one unit.
    if (x1 <= x0)
        x1 = x0 + 1;
    m_x->setRange(x0, x1);
    if (m_xTop)
        m_xTop->setRange(x0, x1);
    // Adds 8 percent of headroom at the top and none at the bottom. With a start at zero, data
    // from 20 to 100 gives 0 to 108; without it, 20 to 106.4. applyNiceNumbers then rounds the
    // ends and picks a tick count, which can move the bottom, so it is put back to 0 for data that
    // is not negative.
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
    yRange(m_y, minY, maxY);
    const bool percent = std::any_of(m_prepared.begin(), m_prepared.end(), [](const auto &v) {
        return v.variable.type == GraphType::stackedBar100 || v.variable.type == GraphType::stackedArea100;
    });
    // Replaces the range found from the data. The left axis then also skips the duration steps and
    // is labelled without a metric.
    if (percent) {
        m_y->setRange(0, 100);
        m_y->setTickCount(5); // quarters
    }
    if (m_yRight)
        yRange(m_yRight, minR, maxR);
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
    // Labelling has to follow the last change of range and tick count, because labelYAxis writes
    // fixed labels for the values the axis has at that moment.
    labelYAxis(m_y, percent ? std::nullopt : axisMetric(false));
    if (m_yRight)
        labelYAxis(m_yRight, axisMetric(true));

    // Labels of the x axis at the buckets, thinned to about eight.
    const std::optional<QString> userFormat = VelmoraThemeProvider::of(this)
        ? std::optional<QString>(VelmoraThemeProvider::dateFormatOf(this))
        : std::nullopt;
    const bool rotate = m_options.rotateLabels
        && (m_configuration.xAxisType == XAxisType::date || m_configuration.xAxisType == XAxisType::category);
    if (rotate && m_xTop) // the chart gives turned top labels too little room of their own
        m_chart->setMargins(QMargins(10, 36, 10, 10));
    for (QValueAxis *axis : {m_x, m_xTop}) {
        if (!axis)
            continue;
        // Valid because buildAxes creates both x axes as QCategoryAxis.
        auto *cx = static_cast<QCategoryAxis *>(axis);
        if (rotate) {
            cx->setLabelsAngle(-45);
            cx->setTruncateLabels(false); // turned labels take their room beside the plot
        }
        if (m_configuration.xAxisType == XAxisType::category) {
            // The position matches the x that addVariableSeries gives to the same category, so a
            // label stands under its points.
            for (size_t i = 0; i < m_categories.size(); ++i)
                cx->append(m_categories[i], double(i) + 0.5);
        } else if (!m_buckets.empty()) {
            // Turned labels take less room across, so more of them fit.
            const size_t shown = rotate ? 12 : 8;
            // Rounds the division up, so the count stays within the limit. Thirty buckets with a
            // limit of 8 give every 4th and 8 labels; with a limit of 12, every 3rd and 10 labels.
            const size_t every = std::max<size_t>(1, (m_buckets.size() + shown - 1) / shown);
            QSet<QString> used;
            for (size_t i = 0; i < m_buckets.size(); i += every) {
                QString label = formatGraphXAxisValue(Value(int64_t(m_buckets[i])),
                    m_configuration.xAxisType, QString(), userFormat);
                // QCategoryAxis ignores a label it already has, so two buckets with the same text
                // would lose the second one. A zero-width space makes the text differ without
                // showing.
                while (used.contains(label))
                    label += QChar(0x200B); // category labels must be unique
                used.insert(label);
                // Buckets outside a fixed date range get no label. The rest are appended in rising
                // order, as the axis refuses a category that does not lie above the one before.
                if (m_buckets[i] >= x0 && m_buckets[i] <= x1)
                    cx->append(label, m_buckets[i]);
            }
        }
    }

    // Our own items: columns, trackball line and labels, placed from data values.
    m_trackLine = new QGraphicsLineItem(m_chart);
    m_trackLine->setPen(QPen(m_dark ? QColor(255, 255, 255, 120) : QColor(0, 0, 0, 90), 1));
    // Above the bars at 5 and below the trackball labels at 30.
    m_trackLine->setZValue(20);
    m_trackLine->hide();
    // Bars are placed in pixels, which are known only once the chart has laid out its plot area.
    // The same signal covers later resizes.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeItems(); });

    layout->addWidget(m_view, 3);
    if (m_configuration.showLegend)
        buildLegend(layout);
}

void BasicGraphWidget::buildEmptyState(QVBoxLayout *layout)
{
    layout->setContentsMargins(8, 8, 8, 8);
    m_empty = new GraphEmptyState(QStringLiteral("No data to display"), this);
    layout->addWidget(m_empty);
}

// Lists each series name once, with its mean as the value. Trends, averages and tags are left out,
// and of two series with the same name the first one is shown.
void BasicGraphWidget::buildLegend(QVBoxLayout *layout)
{
    std::vector<RichLegendWidget::Item> items;
    for (const GraphPlotSeries &s : m_plot) {
        if (s.kind == GraphPlotSeries::Kind::trend || s.kind == GraphPlotSeries::Kind::average
            || s.kind == GraphPlotSeries::Kind::tag)
            continue;
        if (std::any_of(items.begin(), items.end(), [&](const auto &i) { return i.name == s.name; }))
            continue;
        // Missing values count neither in the sum nor in the number: 4, missing and 8 average to
        // 6. For a stacked child these are its own values, not its heights in the stack.
        double sum = 0;
        int n = 0;
        for (const auto &v : s.values)
            if (v) {
                sum += *v;
                ++n;
            }
        items.push_back({s.name, s.color,
            n ? formatValue(s, sum / n, std::vector<VelmoraVariable> {}) : QStringLiteral("N/A"), QString()});
    }
    m_legend = new RichLegendWidget(m_configuration.legendStyle, std::move(items), m_dark);
    m_legend->setContentsMargins(10, 0, 10, 0);
    QSizePolicy policy = m_legend->sizePolicy();
    policy.setHeightForWidth(true);
    m_legend->setSizePolicy(policy);

    // Points into m_options, which lives as long as the widget, so the matrix is not copied here.
    const CorrelationDisplayData *correlation = m_options.correlationData ? &*m_options.correlationData : nullptr;
    if (m_configuration.showCorrelations && m_configuration.correlationMode != CorrelationMode::none
        && correlation && correlation->correlationMatrix.isNotEmpty()) {
        // The data's colours, else each variable's own, by display name in variable order.
        std::vector<std::pair<QString, uint32_t>> colors = correlation->variableColors;
        if (colors.empty())
            for (const VelmoraVariableWithData &v : m_prepared) {
                const QString name = getVariableDisplayName(v.variable);
                // Two variables with the same display name keep one entry, the first.
                if (std::none_of(colors.begin(), colors.end(), [&](const auto &c) { return c.first == name; }))
                    colors.emplace_back(name, themeColor(v.variable).rgba());
            }
        // Collected before colors is moved into the widget below, in the same order.
        QStringList names;
        for (const auto &[name, colour] : colors)
            names << name;
        m_legend->setCorrelationDisplay(new CorrelationDisplayWidget(correlation->correlationMatrix,
            m_configuration.selectedCorrelationMetrics, m_configuration.correlationMode, std::move(colors),
            std::move(names), m_dark));
    }

    // The legend scrolls in its two parts of the height when it is taller.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("graphLegendScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the legend take the width of the viewport, so its items wrap there and only the height
    // can overflow into scrolling.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_legend);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns background filling on for the widget it receives.
    m_legend->setAutoFillBackground(false);
    layout->addWidget(scroll, 2);
}

// Puts a text label on each tick, spread evenly from minimum to maximum. From 0 to 100 with five
// ticks the step is 25. The labels are fixed texts and do not follow a later change of range.
void BasicGraphWidget::labelYAxis(QCategoryAxis *axis, const std::optional<QString> &metric)
{
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(axis->min());
    const int ticks = std::max(2, axis->tickCount());
    const double step = (axis->max() - axis->min()) / double(ticks - 1);
    QSet<QString> used;
    for (int i = 0; i < ticks; ++i) {
        const double value = axis->min() + step * i;
        // Adding steps can leave a tiny remainder where zero is meant, such as 5.6e-17 with a step
        // of 0.1. Anything below a billionth of a step is written as plain 0.
        const double clean = std::abs(value) < step * 1e-9 ? 0.0 : value;
        QString label = formatYAxisLabel(clean, metric, QString::number(clean, 'g', 4));
        while (used.contains(label))
            label += QChar(0x200B); // category labels must be unique
        used.insert(label);
        axis->append(label, clean);
    }
}

// Returns the labels as they are seen, with the zero-width spaces removed, so two entries may have
// equal text. The position is looked up with the unstripped label, since that is the axis's key.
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

// Makes the bottom and left axes in any case, and the top or right one only when some variable
// asks for that side. Grid lines belong to the first two, so two grids with different steps do not
// overlap.
void BasicGraphWidget::buildAxes()
{
    const AppTheme theme = m_dark ? velmoraThemeDark() : velmoraThemeLight();
    const QColor divider = colorWithAlpha(theme.outlineColor, 0.2);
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
    // A series without points, attached like any other. The chart converts between values and
    // pixels by way of a series, and a chart holding only bars would otherwise have none to use.
    m_anchor = new QLineSeries();
    m_anchor->setObjectName(QStringLiteral("anchor"));
    attach(m_anchor, false);
    if (m_yRight) {
        m_anchorRight = new QLineSeries();
        m_anchorRight->setObjectName(QStringLiteral("anchor"));
        attach(m_anchorRight, true);
    }
}

// Falls back to the left anchor when there is no right axis, as attach does for series.
QAbstractSeries *BasicGraphWidget::anchor(bool rightAxis) const
{
    return rightAxis && m_anchorRight ? m_anchorRight : m_anchor;
}

// The series has to be in the chart before it can be attached to the chart's axes. A side whose
// axis was not made falls back to the bottom or left one.
void BasicGraphWidget::attach(QAbstractSeries *series, bool rightAxis, bool topAxis)
{
    m_chart->addSeries(series);
    series->attachAxis(topAxis && m_xTop ? m_xTop : m_x);
    series->attachAxis(rightAxis && m_yRight ? m_yRight : m_y);
}

// Records one variable in m_plot and draws it in one of three ways: a range as a filled band, a
// composite as one layer per child, and anything else as a single series with optional trend
// lines. The rows' x values also join m_buckets, where the trackball snaps and the labels stand.
void BasicGraphWidget::addVariableSeries(const VelmoraVariableWithData &prepared)
{
    const VelmoraVariable &v = prepared.variable;
    const SeriesRows &rows = prepared.seriesData;
    const bool right = v.yAxisSide == YAxisSide::right;
    const bool top = v.xAxisSide == XAxisSide::top;
    std::vector<double> xs;
    for (size_t i = 0; i < rows.size(); ++i) {
        Value x = seriesXValue(rows[i], int(i), m_configuration);
        // A category takes the position of its first appearance in any variable, plus 0.5. If
        // "Run" came first and "Swim" second, a later variable that holds only "Swim" still gets
        // 1.5, so the two line up.
        if (m_configuration.xAxisType == XAxisType::category) {
            const QString text = x.toDisplayString();
            auto it = std::find(m_categories.begin(), m_categories.end(), text);
            if (it == m_categories.end()) {
                m_categories.push_back(text);
                it = m_categories.end() - 1;
            }
            xs.push_back(double(it - m_categories.begin()) + 0.5);
        } else {
            xs.push_back(x.toDouble());
        }
    }
    // Keeps m_buckets sorted and free of duplicates. The binary search needs the order, and the
    // gap calculations need neighbours that differ, since a duplicate would make the smallest gap
    // 0.
    for (double x : xs)
        if (!std::binary_search(m_buckets.begin(), m_buckets.end(), x))
            m_buckets.insert(std::upper_bound(m_buckets.begin(), m_buckets.end(), x), x);

    // Gives one entry per row, empty where the value is missing, so an index means the same row
    // here as in xs.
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
        // A band needs exactly two children. Otherwise the entry is kept with empty values, which
        // leaves a legend item and no drawing.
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
            // A point counts only when both edges have a value. Both lists then break at the same
            // rows, which lets segment k of one be paired with segment k of the other below.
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
            area->setBrush(colorWithAlpha(s.color, 0.3));
            area->setPen(QPen(s.color, 1));
            attach(area, right, top);
        }
        m_plot.push_back(std::move(s));
        return;
    }

    if (v.isComposite()) {
        const bool percent = v.type == GraphType::stackedBar100 || v.type == GraphType::stackedArea100;
        const bool columns = v.type == GraphType::stackedBar || v.type == GraphType::stackedBar100;
        const std::vector<VelmoraVariable> kids = childrenByPosition(v);
        std::vector<std::vector<std::optional<double>>> childValues;
        for (const VelmoraVariable &c : kids)
            childValues.push_back(values(velmoraVariableSeriesValueKey(c, true)));
        // The upper edge of each child's layer at each x. A layer starts at the top of the child
        // before it, or at 0 for the first: with tops of 2 and 5, the second child fills 2 to 5.
        const auto tops = stackedTops(childValues, percent);
        for (size_t c = 0; c < kids.size(); ++c) {
            GraphPlotSeries s;
            s.kind = columns ? GraphPlotSeries::Kind::stackedColumn : GraphPlotSeries::Kind::stackedArea;
            s.name = kids[c].name.isEmpty() ? kids[c].metric : kids[c].name;
            s.color = argb(kids[c].colorArgb);
            s.rightAxis = right;
            s.topAxis = top;
            s.xs = xs;
            // Kept apart from ys, so the trackball and the legend report the child's own value and
            // not the height of the stack.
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
                area->setBrush(colorWithAlpha(s.color, 0.6));
                area->setPen(QPen(s.color, 1.5));
                attach(area, right, top);
            }
            // Taken before the push, and kept as an index because m_plot may reallocate as it
            // grows. After the push s is empty, so the bar colour is read from m_plot.
            const size_t index = m_plot.size();
            m_plot.push_back(std::move(s));
            if (columns)
                for (size_t i = 0; i < xs.size(); ++i) {
                    auto *item = new QGraphicsRectItem(m_chart);
                    item->setBrush(m_plot[index].color);
                    item->setPen(Qt::NoPen);
                    item->setZValue(5);
                    // A stacked bar is 0.7 of the bucket step wide. Its rectangle stays unset
                    // until placeItems runs.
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
    // One colour per row, with the series colour passed as the base. The bars further down take
    // theirs from here by row index.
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
    // Holds the points that have a value, in one list; scatter points and trend lines work from it
    // and do not care about gaps.
    std::vector<QPointF> all;
    for (const auto &seg : segments)
        all.insert(all.end(), seg.begin(), seg.end());

    // Marks only the points whose colour differs from the line's. The index refers to the series,
    // so this works only where the segment was appended unchanged, as for the plain line, and not
    // for a spline with samples in between.
    auto colourPoints = [&](QXYSeries *series, const std::vector<QPointF> &seg) {
        if (v.limits.empty())
            return;
        for (int i = 0; i < int(seg.size()); ++i) {
            const uint32_t c = getPointColor(v, seg[size_t(i)].y(), s.color.rgba());
            if (c != s.color.rgba())
                series->setPointConfiguration(i, {{QXYSeries::PointConfiguration::Color, argb(c)},
                    {QXYSeries::PointConfiguration::Size, 4.0}, // as the line's own markers
                    {QXYSeries::PointConfiguration::Visibility, true}});
        }
    };

    switch (v.type) {
    case GraphType::line:
    case GraphType::smoothLine:
    case GraphType::area: {
        s.kind = v.type == GraphType::line ? GraphPlotSeries::Kind::line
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
                            {QXYSeries::PointConfiguration::Size, 5.0}, // the units of setMarkerSize
                            {QXYSeries::PointConfiguration::Visibility, true}});
            }
            // The area takes the line as its upper edge and is attached in its place.
            if (v.type == GraphType::area) {
                auto *area = new QAreaSeries(line);
                area->setName(s.name);
                area->setBrush(colorWithAlpha(s.color, 0.3));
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
            auto it = std::find_if(byColour.begin(), byColour.end(),
                [&](const auto &e) { return e.first == c; });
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
    // Bars add no chart series. A low of 0 for each row makes the axis range include zero, where
    // the bars stand.
    case GraphType::bar:
    default: {
        s.kind = GraphPlotSeries::Kind::column;
        s.lows.assign(xs.size(), 0.0);
        break;
    }
    }
    const size_t index = m_plot.size();
    // Copied and not moved, because the test below and the trend lines still read s.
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
        // A single point gives no line to draw.
        if (pts.size() < 2)
            return;
        // Trends are drawn and widen the axis ranges, but stay out of the trackball and the
        // legend. Their points are not added to m_buckets.
        GraphPlotSeries t;
        t.kind = GraphPlotSeries::Kind::trend;
        t.name = s.name + suffix;
        t.color = colorWithAlpha(argb(v.colorArgb), 0.8);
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

// Adds one scatter series per tag name, with a marker for each row that carries the tag. Rows come
// from all variables, in their form before processing, where the tag fields are read.
void BasicGraphWidget::addTagSeries()
{
    std::vector<ValueMap> rows;
    for (const VelmoraVariableWithData &v : m_prepared)
        rows.insert(rows.end(), v.data.begin(), v.data.end());
    if (rows.empty())
        return;
    const Result<std::vector<std::pair<QString, uint32_t>>> tags = getUniqueTags(rows);
    // A failure here costs only the tags; the rest of the chart is still built.
    if (tags.isFailure())
        return;
    // The markers are placed relative to the smallest value of the first variable, or to 0 when it
    // has none.
    double lowest = 0;
    if (!m_prepared.empty()) {
        const QString key = velmoraVariableSeriesValueKey(m_prepared.front().variable, false);
        bool any = false;
        for (const ValueMap &r : m_prepared.front().seriesData)
            if (auto y = seriesYValue(r, key)) {
                lowest = any ? std::min(lowest, *y) : *y;
                any = true;
            }
    }
    // Counts the markers at the same moment across tag names. A second tag on the same row gets n
    // = 2, which tagMarkerY receives to work out its height.
    std::map<int64_t, int> perDate;
    for (const auto &[name, colour] : tags.value()) {
        GraphPlotSeries s;
        s.kind = GraphPlotSeries::Kind::tag;
        s.name = QStringLiteral("Tag: ") + name;
        s.color = argb(colour);
        for (const ValueMap &row : rows) {
            bool carries = false;
            for (const Value &e : row.value(u"_tagObjects").toList()) {
                const Value &n = e.toMap().value(u"customName").isNull()
                    ? e.toMap().value(u"tagTypeCode")
                    : e.toMap().value(u"customName");
                carries = carries || n == Value(name);
            }
            for (const Value &t : row.value(u"tags").toList())
                carries = carries || t == Value(name);
            // The first of these fields that is present decides, whether or not it matches, and
            // the others are not looked at.
            for (const char *field : {"tag.tag", "tag.abstractTagId", "tag.abstract_tag_id"})
                if (!row.value(QString::fromLatin1(field)).isNull()) {
                    carries = carries || row.value(QString::fromLatin1(field)).toDisplayString() == name;
                    break;
                }
            if (!carries)
                continue;
            // A row without a usable date has no place on the axis and is passed over.
            Result<std::optional<DateTime>> date = getSuitableDateTimeFromDataPoint(row);
            if (date.isFailure() || !date.value())
                continue;
            const DateTime d = date.value()->toLocal();
            DateTime bucket = DateTime::fromLocalDate(d.date());
            if (m_configuration.xAxisType == XAxisType::week)
                bucket = bucket.addDays(1 - d.weekday());
            else if (m_configuration.xAxisType == XAxisType::month)
                bucket = bucket.startOfMonth();
            const int n = ++perDate[d.microsecondsSinceEpoch()];
            s.xs.push_back(double(bucket.millisecondsSinceEpoch()));
            s.ys.push_back(tagMarkerY(lowest, n));
            s.values.push_back(std::nullopt);
        }
        // A tag without a dated row gets neither a series nor an entry in m_plot.
        if (s.xs.empty())
            continue;
        auto *scatter = new QScatterSeries();
        scatter->setName(s.name);
        scatter->setMarkerSize(8);
        scatter->setColor(s.color);
        scatter->setBorderColor(Qt::transparent);
        for (size_t i = 0; i < s.xs.size(); ++i)
            scatter->append(s.xs[i], *s.ys[i]);
        attach(scatter, false);
        m_plot.push_back(std::move(s));
    }
}

// Converts a data value to a pixel in the view, using the anchor of the wanted y axis. There is no
// answer without a chart or while the plot area is still empty.
std::optional<QPointF> BasicGraphWidget::pixelOf(double x, double y, bool rightAxis) const
{
    if (!m_chart || m_chart->plotArea().isEmpty())
        return std::nullopt;
    return m_view->mapFromScene(m_chart->mapToPosition(QPointF(x, y), anchor(rightAxis)));
}

// Sets each bar's rectangle from its data values. It has to run again when the plot area changes,
// because the chart does not move these items.
void BasicGraphWidget::placeItems()
{
    if (!m_chart)
        return;
    // The bucket step in axis units, on which bar widths are based. A single bucket counts as one
    // day on a time axis and as 1 on a category axis.
    double step = 1;
    if (m_buckets.size() > 1) {
        step = m_buckets[1] - m_buckets[0];
        for (size_t i = 2; i < m_buckets.size(); ++i)
            step = std::min(step, m_buckets[i] - m_buckets[i - 1]);
    } else if (isDateTimeAxis(m_configuration.xAxisType)) {
        step = 86'400'000.0;
    }
    // Columns of one bucket stand side by side, one slot per column series.
    std::vector<size_t> columnSeries;
    for (const Column &c : m_columns)
        if (m_plot[c.plot].kind == GraphPlotSeries::Kind::column
            && std::find(columnSeries.begin(), columnSeries.end(), c.plot) == columnSeries.end())
            columnSeries.push_back(c.plot);
    const QRectF plot = m_chart->plotArea();
    for (Column &c : m_columns) {
        const GraphPlotSeries &s = m_plot[c.plot];
        const auto &top = s.ys[c.point];
        // A missing value hides the bar, which may still be visible from an earlier placement.
        if (!top) {
            c.item->hide();
            continue;
        }
        double width = step * c.width;
        double centre = s.xs[c.point];
        // Plain bars share 0.95 of the step. With two series and a step of 1, each slot is 0.475
        // wide and the centres lie 0.2375 left and right of the bucket. Stacked bars are not
        // counted, since their layers stand on top of each other in one place.
        if (s.kind == GraphPlotSeries::Kind::column && columnSeries.size() > 1) {
            const size_t slot = size_t(std::find(columnSeries.begin(), columnSeries.end(), c.plot)
                - columnSeries.begin());
            width = step * 0.95 / double(columnSeries.size());
            centre = s.xs[c.point] - step * 0.95 / 2 + width * (double(slot) + 0.5);
        }
        // The corners are drawn in to 0.95 of the slot, which leaves a thin gap between
        // neighbours.
        const QPointF sb = m_chart->mapToPosition(
            QPointF(centre + width / 2 * 0.95, s.lows[c.point].value_or(0)), anchor(s.rightAxis));
        const QPointF sTop = m_chart->mapToPosition(
            QPointF(centre - width / 2 * 0.95, *top), anchor(s.rightAxis));
        // normalized turns the rectangle the right way up when a negative value puts the top below
        // the base. The intersection cuts off what lies outside the plot, and a bar with nothing
        // left is hidden.
        QRectF r = QRectF(sTop, sb).normalized().intersected(plot);
        c.item->setRect(r);
        c.item->setVisible(!r.isEmpty());
    }
    // The line and labels stand at pixels of the former layout, so they are hidden until the next
    // move.
    hideTrackball();
}

// Snaps to the bucket nearest to the pixel, draws the vertical line there and shows a label for
// each series with a point at that x. On a tie the lower bucket wins. The pixel is given in the
// viewport's coordinates.
void BasicGraphWidget::showTrackballAtPixel(const QPointF &pixel)
{
    if (!m_chart || m_buckets.empty())
        return;
    QAbstractSeries *anySeries = m_anchor;
    const QPointF value = m_chart->mapToValue(m_view->mapToScene(pixel.toPoint()), anySeries);
    const auto nearest = std::min_element(m_buckets.begin(), m_buckets.end(),
        [&](double a, double b) { return std::abs(a - value.x()) < std::abs(b - value.x()); });
    const double x = *nearest;
    const QRectF plot = m_chart->plotArea();
    // Only the x of this position is used, so the 0 for y has no meaning.
    const QPointF lineAt = m_chart->mapToPosition(QPointF(x, 0), anySeries);
    m_trackLine->setLine(lineAt.x(), plot.top(), lineAt.x(), plot.bottom());
    m_trackLine->show();

    std::vector<VelmoraVariable> vars;
    for (const VelmoraVariableWithData &v : m_prepared)
        for (const VelmoraVariable &f : v.variable.flattenTree())
            vars.push_back(f);
    std::vector<ValueMap> rows;
    for (const VelmoraVariableWithData &v : m_prepared)
        rows.insert(rows.end(), v.data.begin(), v.data.end());
    // Undoes the 0.5 offset: a bucket at 1.5 is category 1. The clamp keeps the index within the
    // list.
    const Value xValue = m_configuration.xAxisType == XAxisType::category
        ? Value(m_categories.empty() ? QString() : m_categories[size_t(std::clamp<double>(x - 0.5, 0, double(m_categories.size() - 1)))])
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
        // Comparing doubles exactly works here because x comes from m_buckets, which was filled
        // with the very same values.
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
            const auto &shown = s.values[i];
            addRow(s.name, shown ? formatValue(s, *shown, vars) : QStringLiteral("N/A"));
            if (s.kind == GraphPlotSeries::Kind::rangeArea && !s.lows.empty() && s.lows[i])
                addRow(s.name + QStringLiteral(" low"), formatValue(s, *s.lows[i], vars));
        }
        if (!tagsText.isEmpty())
            lines << tagsText;
        content.chips = chips;
        m_trackTexts << lines.join(QLatin1Char('\n'));
        // Labels are created when first needed and reused on later moves, so their number grows to
        // the most ever shown at once.
        if (used == m_labels.size()) {
            auto *label = new TrackballLabelItem(m_dark, m_chart);
            label->setZValue(30);
            m_labels.push_back(label);
        }
        TrackballLabelItem *label = m_labels[used++];
        label->setContent(std::move(content));
        const QSizeF size = label->size();
        const QPointF at = m_chart->mapToPosition(QPointF(x, s.ys[i].value_or(0)), anchor(s.rightAxis));
        // Right of the line, else left of it; labels of points close together stack instead of
        // covering each other, and a stack that runs out of room goes to the other side.
        const double sceneBottom = m_chart->rect().bottom();
        auto placeOn = [&](bool right) {
            QPointF origin(right ? at.x() + 10 : at.x() - 10 - size.width(), at.y() - size.height() / 2);
            // The inner max keeps the bounds in order for a label taller than the plot, since
            // std::clamp needs a lower bound that does not exceed the upper one.
            origin.setY(std::clamp(origin.y(), plot.top(), std::max(plot.top(), plot.bottom() - size.height())));
            // Looks only at labels placed earlier in this pass; used already counts the present
            // one, hence k + 1. Each overlap moves the label to 4 px below the other.
            for (size_t k = 0; k + 1 < used; ++k) {
                const QRectF other(m_labels[k]->pos(), m_labels[k]->size());
                if (other.intersects(QRectF(origin, size)))
                    origin.setY(other.bottom() + 4);
            }
            return origin;
        };
        // Room at the side is judged against the plot, while the check below uses the bottom of
        // the whole chart, so a stack may run down over the axis labels.
        const bool roomRight = at.x() + 10 + size.width() <= plot.right();
        QPointF origin = placeOn(roomRight);
        if (origin.y() + size.height() > sceneBottom) {
            const QPointF other = placeOn(!roomRight);
            // No room on either side: kept inside the view, over the labels before it.
            origin = other.y() + size.height() <= sceneBottom
                ? other
                : QPointF(origin.x(), std::max(plot.top(), sceneBottom - size.height()));
        }
        label->setPos(origin);
        label->show();
    }
    // Labels left from a position with more series would otherwise stay on screen.
    for (size_t k = used; k < m_labels.size(); ++k)
        m_labels[k]->hide();
    Q_EMIT trackballMoved(int(nearest - m_buckets.begin()));
}

// The labels are hidden and kept for reuse. The line is tested first because a graph without
// variables has none.
void BasicGraphWidget::hideTrackball()
{
    if (m_trackLine)
        m_trackLine->hide();
    for (TrackballLabelItem *label : m_labels)
        label->hide();
    m_trackTexts.clear();
}

QStringList BasicGraphWidget::trackballTexts() const
{
    return m_trackTexts;
}

std::vector<const TrackballLabelItem *> BasicGraphWidget::trackballLabels() const
{
    std::vector<const TrackballLabelItem *> out;
    for (const TrackballLabelItem *label : m_labels)
        if (label->isVisible())
            out.push_back(label);
    return out;
}

// Gives the x of the row nearest to the pixel, taken from the first variable that has rows. On a
// category axis, which has no dates, there is no answer.
std::optional<DateTime> BasicGraphWidget::contextMenuDateAt(const QPointF &pixel) const
{
    if (!m_chart || m_configuration.xAxisType == XAxisType::category)
        return std::nullopt;
    const auto first = std::find_if(m_prepared.begin(), m_prepared.end(),
        [](const auto &v) { return !v.seriesData.empty(); });
    if (first == m_prepared.end())
        return std::nullopt;
    const QPointF value = m_chart->mapToValue(m_view->mapToScene(pixel.toPoint()), m_anchor);
    std::optional<double> best;
    for (size_t i = 0; i < first->seriesData.size(); ++i) {
        const double x = seriesXValue(first->seriesData[i], int(i), m_configuration).toDouble();
        if (!best || std::abs(x - value.x()) < std::abs(*best - value.x()))
            best = x;
    }
    // best is set here, since the chosen variable has at least one row.
    return DateTime::fromMillisecondsSinceEpoch(int64_t(*best));
}

void BasicGraphWidget::openContextMenu(const QPoint &viewPos)
{
    if (!m_features.contextMenuActive())
        return;
    const auto first = std::find_if(m_prepared.begin(), m_prepared.end(),
        [](const auto &v) { return !v.seriesData.empty(); });
    if (first == m_prepared.end())
        return;
    GraphContextMenuData data {contextMenuDateAt(viewPos)};
    // The builder may answer after the graph is gone, so the callback checks this pointer first.
    // No list, or an empty one, opens no menu.
    QPointer<BasicGraphWidget> self(this);
    m_features.contextMenuItemsBuilder(data,
        [self, viewPos](std::optional<std::vector<GraphMenuItem>> items) {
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
            showVelmoraContextMenu(self, std::move(entries), QRect(at, QSize(0, 0)), [](VoidResult) {});
        });
}

// Watches the viewport for moves, leaving and menu requests. Apart from the menu request, events
// are passed on, so the view still handles them.
bool BasicGraphWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (m_view && watched == m_view->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            // Coming back in time cancels the pending hide, which would otherwise remove the
            // labels under the pointer.
            if (m_leaveTimer)
                m_leaveTimer->stop();
            showTrackballAtPixel(static_cast<QMouseEvent *>(event)->position());
            break;
        case QEvent::Leave: {
            // The timer is made on first use and kept. A factory in the options takes precedence
            // over the Qt timer, which lets a caller control the delay.
            if (!m_leaveTimer)
                m_leaveTimer = m_options.timers ? m_options.timers() : std::make_unique<QtToastTimer>();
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
            // Marks the request as handled, so the view does not react to it as well.
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
