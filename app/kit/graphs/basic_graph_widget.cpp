/*
 * Builds the graph once from its input and redraws it for each new size. The constructors end in
 * build(), which collects series in m_plot and m_drawn, derives m_axes from them and adds the
 * legend. layOutPicture then fits the plot area and the two mappings to the view, and makePicture
 * projects axes and series through them into drawing items; a resize repeats only these two steps.
 * Pointer events reach the widget through an event filter on the view and go to the trackball or
 * the context menu, which read the same mappings back from pixels to values.
 */
#include "kit/graphs/basic_graph_widget.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/l10n/texts/chart_texts.h"
#include "core/foundation/l10n/texts/comparison_texts.h"
#include "core/foundation/l10n/texts/premade_dashboard_texts.h"
#include "core/foundation/types/readable_names.h"
#include "kit/graphs/basic_graph_widget_parts.h"

#include "kit/graphs/correlation_display_widget.h"
#include "kit/graphs/graph_empty_state.h"
#include "kit/graphs/rich_legend_widget.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "models/graph_data/graph_chart_rules.h"
#include "models/widget_models/query_row_helpers.h"
#include "models/widget_models/value_formatting.h"

#include <QContextMenuEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

using namespace basic_graph;

namespace {

constexpr int kAnimationMs = 150;
constexpr double kMargin = 10;
constexpr double kLabelGap = 4; // between a label and its axis line

// layOutPicture measures with this font and makePicture draws with it; a difference between the
// two would misplace the margins.
QFont axisFont()
{
    QFont font;
    font.setPixelSize(10);
    return font;
}

// The label helpers tell repeated texts apart with zero-width spaces. Here labels are kept by
// position, so two that read 5 may both be plain 5.
QString shownLabel(const QString &label)
{
    return QString(label).remove(QChar(0x200B));
}

/// An x label hung from its axis at (x, y): centred under (or over) its value, or turned with
/// its end at the value.
chart::TextItem xLabelItem(const GraphAxis &a, const QString &label, double x, double y)
{
    chart::TextItem text {label, QPointF(x, y), axisFont(), a.labelColor};
    const bool atTop = a.alignment == Qt::AlignTop;
    // Anchored at the end of the text below the plot and at its start above it, so that a turned
    // label leads away from the plot on both sides.
    if (a.labelAngle != 0) {
        text.rotation = a.labelAngle;
        text.align
            = atTop ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignRight | Qt::AlignVCenter);
    } else {
        text.align = Qt::AlignHCenter | (atTop ? Qt::AlignBottom : Qt::AlignTop);
    }
    return text;
}

} // namespace

BasicGraphWidget::BasicGraphWidget(GraphConfiguration configuration,
    std::vector<VelmoraVariableWithData> variables, GraphFeatureConfig featureConfig,
    std::optional<DateTime> startDate, std::optional<DateTime> endDate, QWidget *parent)
    : BasicGraphWidget(std::move(configuration), std::move(variables), std::move(featureConfig),
        startDate, endDate, GraphChartOptions {}, parent)
{
}

// Prepares the input here, on the calling thread, against the system clock; a caller with an input
// already built uses the next constructor and saves that work.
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
    // Read once and before build(), since axis and legend colours are fixed from it while they are
    // made.
    m_dark = brightnessOf(this) == Brightness::Dark;
    m_trackball = makeGraphTrackball(this);
    build();
}

BasicGraphWidget::~BasicGraphWidget()
{
    // A year of rows takes milliseconds to free, which a dashboard switch pays for every chart,
    // and rows a worker made are freed under that worker's heap lock, which it may hold.
    size_t rows = 0;
    for (const VelmoraVariableWithData &v : m_input.variables)
        rows += v.seriesData.size();
    if (rows == 0)
        return;
    // Shared, so the task can be copied while the rows stay one object. Clearing it inside the
    // task frees them there, not wherever the last reference goes.
    auto held = std::make_shared<GraphChartInput>(std::move(m_input));
    BackgroundWork::instance().start([held] { *held = {}; });
}

QColor BasicGraphWidget::themeColor(const VelmoraVariable &v) const
{
    const std::optional<VelmoraTheme> theme = VelmoraThemeProvider::of(this);
    // Without a theme, or a theme colour for the metric, the lookup answers nothing and
    // resolvedSeriesColor decides alone.
    return argb(resolvedSeriesColor(v, [&](const QString &metric) -> std::optional<uint32_t> {
        if (!theme)
            return std::nullopt;
        if (auto c = theme->getColorForMetric(metric))
            return c->rgba();
        return std::nullopt;
    }));
}

// Null when the axis was not built, as the secondary ones are only made when a variable uses them.
// The pointer goes into m_axes and ends with the next change of that vector.
const GraphAxis *BasicGraphWidget::axis(const QString &name) const
{
    for (const GraphAxis &a : m_axes)
        if (a.name == name)
            return &a;
    return nullptr;
}

int BasicGraphWidget::animationMs() const
{
    return m_options.animate ? kAnimationMs : 0;
}

// True only if the last layout was for the view's present size and the view reports its picture as
// current. m_laidOutAt is empty until the first layout.
bool BasicGraphWidget::isPictureCurrent() const
{
    return m_view && !m_laidOutAt.isEmpty() && m_laidOutAt == m_view->size()
        && m_view->isPictureCurrent();
}

// Runs once, from the constructor. buildAxes has to follow the series, because its ranges and
// labels are read from m_plot, m_drawn, m_buckets and m_categories.
void BasicGraphWidget::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // No view is made here, so m_view stays null; the methods below test for that.
    if (m_prepared.empty()) {
        buildEmptyState(layout);
        return;
    }

    m_view = new chart::ChartPictureView(this);
    m_view->setObjectName(QStringLiteral("graphChartView"));
    // Without tracking, moves arrive only while a button is held down, and the trackball would not
    // follow the pointer.
    m_view->setMouseTracking(true);
    m_view->installEventFilter(this);
    // Painted apart from the picture, so moving the trackball needs no new one.
    m_view->setOverOverlay([this](QPainter &p) { paintTrackball(p); });
    // While the layout is held, sizes are let pass; layOutNow catches up with the final one.
    connect(m_view, &chart::ChartPictureView::resized, this, [this] {
        // A resize delivered at the show, to the size laid out while hidden, changes nothing.
        if (!m_layoutHeld && m_view->size() != m_laidOutAt)
            layOutPicture();
    });
    // The growth waits for a picture that has been shown; m_grown limits it to the first.
    if (m_options.animate)
        connect(m_view, &chart::ChartPictureView::pictureShown, this, [this] {
            if (!m_grown)
                startGrowing();
        });

    for (size_t i = 0; i < m_prepared.size(); ++i)
        addVariableSeries(i);
    addTagSeries();
    // Averages go last, after the variables' own series and the tags.
    for (size_t i = 0; i < m_prepared.size(); ++i)
        addAverageSeries(i);
    buildAxes();

    layout->addWidget(m_view, 3);
    if (m_configuration.showLegend)
        buildLegend(layout);
}

// Fills m_axes from the finished series. The primary axes are built even if no series uses them,
// since m_left carries the x mapping for the trackball and the context menu.
void BasicGraphWidget::buildAxes()
{
    const QColor labelColour = m_dark ? QColor(220, 220, 220) : QColor(70, 70, 70);
    m_top = std::any_of(m_prepared.begin(), m_prepared.end(),
        [](const auto &v) { return v.variable.xAxisSide == XAxisSide::top; });
    m_right = std::any_of(m_prepared.begin(), m_prepared.end(),
        [](const auto &v) { return v.variable.yAxisSide == YAxisSide::right; });
    // Columns are wider than their point, so graphXRange needs to know of them to leave room at
    // the ends.
    const bool columns = std::any_of(m_drawn.begin(), m_drawn.end(),
        [](const auto &d) { return d.shape == GraphDrawnSeries::Shape::columns; });
    std::tie(m_x0, m_x1)
        = graphXRange(m_plot, m_buckets, columns, m_configuration, m_startDate, m_endDate);
    const auto [leftExtent, rightExtent] = graphValueExtents(m_plot);

    const bool percent = std::any_of(m_prepared.begin(), m_prepared.end(), [](const auto &v) {
        return v.variable.type == GraphType::stackedBar100
            || v.variable.type == GraphType::stackedArea100;
    });
    // Y labels in the metric's unit: the first left-side variable's metric on the left, the
    // first right-side one's on the right.
    auto axisMetric = [&](bool right) -> std::optional<QString> {
        for (const VelmoraVariableWithData &v : m_prepared)
            if ((v.variable.yAxisSide == YAxisSide::right) == right)
                return v.variable.metric;
        return std::nullopt;
    };
    auto valueAxis = [&](bool right, GraphValueExtent extent) {
        GraphValueAxis range
            = graphValueAxis(extent.min, extent.max, m_configuration.startYAxisFromZero);
        const std::optional<QString> metric = axisMetric(right);
        // Shares run from 0 to 100: five ticks make four steps of 25. This goes before the
        // duration rule, so a stacked time metric shown in percent is not labelled in clock time.
        if (percent && !right) {
            range = {0, 100, 5}; // quarters
        } else if (metric && formatsAsDuration(*metric)) {
            // Times in whole clock steps: ticks at round numbers of seconds read as odd times.
            const DurationAxis d = durationAxis(range.min, range.max, std::max(2, range.ticks));
            range = {d.min, d.max, d.tickCount};
        }
        GraphAxis a;
        a.name = right ? QStringLiteral("secondaryYAxis") : QStringLiteral("primaryYAxis");
        a.alignment = right ? Qt::AlignRight : Qt::AlignLeft;
        a.min = range.min;
        a.max = range.max;
        a.visible = m_configuration.showYLabels;
        a.grid = !right;
        a.labelColor = labelColour;
        // Percent labels are asked for without a metric, or they would be written in the metric's
        // unit.
        for (const auto &[label, value] : graphYAxisLabels(
                 range.min, range.max, range.ticks, percent && !right ? std::nullopt : metric))
            a.labels.emplace_back(shownLabel(label), value);
        return a;
    };

    // Labels of the x axis at the buckets, thinned to about eight.
    const std::optional<QString> userFormat = VelmoraThemeProvider::of(this)
        ? std::optional<QString>(VelmoraThemeProvider::dateFormatOf(this))
        : std::nullopt;
    m_rotate = m_options.rotateLabels
        && (m_configuration.xAxisType == XAxisType::date
            || m_configuration.xAxisType == XAxisType::category);
    auto xAxis = [&](bool top) {
        GraphAxis a;
        a.name = top ? QStringLiteral("secondaryXAxis") : QStringLiteral("primaryXAxis");
        a.alignment = top ? Qt::AlignTop : Qt::AlignBottom;
        a.min = m_x0;
        a.max = m_x1;
        a.visible = m_configuration.showXLabels;
        a.grid = !top;
        a.labelColor = labelColour;
        a.labelAngle = m_rotate ? -45 : 0;
        // A category's label sits at index + 0.5, where addVariableSeries put its points. They are
        // not thinned here; makePicture leaves out those without room.
        if (m_configuration.xAxisType == XAxisType::category) {
            for (size_t i = 0; i < m_categories.size(); ++i)
                a.labels.emplace_back(m_categories[i], double(i) + 0.5);
        } else {
            for (const auto &[label, at] : graphXAxisLabels(
                     m_buckets, m_configuration.xAxisType, userFormat, m_rotate, m_x0, m_x1))
                a.labels.emplace_back(shownLabel(label), at);
        }
        return a;
    };
    m_axes.push_back(xAxis(false));
    if (m_top)
        m_axes.push_back(xAxis(true));
    m_axes.push_back(valueAxis(false, leftExtent));
    if (m_right)
        m_axes.push_back(valueAxis(true, rightExtent));
}

// Between this and layOutNow a resize makes no picture, so several size changes cost one layout.
void BasicGraphWidget::holdLayout()
{
    if (m_view)
        m_layoutHeld = true;
}

void BasicGraphWidget::layOutNow()
{
    // Settles the child sizes first. If the layout is held, the resizes this sets off make no
    // picture, and the single one below is enough.
    if (layout())
        layout()->activate();
    m_layoutHeld = false;
    if (m_view && m_view->size() != m_laidOutAt)
        layOutPicture();
}

// Falls back to the left mapping when there is no right axis, so a caller need not ask first.
const chart::ChartMapping &BasicGraphWidget::mappingFor(bool rightAxis) const
{
    return rightAxis && m_right ? m_rightMapping : m_left;
}

// Works from the outside in: label sizes give the margins, those the plot, the plot the mappings,
// and only then can the picture be made in pixels.
void BasicGraphWidget::layOutPicture()
{
    if (!m_view)
        return;
    const QSizeF size = m_view->size();
    m_laidOutAt = m_view->size();
    const QFont font = axisFont();
    const QFontMetricsF fm(font);
    const GraphAxis *bottom = axis(QStringLiteral("primaryXAxis"));
    const GraphAxis *top = axis(QStringLiteral("secondaryXAxis"));
    const GraphAxis *left = axis(QStringLiteral("primaryYAxis"));
    const GraphAxis *right = axis(QStringLiteral("secondaryYAxis"));

    auto labelsWidth = [&](const GraphAxis *a) {
        double w = 0;
        if (a && a->visible)
            for (const auto &[label, value] : a->labels)
                w = std::max(w, fm.horizontalAdvance(label));
        return w > 0 ? w + kLabelGap : 0.0;
    };
    // Turned labels hang down (or up) by their length across the diagonal.
    auto labelsHeight = [&](const GraphAxis *a) {
        if (!a || !a->visible || a->labels.empty())
            return 0.0;
        if (a->labelAngle == 0)
            return fm.height() + kLabelGap;
        // A label 40 wide and 12 high, turned by 45 degrees, needs (40 + 12) * 0.707, about 37
        // pixels.
        double h = 0;
        for (const auto &[label, value] : a->labels)
            h = std::max(h, (fm.horizontalAdvance(label) + fm.height()) * std::sqrt(0.5));
        return h + kLabelGap;
    };
    double l = kMargin + labelsWidth(left);
    double r = kMargin + labelsWidth(right);
    const double t = kMargin + labelsHeight(top);
    const double b = kMargin + labelsHeight(bottom);
    // An x label at the plot's edge (turned ones reach further) stays inside the view.
    double overLeft = 0, overRight = 0;
    for (const GraphAxis *a : {bottom, top}) {
        if (!a || !a->visible)
            continue;
        // A trial mapping with the margins so far, only to see where the label boxes would fall.
        // Only x counts, so its height of 1 is arbitrary; the max keeps the width above zero in a
        // tiny view.
        chart::ChartMapping probe;
        probe.plot = QRectF(l, t, std::max(1.0, size.width() - l - r), 1);
        probe.xMin = m_x0;
        probe.xMax = m_x1;
        for (const auto &[label, value] : a->labels) {
            if (value < m_x0 || value > m_x1)
                continue;
            const QRectF box = chart::drawnTextBox(xLabelItem(*a, label, probe.xToPx(value), 0));
            // Keeps 2 pixels clear of the view's edge: a box starting at -5 asks for 7 more on the
            // left. Boxes already inside leave the margin as it is, since the overhang starts from
            // 0.
            overLeft = std::max(overLeft, 2 - box.left());
            overRight = std::max(overRight, box.right() + 2 - size.width());
        }
    }
    l += overLeft;
    r += overRight;
    m_plotArea = QRectF(l, t, size.width() - l - r, size.height() - t - b);
    // A plot this small is given up as an empty rectangle, which makePicture and pixelOf test for.
    if (m_plotArea.width() < 2 || m_plotArea.height() < 2)
        m_plotArea = QRectF();
    auto mapping = [&](const GraphAxis *y) {
        chart::ChartMapping m;
        m.plot = m_plotArea;
        m.xMin = m_x0;
        m.xMax = m_x1;
        // Without a right axis the y range keeps its defaults; mappingFor then never hands this
        // mapping out.
        if (y) {
            m.yMin = y->min;
            m.yMax = y->max;
        }
        return m;
    };
    m_left = mapping(left);
    m_rightMapping = mapping(right);
    // The label positions were worked out with the old mappings and would be off now.
    hideTrackball();
    m_view->setPicture(makePicture());
}

// Turns axes and series into drawing items in view pixels and changes nothing in the widget. Items
// are pushed from back to front.
chart::ChartPicture BasicGraphWidget::makePicture() const
{
    chart::ChartPicture picture;
    picture.size = m_view->size();
    picture.devicePixelRatio = m_view->devicePixelRatioF();
    picture.split = m_options.animate;
    // A view too small for a plot still gets a picture of its own size, just without items.
    if (m_plotArea.isEmpty())
        return picture;
    const AppTheme theme = m_dark ? velmoraThemeDark() : velmoraThemeLight();
    const QColor divider = withAlpha(theme.outlineColor, 0.2);
    const QFont font = axisFont();
    const QFontMetricsF fm(font);
    QPen gridPen(divider, 1, Qt::CustomDashLine);
    gridPen.setDashPattern({5, 5});
    const QRectF plot = m_plotArea;

    // Grid, axis lines and labels behind the series.
    for (const GraphAxis &a : m_axes) {
        if (!a.visible)
            continue;
        const bool horizontal = a.alignment == Qt::AlignBottom || a.alignment == Qt::AlignTop;
        const chart::ChartMapping &m = mappingFor(a.alignment == Qt::AlignRight);
        // X labels that would run into the one before are left out (a narrow tile keeps
        // fewer, whole ones); turned ones need a line's height between them.
        std::optional<double> lastEnd;
        for (const auto &[label, value] : a.labels) {
            if (horizontal) {
                if (value < m_x0 || value > m_x1)
                    continue;
                const double x = m.xToPx(value);
                if (a.grid)
                    picture.under.push_back(
                        chart::LineItem {QLineF(x, plot.top(), x, plot.bottom()), gridPen});
                const double w
                    = a.labelAngle != 0 ? fm.height() * 1.5 : fm.horizontalAdvance(label);
                // Tested after the grid line is pushed, so a dropped label keeps its line. After a
                // label ending at 115 the next must start at 121 or later: one of width 30 starts
                // at 115 for x = 130 and is left out, at 125 for x = 140 and stays.
                if (lastEnd && x - w / 2 < *lastEnd + 6)
                    continue;
                lastEnd = x + w / 2;
                picture.under.push_back(xLabelItem(a, label, x,
                    a.alignment == Qt::AlignTop ? plot.top() - kLabelGap
                                                : plot.bottom() + kLabelGap));
            } else {
                const double y = m.yToPx(value);
                if (a.grid)
                    picture.under.push_back(
                        chart::LineItem {QLineF(plot.left(), y, plot.right(), y), gridPen});
                const bool onRight = a.alignment == Qt::AlignRight;
                chart::TextItem text {label,
                    QPointF(onRight ? plot.right() + kLabelGap : plot.left() - kLabelGap, y), font,
                    a.labelColor, (onRight ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter};
                picture.under.push_back(std::move(text));
            }
        }
        QLineF line;
        switch (a.alignment) {
        case Qt::AlignTop:
            line = QLineF(plot.topLeft(), plot.topRight());
            break;
        case Qt::AlignLeft:
            line = QLineF(plot.topLeft(), plot.bottomLeft());
            break;
        case Qt::AlignRight:
            line = QLineF(plot.topRight(), plot.bottomRight());
            break;
        default:
            line = QLineF(plot.bottomLeft(), plot.bottomRight());
            break;
        }
        picture.under.push_back(chart::LineItem {line, QPen(divider, 1)});
    }

    // The series in their order: growing in, they are an image of their own.
    std::vector<chart::ChartItem> &series = m_options.animate ? picture.over : picture.under;
    // Width of one bucket in data units, from which the columns are sized; a lone bucket uses the
    // axis' own bucket length.
    const double step
        = graphBucketStep(m_buckets, graphAxisBucketLength(m_configuration.xAxisType));
    // Columns of one bucket stand side by side, one slot per column series.
    std::vector<size_t> columnSeries;
    // Stacked segments are not counted: they share one place, each on top of the last.
    for (const GraphDrawnSeries &d : m_drawn)
        if (d.shape == GraphDrawnSeries::Shape::columns
            && m_plot[d.plot].kind == GraphPlotSeries::Kind::column)
            columnSeries.push_back(d.plot);
    // A pixel wider than the plot, so a line running along its edge keeps its full width.
    const QRectF clip = plot.adjusted(-1, -1, 1, 1);
    for (const GraphDrawnSeries &d : m_drawn) {
        const GraphPlotSeries &s = m_plot[d.plot];
        const chart::ChartMapping &m = mappingFor(s.rightAxis);
        auto px = [&](const std::vector<QPointF> &run) {
            std::vector<QPointF> out;
            out.reserve(run.size());
            for (const QPointF &p : run)
                out.push_back(m.toPx(p.x(), p.y()));
            return out;
        };
        switch (d.shape) {
        case GraphDrawnSeries::Shape::line:
            for (const auto &run : d.runs)
                series.push_back(chart::PolyItem {px(run), d.pen, Qt::NoBrush, false, clip});
            break;
        case GraphDrawnSeries::Shape::area:
        case GraphDrawnSeries::Shape::band:
            for (size_t k = 0; k < d.runs.size(); ++k) {
                std::vector<QPointF> upper = px(d.runs[k]);
                if (upper.empty())
                    continue;
                std::vector<QPointF> shape = upper;
                // Closed through the right corner first, then the left, so the outline goes round
                // the area without crossing itself.
                if (d.fillToAxis) {
                    shape.emplace_back(upper.back().x(), m.yToPx(m.yMin));
                    shape.emplace_back(upper.front().x(), m.yToPx(m.yMin));
                } else if (k < d.lows.size()) {
                    const std::vector<QPointF> lower = px(d.lows[k]);
                    shape.insert(shape.end(), lower.rbegin(), lower.rend());
                }
                if (d.outlineTopOnly) {
                    // Fill and line are two items because a pen on the closed shape would also
                    // draw its sides and bottom.
                    series.push_back(chart::PolyItem {shape, QPen(Qt::NoPen), d.brush, true, clip});
                    series.push_back(chart::PolyItem {upper, d.pen, Qt::NoBrush, false, clip});
                } else {
                    series.push_back(chart::PolyItem {shape, d.pen, d.brush, true, clip});
                }
            }
            break;
        case GraphDrawnSeries::Shape::columns: {
            const bool stacked = s.kind == GraphPlotSeries::Kind::stackedColumn;
            for (size_t i = 0; i < s.xs.size(); ++i) {
                const auto &topValue = s.ys[i];
                if (!topValue)
                    continue;
                double width = step * (stacked ? 0.7 : 0.95);
                double centre = s.xs[i];
                // Side by side within 0.95 of a bucket: with a step of 100 and two series, the
                // width is 47.5 and the centres lie 23.75 left and right of the bucket.
                if (!stacked && columnSeries.size() > 1) {
                    const size_t slot
                        = size_t(std::find(columnSeries.begin(), columnSeries.end(), d.plot)
                            - columnSeries.begin());
                    width = step * 0.95 / double(columnSeries.size());
                    centre = s.xs[i] - step * 0.95 / 2 + width * (double(slot) + 0.5);
                }
                const QPointF corner = m.toPx(centre + width / 2 * 0.95, s.lows[i].value_or(0));
                const QPointF other = m.toPx(centre - width / 2 * 0.95, *topValue);
                // A negative value puts the top below the base, which normalized() puts right
                // before the cut to the plot. Columns of no height come out empty and are skipped.
                const QRectF rect = QRectF(other, corner).normalized().intersected(plot);
                if (rect.isEmpty())
                    continue;
                // Only plain series fill pointColors, so a stacked one must not index it.
                const QColor colour = stacked ? s.color : s.pointColors[i];
                // Plain columns have rounded corners; stacked segments meet square.
                const double radius = stacked ? 0 : std::min(4.0, rect.width() / 2);
                series.push_back(chart::RectItem {rect, colour, QPen(Qt::NoPen), radius});
            }
            break;
        }
        case GraphDrawnSeries::Shape::dots:
            break;
        }
        for (const GraphDrawnSeries::Marker &marker : d.markers) {
            const QPointF at = m.toPx(marker.at.x(), marker.at.y());
            // Decided by the centre: a marker is pushed whole or left out.
            if (!clip.contains(at))
                continue;
            const double r = marker.diameter / 2;
            series.push_back(
                chart::EllipseItem {QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), marker.color,
                    marker.border > 0 ? QPen(marker.color, marker.border) : QPen(Qt::NoPen)});
        }
    }
    picture.mappings = {m_left, m_rightMapping};
    return picture;
}

void BasicGraphWidget::startGrowing()
{
    // Set first, so a picture shown during the growth, say after a resize, does not start it
    // again.
    m_grown = true;
    m_growth = new QVariantAnimation(this);
    m_growth->setDuration(kAnimationMs);
    m_growth->setStartValue(0.0);
    m_growth->setEndValue(1.0);
    connect(m_growth, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // The series rise from the plot's bottom.
        const double t = value.toDouble();
        const double base = m_plotArea.bottom();
        QTransform grow;
        // The calls take effect in reverse: to the origin, scale, back. With base 200 and t 0.5, y
        // 100 becomes 150 while 200 stays put.
        grow.translate(0, base);
        // A scale of exactly 0 would make a transform that cannot be inverted.
        grow.scale(1, std::max(0.001, t));
        grow.translate(0, -base);
        m_view->setOverTransform(grow);
    });
    m_view->setOverTransform(QTransform().scale(1, 0.001));
    m_growth->start();
}

void BasicGraphWidget::buildEmptyState(QVBoxLayout *layout)
{
    layout->setContentsMargins(8, 8, 8, 8);
    m_empty = new GraphEmptyState(tx(l10n::graphEmpty), this);
    layout->addWidget(m_empty);
}

std::vector<RichLegendWidget::Item> BasicGraphWidget::legendItems() const
{
    std::vector<RichLegendWidget::Item> items;
    for (const GraphPlotSeries &s : m_plot) {
        if (s.kind == GraphPlotSeries::Kind::trend || s.kind == GraphPlotSeries::Kind::average
            || s.kind == GraphPlotSeries::Kind::tag)
            continue;
        const QString shown = metricDisplayName(l10n::premadeTitleShown(s.name));
        // The first series of a name wins; a second with the same shown name gets no row and does
        // not count in the mean.
        if (std::any_of(items.begin(), items.end(), [&](const auto &i) { return i.name == shown; }))
            continue;
        // Mean of the values present: 2, none, 4 gives 3. Without any, the division is skipped and
        // a placeholder text is shown.
        double sum = 0;
        int n = 0;
        for (const auto &v : s.values)
            if (v) {
                sum += *v;
                ++n;
            }
        // The series stay keyed by their name; the legend shows it as a person reads it: a
        // metric key by the metric's name, a premade series' name in the language shown.
        items.push_back({shown, s.color,
            n ? formatValue(s, sum / n, std::vector<VelmoraVariable> {})
              : tx(l10n::cmpValueNotAvailable),
            QString()});
    }
    return items;
}

void BasicGraphWidget::buildLegend(QVBoxLayout *layout)
{
    m_legend = new RichLegendWidget(m_configuration.legendStyle, legendItems(), m_dark);
    // Its names follow a switch of language at once, as the tile's title does.
    onUiLanguageChange(m_legend, [this] {
        if (m_legend)
            m_legend->setItems(legendItems());
    });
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
    // Has to come after setWidget, which turns the background fill on itself.
    m_legend->setAutoFillBackground(false);
    layout->addWidget(scroll, 2);
}

// Also gives the labels of a hidden axis, as visible is not tested; empty when the axis was not
// built.
std::vector<std::pair<double, QString>> BasicGraphWidget::yAxisLabels(bool rightAxis) const
{
    std::vector<std::pair<double, QString>> out;
    const GraphAxis *a
        = axis(rightAxis ? QStringLiteral("secondaryYAxis") : QStringLiteral("primaryYAxis"));
    if (!a)
        return out;
    for (const auto &[label, value] : a->labels)
        out.emplace_back(value, label);
    return out;
}

// Looks only at the first variable that has points, not at all buckets, so the date is one of that
// variable's own. Categories have no date and give nothing.
std::optional<DateTime> BasicGraphWidget::contextMenuDateAt(const QPointF &pixel) const
{
    if (!m_view || !m_left.isValid() || m_configuration.xAxisType == XAxisType::category)
        return std::nullopt;
    const auto first = std::find_if(
        m_input.xs.begin(), m_input.xs.end(), [](const auto &xs) { return !xs.empty(); });
    if (first == m_input.xs.end())
        return std::nullopt;
    const double value = m_left.pxToX(pixel.x());
    std::optional<double> best;
    for (double x : *first)
        if (!best || std::abs(x - value) < std::abs(*best - value))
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
    // The answer may come after the graph is gone, so the callback holds a guarded pointer and
    // checks it first.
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
            const QPoint at = self->m_view->mapTo(window, viewPos);
            showVelmoraContextMenu(
                self, std::move(entries), QRect(at, QSize(0, 0)), [](VoidResult) {});
        });
}

// The filter sits on the view, so positions arrive in the view's pixels, the same the mappings
// use. Moves and leaves are passed on afterwards.
bool BasicGraphWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (m_view && watched == m_view) {
        switch (event->type()) {
        case QEvent::MouseMove:
            // Back within the linger time: the pending hide is called off.
            if (m_leaveTimer)
                m_leaveTimer->stop();
            showTrackballAtPixel(static_cast<QMouseEvent *>(event)->position());
            break;
        case QEvent::Leave: {
            // Made at the first leave and used again after; m_options.timers can supply another
            // kind.
            if (!m_leaveTimer)
                m_leaveTimer
                    = m_options.timers ? m_options.timers() : std::make_unique<QtToastTimer>();
            QPointer<BasicGraphWidget> self(this);
            // The trackball stays for a moment instead of going at once, so a short slip off the
            // chart does not make it flicker.
            m_leaveTimer->start(kTrackballLingerMs, [self] {
                if (self)
                    self->hideTrackball();
            });
            break;
        }
        case QEvent::ContextMenu: {
            auto *e = static_cast<QContextMenuEvent *>(event);
            openContextMenu(e->pos());
            // Consumed, so the event does not travel on to the parent widgets.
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
