/*
 * Draws the measured rows of one session as lines over a time axis with one or two value axes, and
 * turns mouse input into a trackball, zoom, pan and selection signals. The constructor reads the
 * rows once into scales and point arrays, and after that the setters mark the picture dirty.
 * rebuildPicture then lays out the plot, makes the pixel mappings and hands a finished picture to
 * the view. The selection band, trackball and rubber band are painted by overlays on top of that
 * picture, so moving them needs just a repaint. Code that reads the plot, the mappings or the
 * marks must call ensureBuilt first, because they go stale while m_dirty is set.
 */
#include "views/session_graph/graph/session_sample_chart.h"

#include "core/foundation/l10n/decimal_text.h"
#include "kit/ui_kit/chart_painter/chart_picture_view.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "views/session_graph/graph/session_graph_style.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::session_graph {

using chart::ChartItem;
using chart::EllipseItem;
using chart::LineItem;
using chart::RectItem;
using chart::TextItem;

namespace {

// Least distance in pixels between the view's left edge and the far end of the first rotated time
// label.
constexpr double kTimeLabelInsetPx = 2;
constexpr double kMinVisibleFraction = 0.1; // the deepest zoom shows a tenth of the session
constexpr std::size_t kMaxMarkerPoints = 3000;
// Used both by layOut to reserve room and by rebuildPicture to place the labels, as is the title
// gap below, so the two stay in step.
constexpr double kAxisLabelGapPx = 6;
constexpr double kAxisTitleGapPx = 4;
constexpr double kLegendMarkerPx = 10;

// Times are handled as doubles for the pixel arithmetic. A double holds whole milliseconds since
// the epoch exactly for present-day dates, so no precision is lost.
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

// layOut measures with this font and rebuildPicture draws with it. Using another font in one of
// them would make the labels miss the room kept for them.
QFont valueLabelFont(const SampleChartSetup &setup)
{
    return pixelFont(setup.mobile || setup.compactValueAxes ? 9 : 11);
}

QFont timeLabelFont(const SampleChartSetup &setup)
{
    return pixelFont(setup.mobile ? 9 : 11, QFont::Normal, QStringLiteral("JetBrainsMono"));
}

} // namespace

SessionSampleChart::SessionSampleChart(SampleChartSetup setup, TimerFactory timers, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup)), m_timers(std::move(timers))
{
    setObjectName(QStringLiteral("session_chart_") + m_setup.chartId);
    // From here on the rows pointer is never null, and the other methods dereference it without a
    // check. A chart without data has an empty list instead.
    if (!m_setup.rows)
        m_setup.rows = std::make_shared<const ChartRows>();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new chart::ChartPictureView(this);
    m_view->setObjectName(QStringLiteral("session_chart_view"));
    m_view->setMouseTracking(true);
    // The view covers the whole widget, so the mouse events arrive there. The filter brings them
    // to eventFilter with positions already in view pixels, the same space as m_plot.
    m_view->installEventFilter(this);
    m_view->setCursor(Qt::PointingHandCursor);
    // The two overlays run when the view paints and read the current members. A change to the
    // selection band or the trackball therefore needs m_view->update() and no new picture.
    m_view->setBetweenOverlay([this](QPainter &p) { paintBetween(p); });
    m_view->setOverOverlay([this](QPainter &p) { paintOver(p); });
    layout->addWidget(m_view);
    // The timer is optional. Without a factory, or with a delay of zero, m_exitTimer stays empty
    // and eventFilter reports the pointer's exit at once.
    if (m_timers && m_setup.exitDelayMs > 0)
        m_exitTimer = m_timers();
    m_theme = themeFor(this); // read once: building a theme derives its colours
    m_trackball = std::make_shared<WidgetChartTrackball<SessionSampleChart>>(this);
    m_controller = std::make_shared<WidgetChartSeriesController<SessionSampleChart>>(this);
    buildAxesAndSeries();
    // A resize rebuilds straight away and does not wait for the queued call of invalidate. It also
    // gives the first real picture when the earlier build found a view without a size.
    connect(m_view, &chart::ChartPictureView::resized, this, [this] { rebuildPicture(); });
    invalidate();
}

SessionSampleChart::~SessionSampleChart() = default;

// Runs once, from the constructor. Zooming later changes just m_xMin and m_xMax, so the value
// scales keep covering the whole session and do not jump while the user zooms or pans.
void SessionSampleChart::buildAxesAndSeries()
{
    const ChartRows &rows = *m_setup.rows;
    // The first and last row are taken as the ends of the session, so the rows must be in time
    // order.
    m_fullMin = rows.empty() ? 0 : ms(rows.front().timestamp);
    m_fullMax = rows.empty() ? 1 : ms(rows.back().timestamp);
    // One row, or rows that share a timestamp, would give a range of zero width and a division by
    // zero in the mapping. Such a session is shown as one second wide.
    if (m_fullMax <= m_fullMin)
        m_fullMax = m_fullMin + 1000;
    m_xMin = m_fullMin;
    m_xMax = m_fullMax;
    m_tickInterval = double(xAxisIntervalMinutes(rows)) * 60000.0;
    // Ticks sit on whole multiples of the interval, not on the session's start. With an interval
    // of 300000 ms and a start at 1000000, floor(3.33) * 300000 puts the anchor at 900000. The
    // anchor does not depend on the zoom, so the ticks stay at the same times.
    m_tickAnchor = std::floor(m_fullMin / m_tickInterval) * m_tickInterval;

    // Scales one side from the extremes of the series assigned to it. Missing and non-finite
    // values are passed over, since a single NaN or infinity would spoil the minimum and maximum.
    auto makeAxis = [&](bool right) {
        SampleAxis axis;
        axis.title = right ? m_setup.secondaryTitle : m_setup.primaryTitle;
        double lo = 0, hi = 0;
        bool any = false;
        for (const SampleSeriesLine &s : m_setup.series) {
            if (s.rightAxis != right)
                continue;
            const int index = variableIndex(s.key);
            if (index < 0)
                continue;
            for (const ChartRow &row : rows)
                if (const auto v = row.value(index); v && std::isfinite(*v)) {
                    lo = any ? std::min(lo, *v) : *v;
                    hi = any ? std::max(hi, *v) : *v;
                    any = true;
                }
        }
        const int ticks = m_setup.compactValueAxes ? 3 : 5;
        // A fixed range applies to the primary axis alone and replaces the extremes found in the
        // data, so values may lie outside it.
        if (!right && m_setup.primaryRange) {
            axis.scale
                = chart::fixedScale(m_setup.primaryRange->first, m_setup.primaryRange->second, 5);
        } else {
            // An axis without a single usable value still needs a valid scale, so it gets 0 to 1
            // before padding.
            if (!any) {
                lo = 0;
                hi = 1;
            }
            // Leaves 5 % free above and below, and at least 0.5. Values from 100 to 200 give 95 to
            // 205, and a constant 70 gives 69.5 to 70.5 where it would otherwise have no height.
            const double pad = std::max((hi - lo) * 0.05, 0.5);
            axis.scale = chart::niceScale(lo - pad, hi + pad, ticks);
        }
        axis.inverted = !right && m_setup.primaryInverted;
        const bool pace = !right && m_setup.paceLabels;
        // The small 1e-9 absorbs rounding in the logarithm: a step of 0.1 needs one digit and must
        // not be pushed up to two. A step of 0.05 gives ceil(1.301), so two digits, and three is
        // the limit.
        for (double v : axis.scale.ticks) {
            // Whole numbers when the step is whole; one more digit per decade below one.
            const int decimals = axis.scale.step >= 1
                ? 0
                : std::min(3, int(std::ceil(-std::log10(axis.scale.step) - 1e-9)));
            const QString text = decimalText(v, pace ? 0 : decimals);
            // Pace ticks are printed as whole numbers with a fixed suffix, so a tick at 5 reads
            // 5:00.
            axis.labels << (pace ? text + QStringLiteral(":00") : text);
        }
        return axis;
    };
    // m_secondary stays empty unless the setup asks for it. Series meant for the right side then
    // fall back to the left mapping, both in the lines below and in mappingFor.
    m_primary = makeAxis(false);
    if (m_setup.secondaryAxis)
        m_secondary = makeAxis(true);

    for (const SampleSeriesLine &s : m_setup.series) {
        const int index = variableIndex(s.key);
        // A key that variableIndex does not know gets no line, so hasSeries answers false for it
        // although it is in the setup.
        if (index < 0)
            continue;
        auto data = std::make_shared<chart::SeriesData>();
        data->x.reserve(rows.size());
        data->y.reserve(rows.size());
        for (const ChartRow &row : rows) {
            const auto v = row.value(index);
            data->x.push_back(ms(row.timestamp));
            // A missing value is stored as NaN and not skipped, which keeps x and y the same
            // length and each index tied to its row.
            data->y.push_back(v ? *v : std::numeric_limits<double>::quiet_NaN());
        }
        QColor color = s.color;
        color.setAlphaF(float(s.opacity));
        // The points are held by a shared pointer. Each rebuild passes the same arrays to the
        // picture, so zooming and resizing never copy them.
        m_lines.push_back(Line {s.key, variableDisplayName(s.key), color,
            s.rightAxis && m_secondary.has_value(), s.markers, std::move(data)});
    }
}

bool SessionSampleChart::isPictureCurrent() const
{
    return m_view->isPictureCurrent();
}

bool SessionSampleChart::hasSeries(const QString &key) const
{
    return seriesOnRightAxis(key).has_value();
}

// An empty result means the chart has no such line, which differs from false, meaning the left
// axis. If a key occurs twice the first line decides.
std::optional<bool> SessionSampleChart::seriesOnRightAxis(const QString &key) const
{
    for (const Line &line : m_lines)
        if (line.key == key)
            return line.rightAxis;
    return std::nullopt;
}

// Reduces the points to the visible range, with one column per physical pixel. A plot 800 wide at
// a pixel ratio of 1.5 asks for 1200 columns, and a ratio below 1 counts as 1. An unknown key
// gives an empty result.
std::vector<chart::Polyline> SessionSampleChart::drawnPoints(const QString &key) const
{
    ensureBuilt();
    for (const Line &line : m_lines) {
        if (line.key != key)
            continue;
        const chart::ChartMapping &m = mappingFor(line.rightAxis);
        const int columns = std::max(
            1, int(std::ceil(m.plot.width() * std::max<qreal>(1, m_view->devicePixelRatioF()))));
        return chart::decimateToColumns(line.data->x, line.data->y, m_xMin, m_xMax, columns);
    }
    return {};
}

// Reads the names back from the marks left by the last build, so it lists what was really drawn,
// with repeated names already merged.
QStringList SessionSampleChart::legendNames() const
{
    ensureBuilt();
    QStringList out;
    for (const ChartMark &mark : m_marks)
        if (mark.kind == u"legend")
            out << mark.text;
    return out;
}

// Does not bring the mappings up to date itself. Callers outside a rebuild have to run ensureBuilt
// beforehand, and the same goes for xOf.
const chart::ChartMapping &SessionSampleChart::mappingFor(bool rightAxis) const
{
    return rightAxis && m_secondary ? m_right : m_left;
}

double SessionSampleChart::xOf(const DateTime &t) const
{
    // Both mappings share the plot and the time range, so the left one serves for every x
    // position.
    return m_left.xToPx(ms(t));
}

// Replaces all bands, the selection included: a list without a selection band removes the current
// one, and if there are several the last one stays. The others become part of the picture, while
// the selection goes to the overlay.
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
    invalidate();
}

// Skips invalidate on purpose, since the band is not in the picture. A selection that changes with
// each mouse move then costs a repaint and no layout.
void SessionSampleChart::setSelectionBand(std::optional<TimeBand> band)
{
    m_selectionBand = std::move(band);
    m_view->update();
}

// The values are kept in axis units and turned into pixels at each rebuild. The second list uses
// the right axis, or the left one when there is no secondary axis.
void SessionSampleChart::setValueBands(
    std::vector<ValueBand> primary, std::vector<ValueBand> secondary)
{
    m_valueBands = std::move(primary);
    m_valueBandsRight = std::move(secondary);
    invalidate();
}

void SessionSampleChart::setLapLabels(std::vector<LapLabel> labels)
{
    m_lapLabels = std::move(labels);
    invalidate();
}

void SessionSampleChart::setTrimLines(std::vector<DateTime> lines, QColor color)
{
    m_trimLines = std::move(lines);
    m_trimColor = color;
    invalidate();
}

// Returns the rectangles drawn for one kind, in view pixels. Most come from the marks of the last
// build, but the selection band is worked out at the time of the call because it can change
// without a build.
std::vector<ChartMark> SessionSampleChart::overlayItems(const QString &kind) const
{
    ensureBuilt();
    std::vector<ChartMark> out;
    for (const ChartMark &mark : m_marks)
        if (mark.kind == kind)
            out.push_back(mark);
    if (kind == u"selection_band" && m_selectionBand && m_plot.width() > 0) {
        // The end may lie before the start, for instance after a drag to the left. The edges are
        // swapped and then cut to the plot, and a band wholly outside the visible range gives no
        // entry.
        double x0 = xOf(m_selectionBand->start), x1 = xOf(m_selectionBand->end);
        if (x1 < x0)
            std::swap(x0, x1);
        if (x1 >= m_plot.left() && x0 <= m_plot.right())
            out.push_back({kind,
                QRectF(QPointF(std::max(x0, m_plot.left()), m_plot.top()),
                    QPointF(std::min(x1, m_plot.right()), m_plot.bottom())),
                {}});
    }
    return out;
}

// Works out how much room the legend, labels and titles need, gives the rest to the plot, and
// derives both mappings from it. It has to run again after a change of size, visible range or
// m_extraLeft.
void SessionSampleChart::layOut()
{
    const QSizeF size = m_view->size();
    const double margin = m_setup.marginPx;
    double top = margin, bottom = margin, left = margin, right = margin;
    if (m_setup.legend && !m_lines.empty())
        top += std::max(kLegendMarkerPx,
                   chart::textSize(pixelFont(kSmallPx), QStringLiteral("Hg")).height())
            + 6;
    const QFont valueFont = valueLabelFont(m_setup);
    // The title is drawn turned by 90 degrees, so its height takes up width. Labels 30 wide with a
    // title 12 high need 30 + 12 + 4 + 6 = 52 pixels.
    auto axisWidth = [&](const SampleAxis &axis) {
        double w = 0;
        for (const QString &label : axis.labels)
            w = std::max(w, chart::textSize(valueFont, label).width());
        if (!axis.title.isEmpty())
            w += chart::textSize(pixelFont(kSmallPx), axis.title).height() + kAxisTitleGapPx;
        return w + kAxisLabelGapPx;
    };
    left += axisWidth(m_primary);
    if (m_secondary)
        right += axisWidth(*m_secondary);
    if (m_setup.timeAxisVisible) {
        const QFont font = timeLabelFont(m_setup);
        // The sample is the session's last time and not the last visible one, so the bottom margin
        // stays the same while zooming.
        const QString sample
            = timeAxisLabel(DateTime::fromMillisecondsSinceEpoch(qint64(m_fullMax)),
                m_setup.startTime, m_setup.mobile && !m_setup.longTimeLabels);
        const QSizeF s = chart::textSize(font, sample);
        // A box turned by 45 degrees is (width + height) * 0.7071 high. A label of 60 by 12 takes
        // 50.9, rounded up to 51, plus a gap of 6.
        bottom += m_setup.rotateTimeLabels ? std::ceil(s.width() * 0.7071 + s.height() * 0.7071) + 6
                                           : s.height() + 6;
    }
    // The end ticks' labels are centred on the plot's edges: room for their halves.
    const double halfLabel = chart::textSize(valueFont, QStringLiteral("0")).height() / 2;
    top = std::max(top, halfLabel);
    bottom = std::max(bottom, halfLabel);
    // Zero on the first pass of a rebuild. rebuildPicture sets it and calls this method again if
    // the first rotated label does not fit.
    left += m_extraLeft;
    m_plot = QRectF(QPointF(left, top), QPointF(size.width() - right, size.height() - bottom));
    // Very small views could leave a plot of zero or negative size. One pixel is the minimum, so
    // that the mappings and panBy do not divide by zero.
    if (m_plot.width() < 1 || m_plot.height() < 1)
        m_plot = QRectF(m_plot.topLeft(),
            QSizeF(std::max(1.0, m_plot.width()), std::max(1.0, m_plot.height())));
    // The mapping copies the range and the scale, so later changes to m_xMin or m_xMax have no
    // effect on it until the next layout.
    m_left = chart::ChartMapping {
        m_plot, m_xMin, m_xMax, m_primary.scale.min, m_primary.scale.max, m_primary.inverted};
    if (m_secondary)
        m_right = chart::ChartMapping {m_plot, m_xMin, m_xMax, m_secondary->scale.min,
            m_secondary->scale.max, m_secondary->inverted};
    else
        m_right = m_left;
}

void SessionSampleChart::invalidate()
{
    // Bands, labels and lines arrive one setter after another: one layout for them all.
    if (m_dirty)
        return;
    // Set before the call is queued, so further setters return early and a single build covers
    // them all. If a getter or a resize builds first, the queued call finds the flag cleared and
    // does nothing.
    m_dirty = true;
    QPointer<SessionSampleChart> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->ensureBuilt();
        },
        Qt::QueuedConnection);
}

// Lets const getters build on demand, so a caller that has just used a setter gets the new
// geometry without waiting for the event loop.
void SessionSampleChart::ensureBuilt() const
{
    if (m_dirty)
        const_cast<SessionSampleChart *>(this)->rebuildPicture();
}

void SessionSampleChart::rebuildPicture()
{
    // Must be cleared before any other work. placeTrackball, called at the end, runs ensureBuilt,
    // which would start this method again without end if the flag were still set.
    m_dirty = false;
    m_marks.clear();
    // A view without a size has nothing to lay out. The marks are empty and the flag is cleared,
    // and the resized signal starts the next build.
    if (m_view->width() <= 0 || m_view->height() <= 0)
        return;
    // Worked out for this picture's size and range: kept from an earlier one (drawn before the
    // rows landed, or zoomed), the plot stayed too far right.
    m_extraLeft = 0;
    layOut();
    // A rotated time label reaches left of its tick by most of its width; beside a narrow
    // value axis the room is too small, so the plot moves right by what is missing.
    if (m_setup.timeAxisVisible && m_setup.rotateTimeLabels) {
        const QFont font = timeLabelFont(m_setup);
        const bool shortForm = m_setup.mobile && !m_setup.longTimeLabels;
        // Uses the same bounds as addTimeLabels, so the tick measured here is the first one
        // labelled there.
        const auto ticks = chart::ticksWithin(m_xMin, m_xMax + 1, m_tickInterval, m_tickAnchor);
        if (!ticks.empty()) {
            const QString text = timeAxisLabel(
                DateTime::fromMillisecondsSinceEpoch(qint64(std::llround(ticks.front()))),
                m_setup.startTime, shortForm);
            // With the first tick at x = 40 and a text 70 wide, the label would start at 40 - 49.5
            // = -9.5. That is 11.5 short of the inset of 2, so the plot moves right by 12.
            const double reach
                = m_left.xToPx(ticks.front()) - chart::textSize(font, text).width() * 0.7071;
            if (reach < kTimeLabelInsetPx) {
                m_extraLeft += int(std::ceil(kTimeLabelInsetPx - reach));
                // The plot and the mappings still hold the old left edge, so the layout is
                // repeated before anything is placed.
                layOut();
            }
        }
    }
    const AppTheme &theme = m_theme;
    const QRectF plot = m_plot;
    chart::ChartPicture picture;
    picture.size = m_view->size();
    picture.devicePixelRatio = m_view->devicePixelRatioF();
    // The order matters: each series picks its mapping by index, 0 for left and 1 for right.
    picture.mappings = {m_left, m_right};
    picture.split = true;
    // Notes the rectangle of a drawn element. overlayItems and legendNames answer from these
    // notes, so an element drawn without one is unknown to them.
    auto mark = [&](const char *kind, const QRectF &rect, const QString &text = {}) {
        m_marks.push_back({QString::fromLatin1(kind), rect, text});
    };

    const QColor text = theme.scheme.onSurface;
    const QColor grid = withAlpha(theme.outlineColor, 0.2);
    // Grid lines and the axis lines.
    if (m_setup.timeAxisVisible && m_setup.gridLines)
        for (double v : chart::ticksWithin(m_xMin, m_xMax, m_tickInterval, m_tickAnchor)) {
            const double x = m_left.xToPx(v);
            picture.under.push_back(
                LineItem {QLineF(x, plot.top(), x, plot.bottom()), dashedGrid(grid)});
        }
    if (m_setup.gridLines)
        for (double v : m_primary.scale.ticks) {
            const double y = m_left.yToPx(v);
            picture.under.push_back(
                LineItem {QLineF(plot.left(), y, plot.right(), y), dashedGrid(grid)});
        }
    if (m_setup.plotBorderWidth > 0)
        picture.under.push_back(RectItem {
            plot, Qt::NoBrush, QPen(withAlpha(theme.outlineColor, 0.5), m_setup.plotBorderWidth)});

    // Value labels beside the plot (thinned where they would touch) and the axis titles.
    const QFont valueFont = valueLabelFont(m_setup);
    // Places the labels and title of one side, outside the plot edge, using the widths that layOut
    // reserved.
    auto addAxis = [&](const SampleAxis &axis, const chart::ChartMapping &m, bool right) {
        const double h = chart::textSize(valueFont, QStringLiteral("0")).height();
        const double spacing = axis.scale.ticks.size() > 1
            ? std::abs(m.yToPx(axis.scale.ticks[1]) - m.yToPx(axis.scale.ticks[0]))
            : h * 2;
        // Draws every n-th label when the ticks are closer than the text is high. A height of 14
        // with a spacing of 6 gives ceil(2.33) = 3, so every third label stays. A single tick gets
        // a spacing of twice the height and is always drawn.
        const int every = std::max(1, int(std::ceil(h / std::max(spacing, 1.0))));
        double widest = 0;
        for (std::size_t i = 0; i < axis.scale.ticks.size(); ++i) {
            // Measured before thinning skips a label, because layOut counted all of them. The
            // title would otherwise sit in a different place from the room kept for it.
            widest
                = std::max(widest, chart::textSize(valueFont, axis.labels[qsizetype(i)]).width());
            if (i % std::size_t(every))
                continue;
            const double y = m.yToPx(axis.scale.ticks[i]);
            picture.under.push_back(TextItem {axis.labels[qsizetype(i)],
                QPointF(right ? plot.right() + kAxisLabelGapPx : plot.left() - kAxisLabelGapPx, y),
                valueFont, text, (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter});
        }
        if (!axis.title.isEmpty()) {
            const QFont titleFont = pixelFont(kSmallPx);
            const double th = chart::textSize(titleFont, axis.title).height();
            const double x = right
                ? plot.right() + kAxisLabelGapPx + widest + kAxisTitleGapPx + th / 2
                : plot.left() - kAxisLabelGapPx - widest - kAxisTitleGapPx - th / 2;
            picture.under.push_back(TextItem {axis.title, QPointF(x, plot.center().y()), titleFont,
                text, Qt::AlignCenter, right ? 90.0 : -90.0});
        }
    };
    addAxis(m_primary, m_left, false);
    if (m_secondary)
        addAxis(*m_secondary, m_right, true);

    for (const TimeBand &band : m_timeBands) {
        double x0 = xOf(band.start), x1 = xOf(band.end);
        if (x1 < x0)
            std::swap(x0, x1);
        // Bands wholly out of view leave neither a rectangle nor a mark. Others are cut to the
        // plot, so a border runs along the cut edge too.
        if (x1 < plot.left() || x0 > plot.right())
            continue;
        x0 = std::max(x0, plot.left());
        x1 = std::min(x1, plot.right());
        const QRectF r(x0, plot.top(), x1 - x0, plot.height());
        picture.under.push_back(RectItem {r, band.fill,
            band.borderWidth > 0 ? QPen(band.border, band.borderWidth) : QPen(Qt::NoPen)});
        mark("time_band", r);
    }

    auto placeValueBands = [&](const std::vector<ValueBand> &bands, bool right) {
        const chart::ChartMapping &m = mappingFor(right);
        for (const ValueBand &band : bands) {
            // Pixels count downwards and an axis can be inverted, so either end of the band may be
            // the upper one. Sorting them makes the clipping below work in both cases.
            double y0 = m.yToPx(band.start), y1 = m.yToPx(band.end);
            if (y1 < y0)
                std::swap(y0, y1);
            if (y1 < plot.top() || y0 > plot.bottom())
                continue;
            y0 = std::max(y0, plot.top());
            y1 = std::min(y1, plot.bottom());
            const QRectF r(plot.left(), y0, plot.width(), y1 - y0);
            QPen pen(band.border, band.borderWidth);
            if (!band.dash.isEmpty())
                pen.setDashPattern(band.dash);
            picture.under.push_back(RectItem {r, band.fill,
                band.borderWidth > 0 && band.border.alpha() > 0 ? pen : QPen(Qt::NoPen)});
            mark("value_band", r);
            if (!band.label.isEmpty()) {
                const QFont font = pixelFont(
                    band.labelPx > 0 ? band.labelPx : kSmallPx, band.labelWeight, band.labelFamily);
                const QSizeF s = chart::textSize(font, band.label);
                const double x = band.labelAtEnd ? plot.right() - s.width() - 4 : plot.left() + 4;
                // A band lower than its text gets the label above it: 6 pixels high at y = 50 with
                // a text of 14 puts the label at 36. A higher band has it inside, from 50 down.
                // The label never starts above the plot.
                const double y = std::max(plot.top(), y0 - (y1 - y0 < s.height() ? s.height() : 0));
                TextItem label {band.label, QPointF(x, y), font,
                    band.labelColor.isValid() ? band.labelColor : theme.scheme.onSurface};
                mark("value_band_label", chart::textBox(label), band.label);
                picture.under.push_back(std::move(label));
            }
        }
    };
    placeValueBands(m_valueBands, false);
    placeValueBands(m_valueBandsRight, true);

    // Badges that would overlap a kept one are left out.
    {
        const QFont font = pixelFont(10);
        std::vector<std::pair<double, double>> spans;
        std::vector<std::pair<const LapLabel *, QSizeF>> badges;
        for (const LapLabel &lap : m_lapLabels) {
            const double x = xOf(lap.time);
            if (x < plot.left() - 1 || x > plot.right() + 1)
                continue;
            const QSizeF s = chart::textSize(font, lap.text);
            // Padding of 4 at each side and 2 above and below. The text is later placed at the
            // offset (4, 2), which has to match.
            const QSizeF box(s.width() + 8, s.height() + 4);
            // badges and spans grow together, so the indices returned by spacedBadges for the
            // spans are valid for the badges as well.
            badges.emplace_back(&lap, box);
            spans.emplace_back(x - box.width() / 2, x + box.width() / 2);
        }
        const std::vector<std::size_t> kept = spacedBadges(spans, 2);
        // Anchored at value 0 of the primary axis, held inside the plot.
        const double zeroY = m_left.yToPx(0);
        for (std::size_t i : kept) {
            const auto [lap, box] = badges[i];
            const double x = xOf(lap->time);
            const double y = std::clamp(
                zeroY, plot.top() + box.height() / 2, plot.bottom() - box.height() / 2);
            const QRectF r(QPointF(x - box.width() / 2, y - box.height() / 2), box);
            picture.over.push_back(RectItem {r, lap->fill, QPen(Qt::NoPen), 4});
            picture.over.push_back(
                TextItem {lap->text, r.topLeft() + QPointF(4, 2), font, QColor(Qt::white)});
            mark("lap_label", r, lap->text);
        }
    }

    for (const DateTime &t : m_trimLines) {
        const double x = xOf(t);
        if (x < plot.left() || x > plot.right())
            continue;
        const QRectF r(x - 1, plot.top(), 2, plot.height());
        picture.over.push_back(RectItem {r, withAlpha(m_trimColor, 0.8)});
        mark("trim_line", r);
    }

    for (const Line &line : m_lines) {
        QPen pen(line.color, 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        chart::SeriesItem item;
        item.data = line.data;
        // Index into the mappings set on the picture above.
        item.axis = line.rightAxis ? 1 : 0;
        item.pen = pen;
        item.markerDiameter = line.markers ? 2 : 0;
        item.maxMarkerPoints = kMaxMarkerPoints;
        picture.series.push_back(std::move(item));
    }

    // The legend above the plot (the time labels take the room below it), each name once.
    if (m_setup.legend && !m_lines.empty()) {
        const QFont font = pixelFont(kSmallPx);
        std::vector<std::pair<QString, QColor>> entries;
        // Lines with the same display name share one entry, which takes the colour of the first.
        // Lines without a name are left out.
        for (const Line &line : m_lines)
            if (!line.name.isEmpty()
                && std::none_of(entries.begin(), entries.end(),
                    [&](const auto &e) { return e.first == line.name; }))
                entries.emplace_back(line.name, line.color);
        double total = 0;
        for (const auto &[name, color] : entries)
            total += kLegendMarkerPx + 4 + chart::textSize(font, name).width() + 12;
        // Takes off the gap counted after the last entry. Names 50 and 30 wide give 76 + 56 - 12 =
        // 120, so with the plot's centre at 200 the legend starts at 140. A legend that is too
        // wide starts at the view's left edge.
        total -= 12;
        double x = std::max(0.0, plot.center().x() - total / 2);
        // Centres the row in the strip above the plot, without the gap of 6 that layOut added
        // below the legend.
        const double cy = m_setup.marginPx + (plot.top() - m_setup.marginPx - 6) / 2;
        for (const auto &[name, color] : entries) {
            const QRectF box(x, cy - kLegendMarkerPx / 2, kLegendMarkerPx, kLegendMarkerPx);
            picture.over.push_back(RectItem {box, color, QPen(Qt::NoPen), 2});
            TextItem label {
                name, QPointF(box.right() + 4, cy), font, text, Qt::AlignLeft | Qt::AlignVCenter};
            const QRectF r = chart::textBox(label);
            mark("legend", box.united(r), name);
            picture.over.push_back(std::move(label));
            x = r.right() + 12;
        }
    }

    addTimeLabels(picture);
    // The mappings are new, so a visible trackball has to be placed again or it would stay at its
    // old pixel position.
    placeTrackball();
    m_view->setPicture(std::move(picture));
}

void SessionSampleChart::addTimeLabels(chart::ChartPicture &picture)
{
    if (!m_setup.timeAxisVisible || !(m_tickInterval > 0))
        return;
    const QRectF plot = m_plot;
    const QFont font = timeLabelFont(m_setup);
    const bool shortForm = m_setup.mobile && !m_setup.longTimeLabels;
    // Horizontal labels that would collide are thinned by a step.
    int step = 1;
    if (!m_setup.rotateTimeLabels) {
        // Pixels between two ticks. A plot 600 wide showing 60 minutes with a tick every 5 has 50,
        // and a label of 40 plus 12 spacing needs 52, so ceil(1.04) = 2 keeps every second label.
        // The label of the start time stands for the width of all.
        const double px = plot.width() * m_tickInterval / std::max(1.0, m_xMax - m_xMin);
        const double w
            = chart::textSize(font, timeAxisLabel(m_setup.startTime, m_setup.startTime, shortForm))
                  .width()
            + 12;
        step = std::max(1, int(std::ceil(w / std::max(px, 1.0))));
    }
    const QColor color = withAlpha(m_theme.scheme.onSurface, 0.8);
    int k = 0;
    for (double v : chart::ticksWithin(m_xMin, m_xMax + 1, m_tickInterval, m_tickAnchor)) {
        // Counting starts at the first visible tick, so with thinning the labelled times can
        // change while panning.
        if (k++ % step)
            continue;
        const DateTime t = DateTime::fromMillisecondsSinceEpoch(qint64(std::llround(v)));
        const double x = m_left.xToPx(v);
        TextItem label {timeAxisLabel(t, m_setup.startTime, shortForm),
            QPointF(x, plot.bottom() + 4), font, color, Qt::AlignHCenter | Qt::AlignTop};
        if (m_setup.rotateTimeLabels) {
            // Turned up by 45°, ending under its tick.
            label.align = Qt::AlignRight | Qt::AlignTop;
            label.rotation = -45;
        }
        m_marks.push_back({QStringLiteral("time_label"), chart::drawnTextBox(label), label.text});
        picture.under.push_back(std::move(label));
    }
}

// Gives no time for a chart without rows or one that has not been laid out. The position is not
// limited to the plot, so callers must expect times outside the visible range.
std::optional<DateTime> SessionSampleChart::timeAtViewPosition(const QPointF &viewPos) const
{
    ensureBuilt();
    if (m_setup.rows->empty() || !(m_plot.width() > 0))
        return std::nullopt;
    // Sub-pixel positions: a time handed between charts as a pixel comes back the same.
    return DateTime::fromMillisecondsSinceEpoch(qint64(std::llround(m_left.pxToX(viewPos.x()))));
}

// The x position is left as it comes, so a time outside the visible range gives a point beside the
// plot. Only y is held inside.
std::optional<QPointF> SessionSampleChart::viewPositionOf(
    const DateTime &t, double value, bool rightAxis) const
{
    ensureBuilt();
    if (!(m_plot.width() > 0))
        return std::nullopt;
    QPointF p = mappingFor(rightAxis).toPx(ms(t), value);
    // Only the time has to carry over between charts: a value beyond this chart's range still
    // gives a point on its plot.
    p.setY(std::clamp(p.y(), m_plot.top(), m_plot.bottom()));
    return p;
}

void SessionSampleChart::showTrackballAt(const DateTime &t)
{
    // Remembers the row and not the pixel, so the trackball stays on its measurement through
    // zooming and resizing.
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
    const bool shown = m_trackballRow.has_value();
    m_trackballRow.reset();
    m_tooltip.clear();
    m_trackballItems.clear();
    // Repaints only if a trackball was set, since this can be called repeatedly.
    if (shown)
        m_view->update();
}

std::optional<DateTime> SessionSampleChart::trackballTime() const
{
    if (!m_trackballRow)
        return std::nullopt;
    // Has no range check of its own and relies on the index having been found in these same rows
    // by showTrackballAt.
    return (*m_setup.rows)[*m_trackballRow].timestamp;
}

QStringList SessionSampleChart::tooltipTexts() const
{
    QStringList out;
    for (const TooltipLine &line : m_tooltip)
        out << (line.value.isEmpty() ? line.label : line.label + u' ' + line.value);
    return out;
}

// The first left-axis series with a value in this row decides, in setup order. If there is none,
// the bottom of the primary scale is used, so listeners of trackballMoved always get a number.
double SessionSampleChart::rowValueForAxis(const ChartRow &row) const
{
    for (const SampleSeriesLine &s : m_setup.series)
        if (const auto v = row.value(s.key); v && !s.rightAxis)
            return *v;
    return m_primary.scale.min;
}

// Builds the line, the markers and the tooltip for the remembered row as items for the paintOver
// overlay.
void SessionSampleChart::placeTrackball()
{
    ensureBuilt();
    // Has to come after ensureBuilt. A pending build calls this method itself and fills the list,
    // and clearing it first would leave each item in it twice.
    m_trackballItems.clear();
    m_view->update();
    if (!m_trackballRow || *m_trackballRow >= m_setup.rows->size() || !(m_plot.width() > 0))
        return;
    const ChartRow &row = (*m_setup.rows)[*m_trackballRow];
    const QRectF plot = m_plot;
    const double x = xOf(row.timestamp);
    // A row outside the visible range shows nothing but stays remembered, so it returns when it
    // comes into view again. The half pixel allows for rounding at the edges.
    if (x < plot.left() - 0.5 || x > plot.right() + 0.5)
        return;
    const AppTheme &theme = m_theme;
    m_trackballItems.push_back(LineItem {
        QLineF(x, plot.top(), x, plot.bottom()), QPen(withAlpha(theme.scheme.onSurface, 0.5), 1)});
    const double r = m_setup.trackballMarkerPx / 2.0;
    for (const SampleSeriesLine &s : m_setup.series) {
        const auto v = row.value(s.key);
        if (!v)
            continue;
        const QPointF p = mappingFor(s.rightAxis).toPx(ms(row.timestamp), *v);
        // The slack of one pixel keeps markers of values lying exactly on the plot's edge.
        if (!plot.adjusted(-1, -1, 1, 1).contains(p))
            continue;
        m_trackballItems.push_back(EllipseItem {
            QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r), theme.cardColor, QPen(s.color, 1)});
    }
    m_tooltip = m_setup.tooltip ? m_setup.tooltip(row) : Tooltip {};
    if (m_tooltip.empty())
        return;
    // The tooltip frame: padding 8, card colour at 0.9, a thin divider-coloured border.
    std::vector<ChartItem> content;
    // Lines are first set out from (0, 0), because the frame's place depends on its final size.
    // They are moved to the right spot further down.
    double y = 8, width = 0;
    for (const TooltipLine &l : m_tooltip) {
        const bool bold
            = l.style == TooltipLine::Style::smallBold || l.style == TooltipLine::Style::labelBold;
        const bool labelStyle
            = l.style == TooltipLine::Style::label || l.style == TooltipLine::Style::labelBold;
        double xPos = 8, lineHeight = 0;
        if (l.dot) {
            content.push_back(EllipseItem {QRectF(xPos, y + 2, 10, 10), *l.dot});
            xPos += 18;
            lineHeight = 14;
        }
        // With a value present the bold style goes to the value and the label stays normal. A
        // label alone becomes bold itself.
        const QFont labelFont = pixelFont(labelStyle ? kLabelPx : kSmallPx,
            bold && l.value.isEmpty() ? QFont::Bold : QFont::Normal);
        const QSizeF ls = chart::textSize(labelFont, l.label);
        content.push_back(TextItem {
            l.label, QPointF(xPos, y), labelFont, l.color.value_or(theme.scheme.onSurface)});
        xPos += ls.width();
        lineHeight = std::max(lineHeight, ls.height());
        if (!l.value.isEmpty()) {
            xPos += 8;
            const QFont valueFont = pixelFont(kMediumLabelPx, bold ? QFont::Bold : QFont::DemiBold);
            const QSizeF vs = chart::textSize(valueFont, l.value);
            content.push_back(
                TextItem {l.value, QPointF(xPos, y), valueFont, theme.scheme.onSurface});
            xPos += vs.width();
            lineHeight = std::max(lineHeight, vs.height());
        }
        width = std::max(width, xPos);
        y += lineHeight + 2;
    }
    const QSizeF box(width + 8, y + 6);
    double left = x + 12;
    // Flips to the left of the line if the right side is too narrow. With x = 500, a box of 120
    // and the plot ending at 600, 632 is too far, so the box starts at 368. It is never moved
    // beyond the view's left edge.
    if (left + box.width() > plot.right())
        left = x - 12 - box.width();
    left = std::max(left, 0.0);
    const QPointF origin(left, plot.top() + 4);
    // The frame goes in before the content, since the items are painted in list order and it would
    // otherwise cover the text.
    m_trackballItems.push_back(RectItem {QRectF(origin, box), withAlpha(theme.cardColor, 0.9),
        QPen(withAlpha(theme.outlineColor, 0.6), 0.6), 4});
    for (ChartItem &item : content) {
        // Each item type keeps its position in a different member, so the shift is chosen at
        // compile time. The last branch expects a type with a rect.
        std::visit(
            [&](auto &i) {
                using T = std::decay_t<decltype(i)>;
                if constexpr (std::is_same_v<T, TextItem>)
                    i.at += origin;
                else if constexpr (std::is_same_v<T, LineItem>)
                    i.line.translate(origin);
                else if constexpr (std::is_same_v<T, chart::PolyItem>)
                    for (QPointF &p : i.points)
                        p += origin;
                else
                    i.rect.translate(origin);
            },
            item);
        m_trackballItems.push_back(std::move(item));
    }
}

void SessionSampleChart::paintBetween(QPainter &painter) const
{
    if (!m_selectionBand)
        return;
    // Takes the rectangle from overlayItems, so what is painted and what is reported to callers
    // cannot differ.
    for (const ChartMark &band : overlayItems(QStringLiteral("selection_band")))
        chart::paintItem(painter,
            RectItem {band.rect, m_selectionBand->fill,
                QPen(m_selectionBand->border, m_selectionBand->borderWidth)});
}

void SessionSampleChart::paintOver(QPainter &painter) const
{
    chart::paintItems(painter, m_trackballItems);
    if (m_rubber)
        chart::paintItem(painter,
            RectItem {*m_rubber, withAlpha(QColor::fromRgba(0xFF9E9E9E), 0.1),
                QPen(withAlpha(QColor::fromRgba(0xFF9E9E9E), 0.5), 1)});
}

// Allows a millionth of the full range as rounding, about 3.6 ms for one hour, before the chart
// counts as zoomed.
bool SessionSampleChart::isZoomed() const
{
    const double full = m_fullMax - m_fullMin;
    return m_xMin > m_fullMin + full * 1e-6 || m_xMax < m_fullMax - full * 1e-6;
}

// Zooming, panning and resetting all end here. The picture is rebuilt before the signal, so
// listeners that ask for positions get the new ones. An unchanged range emits nothing, which also
// stops linked charts from answering each other endlessly.
void SessionSampleChart::setRange(double lo, double hi)
{
    if (lo == m_xMin && hi == m_xMax)
        return;
    m_xMin = lo;
    m_xMax = hi;
    rebuildPicture();
    Q_EMIT zoomChanged();
}

void SessionSampleChart::resetZoom()
{
    // Comes first, because the rebuild in setRange would otherwise place the trackball again at
    // the new scale.
    hideTrackball();
    setRange(m_fullMin, m_fullMax);
}

void SessionSampleChart::applyZoomLevel(double level)
{
    const auto [lo, hi] = zoomedRange(m_fullMin, m_fullMax, m_xMin, m_xMax, level);
    setRange(lo, hi);
}

// Accepts the two pixel positions in either order and zooms to the times below them, within the
// session and never narrower than the smallest visible part.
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
    // Widens a narrow choice around its middle. In a session of 60 minutes the minimum is 6, so 20
    // to 22 becomes 18 to 24.
    if (hi - lo < minWidth) {
        const double mid = (lo + hi) / 2;
        lo = mid - minWidth / 2;
        hi = mid + minWidth / 2;
    }
    lo = std::max(lo, m_fullMin);
    hi = std::min(hi, m_fullMax);
    // Cutting at the session's ends can make the range too narrow again. A choice of 0 to 2
    // minutes was widened to -2 to 4 and cut to 0 to 4, so the end moves to 6. At the other end of
    // the session the start moves instead.
    if (hi - lo < minWidth)
        lo < m_fullMin + 1 ? hi = lo + minWidth : lo = hi - minWidth;
    setRange(lo, hi);
}

void SessionSampleChart::panBy(double dxPx)
{
    ensureBuilt();
    if (!(m_plot.width() > 0))
        return;
    const double width = m_xMax - m_xMin;
    // Dragging to the right shows earlier times. A drag of 60 pixels on a plot of 600 showing 20
    // minutes shifts the range by -2 minutes.
    double shift = -dxPx / m_plot.width() * width;
    // Limits the shift and not the two ends, so the visible width stays the same at the session's
    // edges. Without zoom both limits are 0 and setRange returns early.
    shift = std::clamp(shift, m_fullMin - m_xMin, m_fullMax - m_xMax);
    setRange(m_xMin + shift, m_xMax + shift);
}

void SessionSampleChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        const bool wasDark = m_theme.scheme.brightness == Brightness::Dark;
        m_theme = themeFor(this);
        // The theme is read again on each palette change, but the costly rebuild runs only when
        // light and dark have switched.
        if ((m_theme.scheme.brightness == Brightness::Dark) != wasDark)
            rebuildPicture();
    }
}

bool SessionSampleChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        // Coming back within the delay cancels the pending exit, so pointerExited is not sent for
        // a short trip outside.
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
        // Requires that no other button is held, so a left press during a pan does not start a
        // selection or a rubber band.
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
            const double a = m_dragOrigin.x(), b = e->position().x();
            // Just the horizontal extent counts for the zoom, so the rectangle always spans the
            // full height of the plot.
            m_rubber = QRectF(
                QPointF(std::min(a, b), m_plot.top()), QPointF(std::max(a, b), m_plot.bottom()));
            m_view->update();
            return true;
        }
        if (m_panning) {
            panBy(e->position().x() - m_dragOrigin.x());
            // panBy expects the distance since the last move. Keeping the first position would add
            // the whole drag again with each event.
            m_dragOrigin = e->position();
            return true;
        }
        if (const auto t = timeAtViewPosition(e->position())) {
            showTrackballAt(*t);
            if (m_trackballRow) {
                const ChartRow &row = (*m_setup.rows)[*m_trackballRow];
                // Sends the time of the nearest row, while selectionUpdated below sends the exact
                // time under the pointer.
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
            m_rubber.reset();
            m_view->update();
            // A movement of up to 4 pixels counts as a click and leaves the zoom alone. The rubber
            // band has been removed by then in either case.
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
        // A quarter of the plot to each side shows half of the present range. On a plot of 600
        // that is 150 pixels left and right of the pointer, and zoomToViewRange applies the
        // limits.
        const double half = m_plot.width() / 4;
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

#include "moc_session_sample_chart.cpp"
