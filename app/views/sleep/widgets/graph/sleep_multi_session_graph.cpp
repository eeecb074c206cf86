/*
 * Draws the samples of one or more nights on a shared time axis, with controls above and a legend
 * below. The provider holds the data and choices; its change signal queues a rebuild that throws
 * away the old content and makes it again. Qt Charts supplies the axes and the coordinate mapping,
 * while one graphics item paints all series into a cached image. Whenever the plot area changes,
 * the time labels, the series and the trackball are placed again, in that order. The
 * visualizations popover lives in the window, outside the content, and is removed separately.
 */
#include "views/sleep/widgets/graph/sleep_multi_session_graph.h"

#include "core/foundation/l10n/texts/comparison_texts.h"
#include "core/foundation/l10n/texts/graph_view_texts.h"
#include "kit/ui_kit/utils/ui_language.h"

#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dropdown/velmora_chip_with_dropdown.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "views/sleep/widgets/sleep_chart_style.h"
#include "views/sleep/widgets/sleep_wrap_layout.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFrame>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
/// Longer smooth curves are drawn as straight segments: a spline through thousands of points
/// looks the same and costs far more.
constexpr size_t kSplineLimit = 600;
constexpr int kLegendMaxHeight = 96;

// Shared by the states that show a message in place of the chart.
QLabel *centred(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("sleep_graph_message"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

/// Tick positions for a time axis of the given span: a step out of fixed ones, at most
/// `maxSegments` steps across it.
std::vector<double> timeTicks(double min, double max, double unitsPerSecond, int maxSegments)
{
    static const int stepsS[] = {900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    // An 8 hour span is 28800 seconds; with at most 8 segments, 900 and 1800 give 32 and 16 steps,
    // and 3600 is the first to fit with 8.
    const double spanS = (max - min) / unitsPerSecond;
    // The largest step is the fallback when even that gives more segments than asked for.
    int step = stepsS[std::size(stepsS) - 1];
    for (int s : stepsS)
        if (spanS / s <= maxSegments) {
            step = s;
            break;
        }
    std::vector<double> ticks;
    // The step is chosen in seconds but the axis may run in milliseconds, so it is converted
    // before any tick is placed.
    const double stepUnits = step * unitsPerSecond;
    // The first tick is the first multiple of the step at or after min: from 1000 with a step of
    // 3600 it is 3600. The cap of 64 bounds the loop on very long spans.
    for (double v = std::ceil(min / stepUnits) * stepUnits; v <= max && ticks.size() < 64;
         v += stepUnits)
        ticks.push_back(v);
    return ticks;
}

/// Every series of the graph drawn by one item from paths built when the plot area changes: a
/// year of nights is well over a thousand lines, which the chart's own series cannot carry.
/// One pixel-wide line from a to b into a premultiplied image, blended over what is there;
/// the parts outside the image are skipped.
void drawHairline(
    uchar *bits, qsizetype bytesPerLine, int w, int h, QPointF a, QPointF b, QRgb premultiplied)
{
    // Clip to the image first (Liang–Barsky), then step one pixel at a time.
    double t0 = 0, t1 = 1;
    // The visible part of the line runs from t0 to t1, as fractions of a to b. Each p and q pair
    // stands for one image edge: left, right, top, bottom. From (-50, 10) to (50, 10) in an image
    // 100 wide, the left edge gives r = -50 / -100 = 0.5, so drawing starts at x = 0; the right
    // edge gives 1.49 and leaves t1 at 1.
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x(), w - 1 - a.x(), a.y(), h - 1 - a.y()};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this edge, so a division would be by zero: it is either wholly
        // outside and dropped, or not limited by this edge.
        if (p[i] == 0) {
            if (q[i] < 0)
                return;
            continue;
        }
        const double r = q[i] / p[i];
        // A negative p means the line enters across this edge and can only raise t0; a positive
        // one means it leaves and can only lower t1. Once they cross, nothing is visible.
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return;
    }
    double x = a.x() + t0 * dx, y = a.y() + t0 * dy;
    const double ex = a.x() + t1 * dx, ey = a.y() + t1 * dy;
    // One step per pixel along the longer direction leaves no holes. At least one step keeps the
    // divisions below valid for a line of no length.
    const int n = std::max(1, int(std::ceil(std::max(std::abs(ex - x), std::abs(ey - y)))));
    const double sx = (ex - x) / n, sy = (ey - y) / n;
    const int alpha = qAlpha(premultiplied);
    const int inv = 255 - alpha;
    for (int k = 0; k <= n; ++k, x += sx, y += sy) {
        // Rounding in the running sums can push the last position just past an edge; the clamp
        // keeps the write inside the image.
        const int px = std::clamp(int(x), 0, w - 1), py = std::clamp(int(y), 0, h - 1);
        QRgb *pixel = reinterpret_cast<QRgb *>(bits + py * bytesPerLine) + px;
        if (alpha == 255) {
            *pixel = premultiplied;
        } else {
            // The source is already multiplied by its alpha, so only the pixel beneath is scaled.
            // With alpha 128, inv is 127: a red of 128 over 200 becomes 128 + 99 = 227.
            const QRgb d = *pixel;
            *pixel = qRgba(qRed(premultiplied) + qRed(d) * inv / 255,
                qGreen(premultiplied) + qGreen(d) * inv / 255,
                qBlue(premultiplied) + qBlue(d) * inv / 255, alpha + qAlpha(d) * inv / 255);
        }
    }
}

// Holds a copy of the series and turns it into lines in item coordinates on each layOut; paint
// then renders those lines once and reuses the picture. Until the first layOut the plot rectangle
// is empty and nothing is drawn.
class SeriesLayer final : public QGraphicsItem
{
public:
    struct Axis
    {
        double min = 0, max = 1;
    };

    explicit SeriesLayer(std::vector<SleepGraphSeries> series) : m_series(std::move(series))
    {
        // Below the trackball, whose line and box use 20 and 21.
        setZValue(5);
    }

    // Takes the plot rectangle in chart coordinates and the axis ranges. The x range must not be
    // empty, since px divides by its width; buildChart widens such a range beforehand.
    void layOut(const QRectF &plot, Axis x, Axis left, Axis right)
    {
        // Must come before m_plot changes, because boundingRect returns m_plot and the scene has
        // to know the old area.
        prepareGeometryChange();
        m_plot = plot;
        // A null image makes the next paint render again.
        m_image = QImage();
        m_lines.clear();
        m_lines.reserve(m_series.size());
        // Many nights draw straight segments: curves through a year of nights look the same.
        const bool curves = m_series.size() <= 40;
        auto px
            = [&](double v) { return plot.left() + (v - x.min) / (x.max - x.min) * plot.width(); };
        for (const SleepGraphSeries &s : m_series) {
            const Axis &y = s.yAxisName == u"secondaryYAxis" ? right : left;
            auto py = [&](double v) {
                // Values grow upwards but y grows downwards, hence the subtraction from the
                // bottom: with a range of 0 to 100 on a plot 200 high, 25 lands 50 above the
                // bottom.
                return plot.bottom() - (v - y.min) / (y.max - y.min) * plot.height();
            };
            Line line;
            QPointF previous;
            for (size_t i = 0; i < s.points.size(); ++i) {
                const QPointF p(px(double(s.points[i].x)), py(s.points[i].value));
                if (i == 0) {
                    // Both forms get the first point, since the form a series takes is settled
                    // only from its second point on.
                    line.path.moveTo(p);
                    line.polyline.append(p);
                } else if (s.kind == SleepGraphSeriesKind::stepLine) {
                    // The earlier value is held up to the new time and then jumps: from (10, 50)
                    // to (20, 30) the line passes through (20, 50).
                    line.polyline.append(QPointF(p.x(), previous.y()));
                    line.polyline.append(p);
                } else if (curves && s.kind == SleepGraphSeriesKind::smoothCurve
                    && s.points.size() <= kSplineLimit) {
                    // The control points sit halfway in x at the heights of their own ends, so the
                    // curve is level at each sample and does not overshoot between them. From (0,
                    // 100) to (10, 40) they are (5, 100) and (5, 40).
                    const double dx = (p.x() - previous.x()) / 2;
                    line.path.cubicTo(previous + QPointF(dx, 0), p - QPointF(dx, 0), p);
                    line.curved = true;
                } else {
                    line.polyline.append(p);
                }
                previous = p;
            }
            m_lines.push_back(std::move(line));
        }
        update();
    }

    QRectF boundingRect() const override { return m_plot; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // Drawn once per layout into an image; later paints (hover, trackball) copy it.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        if (m_image.isNull() && !m_plot.isEmpty()) {
            // Sized in device pixels, so that lines stay sharp on a scaled display: a 400 by 200
            // plot at a ratio of 2 gets an 800 by 400 image.
            m_image = QImage((m_plot.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            m_image.setDevicePixelRatio(dpr);
            m_image.fill(Qt::transparent);
            uchar *bits = m_image.bits(); // before the painter: no detaching per pixel
            const qsizetype bytesPerLine = m_image.bytesPerLine();
            const int width = m_image.width(), height = m_image.height();
            QPainter p(&m_image);
            // The lines are in chart coordinates while the image begins at the plot's corner.
            p.translate(-m_plot.topLeft());
            p.setRenderHint(QPainter::Antialiasing, m_series.size() <= 40);
            // Hundreds of thin lines are written straight into the image: the painter's
            // per-segment set-up costs more than the pixels.
            auto colorOf = [](const SleepGraphSeries &s) {
                QColor color = QColor::fromRgba(s.color);
                color.setAlphaF(color.alphaF() * float(s.opacity));
                return color;
            };
            const QPointF origin = m_plot.topLeft();
            // Hairlines go first and everything else in a second pass, so wider or dashed lines
            // end up on top of them whatever their order in the series.
            for (size_t i = 0; i < m_series.size() && i < m_lines.size(); ++i) {
                const SleepGraphSeries &s = m_series[i];
                if (!isHairline(s, m_lines[i]))
                    continue;
                const QRgb color = qPremultiply(colorOf(s).rgba());
                const QPolygonF &line = m_lines[i].polyline;
                // These writes bypass the painter, so the shift to the plot's corner and the
                // scaling to device pixels are done by hand here.
                for (qsizetype k = 1; k < line.size(); ++k)
                    drawHairline(bits, bytesPerLine, width, height, (line[k - 1] - origin) * dpr,
                        (line[k] - origin) * dpr, color);
            }
            for (size_t i = 0; i < m_series.size() && i < m_lines.size(); ++i) {
                const SleepGraphSeries &s = m_series[i];
                if (isHairline(s, m_lines[i]))
                    continue;
                QPen pen(colorOf(s), s.width);
                if (!s.dashes.empty()) {
                    QList<qreal> pattern;
                    // Qt counts dash lengths in pen widths, so the division keeps them in pixels:
                    // 6 at a width of 2 becomes 3.
                    for (double d : s.dashes)
                        pattern.append(d / s.width);
                    pen.setDashPattern(pattern);
                }
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                if (m_lines[i].curved)
                    p.drawPath(m_lines[i].path);
                else
                    p.drawPolyline(m_lines[i].polyline);
            }
        }
        // The image stays null for an empty plot area.
        if (!m_image.isNull())
            painter->drawImage(m_plot.topLeft(), m_image);
    }

    size_t pathCount() const { return m_lines.size(); }

private:
    struct Line
    {
        QPainterPath path;
        QPolygonF polyline;
        bool curved = false;
    };
    bool isHairline(const SleepGraphSeries &s, const Line &line) const
    {
        // The limit of 40 matches the one for curves in layOut and the one for antialiasing in
        // paint; changed alone, it would mix the two looks. A line drawn this way is one device
        // pixel wide whatever its width says.
        return m_series.size() > 40 && s.width <= 2.0 && s.dashes.empty() && !line.curved;
    }
    std::vector<SleepGraphSeries> m_series;
    std::vector<Line> m_lines;
    QRectF m_plot;
    QImage m_image;
};

} // namespace

SleepMultiSessionGraph::SleepMultiSessionGraph(
    SleepMultiSessionGraphProvider *provider, QWidget *parent)
    : QWidget(parent), m_provider(provider)
{
    setObjectName(QStringLiteral("sleep_multi_session_graph"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (m_provider)
        connect(m_provider, &SleepMultiSessionGraphProvider::changed, this,
            [this] { scheduleRebuild(); });
    // The controls and the chart's axes are made in the language of their day.
    onUiLanguageChange(this, [this] { scheduleRebuild(); });
    // The first build is immediate, so the widget has content as soon as it is constructed.
    rebuild();
}

// Several changes within one turn of the event loop end in one rebuild. Queuing also matters
// because a change may come from a chip or checkbox still running its own handler, and a rebuild
// deletes those. If the graph goes first, Qt drops the queued call.
void SleepMultiSessionGraph::scheduleRebuild()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_pending) // not built in between
                rebuild();
        },
        Qt::QueuedConnection);
}

// Builds at once. A rebuild already queued then finds the pending flag cleared and does nothing.
void SleepMultiSessionGraph::rebuildNow()
{
    rebuild();
}

QString SleepMultiSessionGraph::timeAxisTitle() const
{
    return m_x ? m_x->titleText() : QString();
}

// Clears the old content, then picks one state in order: no sessions, loading, no samples, nothing
// selected, chart, no data. Sessions are checked before loading, so a provider that is loading
// with no sessions yet shows the empty message.
void SleepMultiSessionGraph::rebuild()
{
    m_pending = false;
    ++m_rebuilds;
    const bool popoverWasOpen = m_popoverOpen;
    delete m_popover;
    // Only the list is cleared here: the items belong to the chart's scene, which goes with
    // m_content. Deleting them through the list later would be a second delete.
    m_trackballItems.clear();
    m_trackballX.reset();
    m_trackballLines.clear();
    delete m_content;
    // Chart, view, axes and layer died with the content. The null pointers are what tells the
    // accessors and the trackball that there is no chart.
    m_chart = nullptr;
    m_view = nullptr;
    m_x = m_left = m_right = nullptr;
    m_layer = nullptr;
    m_content = new QWidget(this);
    m_layout->addWidget(m_content);
    if (isVisible())
        m_content->show(); // shown now, not on a later turn
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    m_bodyText.clear();

    if (!m_provider || m_provider->sessions().empty()) {
        m_body = Body::noSessions;
        m_bodyText = tx(l10n::cmpNoSleepSessions);
        column->addWidget(centred(m_bodyText, m_content));
        return;
    }
    if (m_provider->isLoading()) {
        m_body = Body::loading;
        auto *bar = new QProgressBar(m_content);
        // An empty range makes Qt show a moving busy bar in place of a percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedSize(160, 4);
        column->addWidget(bar, 0, Qt::AlignCenter);
        return;
    }
    column->addWidget(buildControls());
    // `chosen` is what the user has selected and `offered` what can be selected. Neither means
    // there are no samples to show; offered without chosen asks for a selection.
    const bool chosen = !m_provider->selectedVariables().isEmpty();
    const bool offered = !m_provider->chipVariables().isEmpty();
    if (!chosen && !offered) {
        // Nights stored from a summary alone carry no samples: an empty chart would say nothing.
        m_body = Body::noSamples;
        m_bodyText = tx(m_provider->sessions().size() == 1 ? l10n::cmpNightHasNoSamples
                                                           : l10n::cmpNightsHaveNoSamples);
        column->addWidget(centred(m_bodyText, m_content), 1);
    } else if (!chosen && offered) {
        m_body = Body::selectVariables;
        m_bodyText = tx(l10n::cmpSelectVariables);
        column->addWidget(centred(m_bodyText, m_content), 1);
    } else if (!m_provider->chartSeries().empty() || !chosen) {
        m_body = Body::chart;
        column->addWidget(buildChart(), 1);
        column->addWidget(buildLegend());
    } else {
        m_body = Body::noData;
        m_bodyText = tx(l10n::cmpNoDataForVariables);
        column->addWidget(centred(m_bodyText, m_content), 1);
    }
    if (popoverWasOpen) {
        // toggleVisualizations closes when the flag is set, so it is cleared first to make the
        // call open a new popover against the new button.
        m_popoverOpen = false;
        toggleVisualizations();
    }
}

void SleepMultiSessionGraph::setControlsTrailingInset(int px)
{
    if (px == m_controlsInset)
        return;
    // Kept for the next buildControls as well, so the inset survives a rebuild; the row on show is
    // adjusted in place.
    m_controlsInset = px;
    if (m_controls && m_controls->layout())
        m_controls->layout()->setContentsMargins(0, 0, px, 0);
}

// Makes the axis mode dropdown, the popover button and one chip per variable offered. Needs a
// provider, which rebuild has checked.
QWidget *SleepMultiSessionGraph::buildControls()
{
    auto *controls = new QWidget(m_content);
    controls->setObjectName(QStringLiteral("sleep_graph_controls"));
    auto *row = new SleepWrapLayout(controls, 12, 8);
    row->setContentsMargins(0, 0, m_controlsInset, 0);
    m_controls = controls;
    // The handlers hold a guarded pointer, so a control used after the provider is gone does
    // nothing.
    QPointer<SleepMultiSessionGraphProvider> provider = m_provider;

    auto *mode = new VelmoraDropdownButton<SleepXAxisDisplayMode>(
        m_provider->xAxisMode(),
        [provider](const SleepXAxisDisplayMode &m) {
            if (provider)
                provider->setXAxisMode(m);
        },
        {SleepXAxisDisplayMode::timeFromStart, SleepXAxisDisplayMode::timeOfDay},
        tx(l10n::cmpSelectXAxisMode), controls);
    mode->setObjectName(QStringLiteral("sleep_graph_mode"));
    mode->setLabel(tx(l10n::cmpXAxisLower));
    mode->setFieldWidth(200);
    mode->setItemLabel([](const SleepXAxisDisplayMode &m) {
        return m == SleepXAxisDisplayMode::timeFromStart ? tx(l10n::cmpTimeFromStart)
                                                         : tx(l10n::cmpTimeOfDay);
    });
    row->addWidget(mode);

    auto *visualizations = new VelmoraOutlinedIconButton(
        glyph::slidersHorizontal, tx(l10n::cmpVisualizations), [this] { toggleVisualizations(); },
        controls);
    // toggleVisualizations and eventFilter find the button by this name, so the three must stay
    // the same.
    visualizations->setObjectName(QStringLiteral("sleep_graph_visualizations"));
    row->addWidget(visualizations);

    for (const QString &variable : m_provider->chipVariables()) {
        const bool checked = m_provider->selectedVariables().contains(variable);
        // A variable with no stored side counts as left; sideOf in buildChart uses the same
        // default, and the two must agree for the chip to match the axis.
        auto side = m_provider->variableAxisSides().contains(variable)
            ? m_provider->variableAxisSides().at(variable)
            : SleepGraphYAxisSide::left;
        auto *chip = new VelmoraChipWithDropdown<SleepGraphYAxisSide>(
            sleepGraphVariableTitle(variable), checked,
            [provider, variable](bool) {
                if (provider)
                    provider->toggleVariable(variable);
            },
            side,
            [provider, variable](const SleepGraphYAxisSide &s) {
                if (provider)
                    provider->setVariableAxisSide(variable, s);
            },
            {SleepGraphYAxisSide::left, SleepGraphYAxisSide::right},
            [](const SleepGraphYAxisSide &s) {
                return s == SleepGraphYAxisSide::left ? tx(l10n::graphMenuLeft)
                                                      : tx(l10n::graphMenuRight);
            },
            80, controls);
        chip->setObjectName(QStringLiteral("sleep_graph_chip_") + variable);
        row->addWidget(chip);
    }
    return controls;
}

// Opens the popover, or closes the one that is open. The checkboxes start from the provider's
// values and call its toggles through a guarded pointer.
void SleepMultiSessionGraph::toggleVisualizations()
{
    if (m_popoverOpen) {
        closeVisualizations();
        return;
    }
    if (!m_provider)
        return;
    m_popoverOpen = true;
    const SleepChartStyle style = sleepChartStyleFor(this);
    // A child of the window can reach past the graph's edges, but it also means the graph has to
    // delete the popover itself.
    QWidget *host = window();
    auto *popover = new QFrame(host);
    popover->setObjectName(QStringLiteral("sleep_graph_visualizations_popover"));
    popover->setFixedWidth(288);
    // The selector names this frame, so the border and background do not spread to the labels and
    // boxes inside.
    popover->setStyleSheet(
        QStringLiteral("QFrame#sleep_graph_visualizations_popover { background: %1; border: 1px "
                       "solid %2; border-radius: 8px; }")
            .arg(style.card.name(QColor::HexArgb), style.grid.name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(popover);
    column->setContentsMargins(12, 12, 12, 12);
    auto *title = new QLabel(tx(l10n::cmpVisualizations), popover);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(title);
    auto *line = new QFrame(popover);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(style.divider.name(QColor::HexArgb)));
    column->addWidget(line);
    QPointer<SleepMultiSessionGraphProvider> provider = m_provider;
    auto add
        = [&](const QString &text, bool value, void (SleepMultiSessionGraphProvider::*toggle)()) {
              auto *box = new VelmoraCheckbox(
                  value,
                  [provider, toggle](bool) {
                      if (provider)
                          (provider.data()->*toggle)();
                  },
                  text, popover);
              column->addWidget(box);
          };
    // Averaging across nights needs more than one, so the box is left out for a single session.
    if (m_provider->sessions().size() > 1)
        add(tx(l10n::cmpShowCombinedAverage), m_provider->showAverages(),
            &SleepMultiSessionGraphProvider::toggleShowAverages);
    add(tx(l10n::cmpShowIndividualAverages), m_provider->showIndividualAverages(),
        &SleepMultiSessionGraphProvider::toggleShowIndividualAverages);
    add(tx(l10n::cmpHideIndividualSessions), m_provider->hideIndividualSessions(),
        &SleepMultiSessionGraphProvider::toggleHideIndividualSessions);
    // The size has to be settled before the move, which uses the width to stay inside the window.
    popover->adjustSize();
    if (auto *button = findChild<QWidget *>(QStringLiteral("sleep_graph_visualizations"))) {
        const QPoint below = button->mapTo(host, QPoint(0, button->height() + 4));
        // A button at x = 600 in a window 800 wide puts the popover, 288 wide, at 512. The outer
        // max covers a window narrower than the popover.
        popover->move(
            std::clamp(below.x(), 0, std::max(0, host->width() - popover->width())), below.y());
    }
    popover->raise();
    popover->show();
    m_popover = popover;
    // Presses elsewhere go to other widgets, so the filter sits on the application while the
    // popover is open and comes off in closeVisualizations.
    qApp->installEventFilter(this);
}

// Makes the chart with its axes and an empty-looking layer; the lines get their places when the
// chart first reports its plot area. Axes and scene items are kept as raw pointers that are valid
// until the next rebuild.
QWidget *SleepMultiSessionGraph::buildChart()
{
    const SleepChartStyle style = sleepChartStyleFor(this);
    const SleepXAxisDisplayMode mode = m_provider->xAxisMode();
    const auto &series = m_provider->chartSeries();
    const QStringList &selected = m_provider->selectedVariables();
    const auto &sides = m_provider->variableAxisSides();
    auto sideOf = [&](const QString &v) {
        auto it = sides.find(v);
        return it == sides.end() ? SleepGraphYAxisSide::left : it->second;
    };

    m_chart = new QChart;
    // Axis numbers with the language's decimal mark.
    m_chart->setLocale(QLocale());
    m_chart->setLocalizeNumbers(true);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setBackgroundVisible(false);
    m_chart->setMargins(QMargins(8, 8, 8, 8));
    m_view = new QChartView(m_chart, m_content);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setStyleSheet(QStringLiteral("background: transparent"));
    m_view->setMinimumHeight(320);
    // Mouse presses reach the view's viewport rather than the view, so the filter goes there.
    m_view->viewport()->installEventFilter(this);

    // Time axis: seconds from the start, or epoch milliseconds of the reference day.
    const double unitsPerSecond = mode == SleepXAxisDisplayMode::timeFromStart ? 1.0 : 1000.0;
    double xmin = 0, xmax = 0;
    bool anyX = false;
    for (const SleepGraphSeries &s : series)
        for (const SleepGraphPoint &p : s.points) {
            xmin = anyX ? std::min(xmin, double(p.x)) : double(p.x);
            xmax = anyX ? std::max(xmax, double(p.x)) : double(p.x);
            anyX = true;
        }
    // With no points the axis still shows 8 hours: 0 to 28800 from the start, or from local
    // midnight of a fixed day in milliseconds.
    if (!anyX) {
        xmin = mode == SleepXAxisDisplayMode::timeFromStart
            ? 0
            : double(DateTime::local(2024, 1, 1).millisecondsSinceEpoch());
        xmax = xmin + 8 * 3600 * unitsPerSecond;
    }
    // A single point in time gives a span of zero, which layOut would divide by; it is widened to
    // 60 seconds.
    if (xmax <= xmin)
        xmax = xmin + 60 * unitsPerSecond;
    QPen grid(style.grid, 1);
    auto *x = new QCategoryAxis;
    // Puts the labels at the tick values themselves, rather than in the middle of the stretch
    // between two.
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setRange(xmin, xmax);
    x->setStartValue(xmin);
    m_x = x;
    m_timeFromStart = mode == SleepXAxisDisplayMode::timeFromStart;
    // No real count is 0, so the call below cannot take the count left by the previous chart for
    // its own and leave this axis without labels. It also reads m_x and m_timeFromStart, which
    // must be set by now.
    m_tickSegments = 0;
    applyTimeTicks(m_view->width());
    x->setTitleText(mode == SleepXAxisDisplayMode::timeFromStart ? tx(l10n::cmpTimeFromStartHms)
                                                                 : tx(l10n::cmpTimeOfDay));
    x->setGridLinePen(grid);
    x->setLabelsColor(style.text);
    x->setTitleBrush(style.text);
    x->setLabelsFont(pixelFont(11));
    x->setTitleFont(pixelFont(11));
    m_chart->addAxis(x, Qt::AlignBottom);

    // One range over all series serves both value axes.
    const SleepGraphValueRange range = sleepGraphValueRange(series);
    const bool phases = selected.contains(QStringLiteral("hypnogram"));
    if (phases) {
        auto *left = new QCategoryAxis;
        left->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // The phase codes run from 1 to 4; 0 and 5 leave a free band below and above them.
        left->setRange(0, 5);
        for (int code = 1; code <= 4; ++code)
            left->append(sleepGraphPhaseAxisLabel(code), code);
        left->setTitleText(tx(l10n::cmpSleepPhase));
        m_left = left;
    } else {
        m_left = new QValueAxis;
        m_left->setRange(range.min, range.max);
        QString title = tx(l10n::cmpLeftAxis);
        if (!selected.isEmpty())
            title = sleepGraphVariableTitle(selected.front());
        m_left->setTitleText(title);
    }
    m_left->setGridLinePen(grid);
    m_left->setLabelsColor(style.text);
    m_left->setTitleBrush(style.text);
    m_left->setLabelsFont(pixelFont(11));
    m_left->setTitleFont(pixelFont(11));
    m_chart->addAxis(m_left, Qt::AlignLeft);
    // There is one right axis at most: the first selected variable on that side gives it its
    // title, and the loop ends.
    for (const QString &v : selected)
        if (sideOf(v) == SleepGraphYAxisSide::right) {
            m_right = new QValueAxis;
            m_right->setRange(range.min, range.max);
            m_right->setTitleText(sleepGraphVariableTitle(v));
            // The grid lines come from the left axis alone, so two sets do not cross.
            m_right->setGridLineVisible(false);
            m_right->setLabelsColor(style.text);
            m_right->setTitleBrush(style.text);
            m_right->setLabelsFont(pixelFont(11));
            m_right->setTitleFont(pixelFont(11));
            m_chart->addAxis(m_right, Qt::AlignRight);
            break;
        }
    // An anchor keeps the axes in place when there is no series.
    auto *anchor = new QLineSeries;
    anchor->append(xmin, m_left->min());
    anchor->setPen(Qt::NoPen);
    // This is the chart's only series, as the data is drawn by the layer. The trackball and the
    // mouse handling pass it to the chart's mapping functions, so it must stay attached to both
    // axes even when there is data.
    m_chart->addSeries(anchor);
    anchor->attachAxis(x);
    anchor->attachAxis(m_left);

    auto *layer = new SeriesLayer(series);
    // The layer is added to the scene, which owns it, and not to the chart; placeSeries lines the
    // two up.
    m_chart->scene()->addItem(layer);
    m_layer = layer;
    // The legend below wraps its entries; the chart's own would cut them short.
    m_chart->legend()->setVisible(false);
    // The last label sits on the plot's right edge: keep room for its second half there.
    if (!m_right)
        m_chart->setMargins(QMargins(8, 8, std::max(8, timeLabelWidth() / 2 + 2), 8));
    connect(m_chart, &QChart::plotAreaChanged, this, [this](const QRectF &area) {
        // The labels are chosen first, from the new width; series and trackball then follow the
        // new area. This also runs for the first layout, which is why buildChart places nothing
        // itself.
        applyTimeTicks(area.width());
        placeSeries();
        placeTrackball();
    });
    return m_view;
}

// Width of the longest label expected on the axis: the elapsed time at its end, or a clock time of
// five characters. The font has to match the axis labels' font for the spacing to hold.
int SleepMultiSessionGraph::timeLabelWidth() const
{
    const double unitsPerSecond = m_timeFromStart ? 1.0 : 1000.0;
    const QString widest = m_timeFromStart
        ? sleepGraphElapsedLabel(int64_t(m_x->max() / unitsPerSecond))
        : QStringLiteral("00:00");
    return QFontMetrics(pixelFont(11)).horizontalAdvance(widest);
}

void SleepMultiSessionGraph::applyTimeTicks(double plotWidth)
{
    auto *x = static_cast<QCategoryAxis *>(m_x);
    // As many steps as their labels fit whole, so that none is cut short.
    const int segments = std::clamp(int(plotWidth / (timeLabelWidth() + 16)), 1, 8);
    // Resizing within the same count keeps the labels as they are.
    if (segments == m_tickSegments)
        return;
    m_tickSegments = segments;
    for (const QString &label : x->categoriesLabels())
        x->remove(label);
    const double unitsPerSecond = m_timeFromStart ? 1.0 : 1000.0;
    for (double v : timeTicks(x->min(), x->max(), unitsPerSecond, segments))
        x->append(m_timeFromStart ? sleepGraphElapsedLabel(int64_t(v))
                                  : VelmoraDateFormatter {QStringLiteral("HH:mm")}.format(
                                      DateTime::fromMillisecondsSinceEpoch(int64_t(v))),
            v);
}

// Hands the current axis ranges and plot area to the layer, which then redraws.
void SleepMultiSessionGraph::placeSeries()
{
    auto *layer = static_cast<SeriesLayer *>(m_layer);
    if (!layer || !m_chart)
        return;
    // Without a right axis both sides use the left range, so a series assigned to the second axis
    // still has a scale.
    const SeriesLayer::Axis right = m_right ? SeriesLayer::Axis {m_right->min(), m_right->max()}
                                            : SeriesLayer::Axis {m_left->min(), m_left->max()};
    // The plot area is in chart coordinates and the layer lies directly in the scene; moving it to
    // the chart's origin makes the two agree.
    layer->setPos(m_chart->mapToScene(QPointF()));
    layer->layOut(
        m_chart->plotArea(), {m_x->min(), m_x->max()}, {m_left->min(), m_left->max()}, right);
}

size_t SleepMultiSessionGraph::drawnSeries() const
{
    // Zero until the first layout, as the layer makes its lines there.
    return m_layer ? static_cast<SeriesLayer *>(m_layer)->pathCount() : 0;
}

QWidget *SleepMultiSessionGraph::buildLegend()
{
    std::vector<SleepGraphLegend::Entry> entries;
    entries.reserve(m_provider->chartSeries().size());
    for (const SleepGraphSeries &s : m_provider->chartSeries()) {
        QColor color = QColor::fromRgba(s.color);
        // The same mix of colour and opacity as in the layer, so swatch and line match.
        color.setAlphaF(color.alphaF() * float(s.opacity));
        entries.push_back({color, s.legendText});
        m_legendTexts << s.legendText;
    }
    // A year of nights is a long legend: it scrolls below the chart rather than squeezing it.
    auto *scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("sleep_graph_legend_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent"));
    auto *legend = new SleepGraphLegend(std::move(entries), sleepChartStyleFor(this).text);
    scroll->setWidget(legend);
    // As high as its rows need, up to the limit, beyond which it scrolls. The graph may have no
    // real width yet, so at least 400 is assumed.
    scroll->setMaximumHeight(
        std::min(kLegendMaxHeight, legend->heightForWidth(std::max(400, width())) + 4));
    return scroll;
}

SleepGraphLegend::SleepGraphLegend(std::vector<Entry> entries, QColor text, QWidget *parent)
    : QWidget(parent), m_entries(std::move(entries)), m_text(text)
{
    setObjectName(QStringLiteral("sleep_graph_legend"));
    m_font = pixelFont(11);
    const QFontMetrics fm(m_font);
    // Text widths are measured once; layoutFor then serves both the height calculation and
    // painting, so the two cannot disagree on where rows break.
    m_widths.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        m_widths.push_back(kSwatch + 6 + fm.horizontalAdvance(e.text));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Fills rows from left to right and returns one rectangle per entry, in the same order.
std::vector<QRect> SleepGraphLegend::layoutFor(int width) const
{
    std::vector<QRect> rects;
    rects.reserve(m_entries.size());
    const int line = QFontMetrics(m_font).height() + 4;
    int x = 8, y = 2;
    for (int w : m_widths) {
        // With a width of 200 and two entries of 90, the second would start at 112 and end at 202,
        // past 192, and so moves down. The test for x > 8 leaves an entry wider than the row on
        // its own line without a blank row before it.
        if (x > 8 && x + w > width - 8) {
            x = 8;
            y += line;
        }
        rects.emplace_back(x, y, w, line);
        x += w + 14;
    }
    return rects;
}

int SleepGraphLegend::heightForWidth(int width) const
{
    const auto rects = layoutFor(width);
    return rects.empty() ? 0 : rects.back().bottom() + 4;
}

QSize SleepGraphLegend::sizeHint() const
{
    // Before the legend has a width, 400 stands in for it.
    return {400, heightForWidth(width() > 0 ? width() : 400)};
}

void SleepGraphLegend::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setFont(m_font);
    const auto rects = layoutFor(width());
    for (size_t i = 0; i < rects.size(); ++i) {
        // Only entries touching the area to repaint are drawn, which matters when a long legend
        // scrolls.
        if (!rects[i].intersects(event->rect()))
            continue;
        const QRect &r = rects[i];
        p.fillRect(QRect(r.left(), r.center().y() - 2, kSwatch, 4), m_entries[i].color);
        p.setPen(m_text);
        p.drawText(QRect(r.left() + kSwatch + 6, r.top(), r.width() - kSwatch - 6, r.height()),
            Qt::AlignVCenter, m_entries[i].text);
    }
}

// Snaps to the nearest sample of any series, remembers it and returns the tooltip lines. With no
// points at all it returns an empty list and leaves an earlier trackball alone.
QStringList SleepMultiSessionGraph::showTrackballAt(int64_t x)
{
    if (!m_provider || !m_chart)
        return {};
    // The nearest x any series has a point at.
    std::optional<int64_t> best;
    for (const SleepGraphSeries &s : m_provider->chartSeries()) {
        // The binary search relies on each series being ordered by x.
        auto it = std::lower_bound(
            s.points.begin(), s.points.end(), x, [](const auto &p, int64_t v) { return p.x < v; });
        // The nearest point is the one found or the one before it. For points at 0, 300 and 600
        // and x = 400, these are 600 and 300, and 300 wins with a distance of 100. An exact tie
        // keeps the one looked at first. End iterators mark a missing neighbour, which covers an
        // empty series too.
        for (auto c : {it, it == s.points.begin() ? s.points.end() : std::prev(it)})
            if (c != s.points.end() && (!best || std::llabs(c->x - x) < std::llabs(*best - x)))
                best = c->x;
    }
    if (!best)
        return {};
    // Position and lines are kept so that a resize can draw the trackball again without a new
    // press.
    m_trackballX = best;
    m_trackballLines
        = sleepGraphTooltipLines(m_provider->chartSeries(), *best, m_provider->xAxisMode());
    placeTrackball();
    return m_trackballLines;
}

// Replaces the drawn line and box from the remembered position. With no position set it only
// removes the old items.
void SleepMultiSessionGraph::placeTrackball()
{
    for (QGraphicsItem *item : m_trackballItems)
        delete item;
    m_trackballItems.clear();
    if (!m_trackballX || !m_chart || !m_chart->scene() || m_chart->series().isEmpty())
        return;
    const SleepChartStyle style = sleepChartStyleFor(this);
    const QRectF plot = m_chart->plotArea();
    // Only x is used from the result; the y passed in merely has to lie on the axis.
    const double px = m_chart
                          ->mapToPosition(QPointF(double(*m_trackballX), m_left->min()),
                              m_chart->series().front())
                          .x();
    auto *line = new QGraphicsLineItem(px, plot.top(), px, plot.bottom());
    line->setPen(QPen(style.trackballLine, 1));
    line->setZValue(20);
    m_chart->scene()->addItem(line);
    // The line was made in chart coordinates, so it needs the same shift as the series layer.
    line->setPos(m_chart->mapToScene(QPointF()));
    m_trackballItems.push_back(line);
    if (m_trackballLines.isEmpty())
        return;
    QFont font = pixelFont(12);
    const QFontMetrics fm(font);
    int w = 0;
    for (const QString &l : m_trackballLines)
        w = std::max(w, fm.horizontalAdvance(l));
    QRectF box(0, 0, w + 16, fm.height() * m_trackballLines.size() + 12);
    // The box stands right of the line and flips when it would leave the plot: at px 450 in a plot
    // ending at 500, a box 120 wide would reach 580, so it starts at 320. The max below keeps it
    // from passing the left edge.
    double left = px + 10;
    if (left + box.width() > plot.right())
        left = px - 10 - box.width();
    box.moveTopLeft(QPointF(std::max(plot.left(), left), plot.top() + 4));
    auto *back = new QGraphicsRectItem(box);
    QColor fill = style.card;
    fill.setAlphaF(0.95f);
    back->setBrush(fill);
    back->setPen(QPen(style.grid, 1));
    back->setZValue(21);
    m_chart->scene()->addItem(back);
    back->setPos(m_chart->mapToScene(QPointF()));
    m_trackballItems.push_back(back);
    // As a child of the box the text moves, stacks and is deleted with it, so it is not put in
    // m_trackballItems.
    auto *text = new QGraphicsSimpleTextItem(m_trackballLines.join(QLatin1Char('\n')), back);
    text->setFont(font);
    text->setBrush(style.text);
    text->setPos(box.topLeft() + QPointF(8, 6));
}

SleepMultiSessionGraph::~SleepMultiSessionGraph()
{
    // The popover belongs to the window, which outlives the graph.
    closeVisualizations();
}

void SleepMultiSessionGraph::hideEvent(QHideEvent *event)
{
    // Another page, or the night taken off: the popover goes with the graph.
    closeVisualizations();
    QWidget::hideEvent(event);
}

// Shared by the button, a press outside, hiding and destruction, so it has to cope with no popover
// being open. The application may already be gone when the graph is destroyed, hence the check.
void SleepMultiSessionGraph::closeVisualizations()
{
    m_popoverOpen = false;
    if (qApp)
        qApp->removeEventFilter(this);
    delete m_popover;
}

// Serves two installations: on the application while the popover is open, and on the chart's
// viewport for as long as the chart lives. It hands the event on either way, so the widget pressed
// still reacts.
bool SleepMultiSessionGraph::eventFilter(QObject *watched, QEvent *event)
{
    // A press anywhere but on the popover or its button closes it, as a popover does.
    if (m_popover && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        QWidget *button = findChild<QWidget *>(QStringLiteral("sleep_graph_visualizations"));
        // A press on the button counts as inside. Otherwise the press would close the popover and
        // the click that follows would open it again.
        const bool inside = w == m_popover || m_popover->isAncestorOf(w)
            || (button && (w == button || button->isAncestorOf(w)));
        if (!inside)
            closeVisualizations();
    }
    if (m_view && watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress
        && m_chart && !m_chart->series().isEmpty()) {
        auto *e = static_cast<QMouseEvent *>(event);
        // The position goes from viewport to scene to chart, as plotArea and mapToValue expect
        // chart coordinates.
        const QPointF chartPos = m_chart->mapFromScene(m_view->mapToScene(e->position().toPoint()));
        // Presses on axes, titles or margins do not move the trackball.
        if (m_chart->plotArea().contains(chartPos)) {
            const double v = m_chart->mapToValue(chartPos, m_chart->series().front()).x();
            showTrackballAt(int64_t(std::llround(v)));
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

#include "moc_sleep_multi_session_graph.cpp"
