/*
 * Draws a training session's samples as one combined chart or as a stack of charts, one per
 * selected variable, with a toolbar, a selection card and threshold dialogs around them. Session
 * samples become rows in the constructor or on a worker, onRowsReady stores them, and a queued
 * setUp picks the default variables before the first chart build. After that the settings notifier
 * drives onSettingsChanged, which compares an identity string to decide between new charts and
 * fresh bands on the existing ones. The selection notifier drives the selection band, the action
 * bar and the statistics card. Charts register trackballs and series controllers by chart id,
 * which lets a hover on one chart move the trackballs of the others.
 */
#include "views/session_graph/graph/training_multi_value_graph.h"

#include "core/foundation/l10n/texts/graph_view_texts.h"
#include "core/foundation/l10n/texts/session_graph_texts.h"
#include "core/foundation/types/readable_names.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "views/session_graph/controller/session_selection_notifier.h"
#include "views/session_graph/controller/training_session_details_controller.h"
#include "views/session_graph/graph/graph_settings_notifier.h"
#include "views/session_graph/graph/multi_value_graph_menus.h"
#include "views/session_graph/graph/multi_value_graph_mobile.h"
#include "views/session_graph/graph/session_graph_style.h"
#include "views/session_graph/graph/threshold_line_dialog.h"
#include "views/session_graph/graph/training_session_samples_graph.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velmora {

using namespace session_graph;

namespace {
// Below this width a non-mobile toolbar collapses its menus into one button; at exactly 760 the
// full menu bar is shown.
constexpr int kMenubarMinWidthPx = 760;
// Limit of the card itself; its host is allowed 24 px more, which covers the card's outer margins.
constexpr int kCardMaxHeightPx = 220;
constexpr int kMiniChartHeightPx = 110;
// Stacked charts shorter than this show their time labels only on the bottom chart.
constexpr int kLabelledStackedChartPx = 320;

// Works on a vector of id and value pairs, which keeps registration order. An id that is already
// present is removed first, so it stays unique and moves to the end: putting a into [a, b] gives
// [b, a].
template<typename Map>
void putLast(Map &map, const QString &id, typename Map::value_type::second_type value)
{
    std::erase_if(map, [&](const auto &entry) { return entry.first == id; });
    map.emplace_back(id, std::move(value));
}

// Adds the id as untouched when it is missing and leaves a present entry alone. Each chart
// registers twice, once for its trackball and once for its controller, so this keeps one entry per
// chart and does not reset a touch in progress.
void ensureTouched(std::vector<std::pair<QString, bool>> &touched, const QString &id)
{
    if (std::none_of(touched.begin(), touched.end(), [&](const auto &e) { return e.first == id; }))
        touched.emplace_back(id, false);
}

// Builds one figure of the selection card: value and unit on a shared baseline, the label below.
// The item belongs to the given parent, so it goes when the card is deleted.
QWidget *statItem(const Statistic &stat, const AppTheme &theme, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    auto *value = new QLabel(stat.value, item);
    value->setObjectName(QStringLiteral("stat_value"));
    value->setStyleSheet(labelStyle(theme.scheme.onSurface, 15, 700));
    row->addWidget(value, 0, Qt::AlignBaseline);
    // A statistic without a unit gets no second label, so no empty spacing follows its value.
    if (!stat.unit.isEmpty()) {
        auto *unit = new QLabel(stat.unit, item);
        unit->setStyleSheet(labelStyle(withAlpha(theme.scheme.onSurface, 0.7), kSmallPx));
        row->addWidget(unit, 0, Qt::AlignBaseline);
    }
    row->addStretch();
    column->addLayout(row);
    auto *label = new QLabel(stat.label, item);
    label->setObjectName(QStringLiteral("stat_label"));
    label->setStyleSheet(labelStyle(theme.scheme.onSurface, kSmallPx));
    column->addWidget(label);
    item->setObjectName(QStringLiteral("stat_") + stat.label);
    return item;
}

} // namespace

// Builds the fixed frame (toolbar host, card host, chart area, floating action bar), connects the
// notifiers and starts the row preparation. No chart exists when it returns: even for a short
// session the charts wait for the queued setUp.
TrainingMultiValueGraph::TrainingMultiValueGraph(TrainingMultiValueGraphConfig config,
    GraphSettingsNotifier *settings, SessionSelectionNotifier *selection, ServiceRegistry *registry,
    TimerFactory timers, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_settings(settings), m_selection(selection),
      m_registry(registry), m_timers(std::move(timers))
{
    setObjectName(QStringLiteral("training_multi_value_graph"));
    m_theme = themeFor(this); // read once: building a theme derives its colours
    // An absent session becomes an empty one, so the rest of the class can dereference
    // m_config.session without a check. It then leads to no samples and the short-session path
    // below.
    if (!m_config.session)
        m_config.session = std::make_shared<const TrainingSession>();
    m_hideTimer = makeTimer();
    m_rowsContext = new QObject(this);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_toolbarHost = new QWidget(this);
    m_toolbarHost->setObjectName(QStringLiteral("graph_toolbar"));
    new QHBoxLayout(m_toolbarHost);
    m_toolbarHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_toolbarHost);
    m_cardHost = new QWidget(this);
    m_cardHost->setObjectName(QStringLiteral("graph_card_host"));
    new QVBoxLayout(m_cardHost);
    m_cardHost->layout()->setContentsMargins(0, 0, 0, 0);
    // 220 + 24 = 244 px: the card's own limit plus the 16 px top and 8 px bottom margins that
    // rebuildStatsCard sets outside mobile size.
    m_cardHost->setMaximumHeight(kCardMaxHeightPx + 24);
    m_layout->addWidget(m_cardHost);
    m_chartArea = new QWidget(this);
    m_chartArea->setObjectName(QStringLiteral("graph_chart_area"));
    auto *areaLayout = new QVBoxLayout(m_chartArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_message = new QLabel(tx(l10n::sgLoading), m_chartArea);
    m_message->setObjectName(QStringLiteral("graph_message"));
    m_message->setAlignment(Qt::AlignCenter);
    areaLayout->addWidget(m_message);
    // With fillHeight the chart area takes the remaining height through its stretch factor.
    // Otherwise rebuildChartArea gives it a fixed height that depends on the mode and the number
    // of variables.
    m_layout->addWidget(m_chartArea, m_config.fillHeight ? 1 : 0);

    // The bar is a child of the chart area but is not added to its layout, so it floats over the
    // charts. placeActionBar therefore has to position it by hand.
    m_actionBar = new QFrame(m_chartArea);
    m_actionBar->setObjectName(QStringLiteral("selection_actions"));
    auto *bar = new QHBoxLayout(m_actionBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);
    struct Action
    {
        char32_t glyph;
        const LocalizedText *tooltip;
        void (TrainingMultiValueGraph::*run)();
    };
    for (const Action &a :
        {Action {glyph::scissors, &l10n::sgTrimSelection, &TrainingMultiValueGraph::trimSelection},
            Action {glyph::maximize2, &l10n::sgViewInDetail,
                &TrainingMultiValueGraph::viewSelectionInDetail},
            Action {glyph::x, &l10n::sgClearSelection, &TrainingMultiValueGraph::clearSelection}}) {
        // The member pointer is copied because the action array is a temporary that ends with the
        // loop, while the button's callback lives on and runs later.
        auto run = a.run;
        auto *button = new VelmoraIconButton(
            a.glyph, [this, run] { (this->*run)(); }, tx(*a.tooltip), 16, m_actionBar);
        // Known by its English name, whatever the language shown.
        button->setObjectName(QString::fromUtf16(a.tooltip->en));
        bar->addWidget(button);
    }
    m_actionBar->hide();

    if (m_settings)
        connect(m_settings, &GraphSettingsNotifier::changed, this, [this] { onSettingsChanged(); });
    if (m_selection)
        connect(m_selection, &SessionSelectionNotifier::changed, this,
            [this] { onSelectionChanged(); });
    if (m_config.detailsController) {
        // Athlete settings and the optimal zone affect the zone bands, so a change repaints bands
        // without rebuilding charts. Before the rows arrive there is nothing to repaint, and the
        // first build applies the bands itself.
        auto refreshBands = [this] {
            if (m_rows)
                applyBands();
        };
        connect(m_config.detailsController,
            &TrainingSessionDetailsController::athleteSettingsChanged, this, refreshBands);
        connect(m_config.detailsController, &TrainingSessionDetailsController::optimalZoneChanged,
            this, refreshBands);
    }

    clearControllers();
    // The first form is chosen from the width before any layout has run; resizeEvent chooses again
    // once the real size is known.
    rebuildToolbar();
    // Long sessions get their rows on a worker; short ones at once.
    size_t samples = 0;
    // Heart rate, speed and power samples of all laps are added up as a measure of the work that
    // prepareChartData will have.
    for (const Lap *lap : m_config.session->getLaps())
        samples += lap->hrSamples.size() + lap->speedSamples.size() + lap->powerSamples.size();
    if (samples > kBackgroundRowsThreshold) {
        // The worker's function captures the shared session pointer and not this widget, so the
        // session stays alive while rows are prepared. The widget is touched only in the second
        // callback, which receives the finished rows.
        runInBackground(
            m_rowsContext,
            [session = m_config.session] {
                return std::make_shared<const ChartRows>(prepareChartData(*session));
            },
            [this](std::shared_ptr<const ChartRows> rows) { onRowsReady(std::move(rows)); });
    } else {
        onRowsReady(std::make_shared<const ChartRows>(prepareChartData(*m_config.session)));
    }
}

TrainingMultiValueGraph::~TrainingMultiValueGraph()
{
    clearControllers();
}

std::unique_ptr<ToastTimer> TrainingMultiValueGraph::makeTimer() const
{
    // An injected factory takes precedence over the Qt timer, so the delays of this graph can be
    // driven from outside. The constructor stores the factory before it asks for the hide timer.
    if (m_timers)
        return m_timers();
    return std::make_unique<QtToastTimer>();
}

bool TrainingMultiValueGraph::isMobile() const
{
    return isShellMobileSize(this);
}

void TrainingMultiValueGraph::onRowsReady(std::shared_ptr<const ChartRows> rows)
{
    // The rows are stored before setUp is queued, because setUp reads them. Since this widget is
    // the context of the queued call, Qt drops the call if the widget is destroyed first.
    m_rows = std::move(rows);
    // The set-up runs after the first frame, once; the charts are built after it, so the
    // default selection does not build them twice.
    QMetaObject::invokeMethod(
        this, [this] { setUp(); }, Qt::QueuedConnection);
}

void TrainingMultiValueGraph::setUp()
{
    // The flag makes repeated calls harmless: a second queued call would otherwise put the default
    // selection back over the user's choice.
    if (m_setUpDone)
        return;
    // The notifier's announcements of the default selection do not build charts: they are built
    // once, below.
    if (m_rows && !m_rows->empty() && m_settings) {
        // The defaults depend on which variables the session really has samples for, so they are
        // worked out here and not in the constructor. An empty session skips this and keeps the
        // notifier as it was.
        const QStringList available = availableVariables(*m_config.session);
        const DefaultSelection defaults = defaultSelection(available);
        // The axis side is stored before the notifier is changed, so the single chart built below
        // already has speed on the right axis.
        if (defaults.speedOnRight)
            m_axisSides[QStringLiteral("speed")] = YAxisSide::right;
        m_settings->setAvailableMetrics(available);
        m_settings->setUnselectedMetrics(defaults.unselected);
    }
    // Raised after the notifier calls above. While it is false, onSettingsChanged refreshes the
    // toolbar and returns, so those calls cannot start a chart build; raising it earlier would
    // build the charts up to three times.
    m_setUpDone = true;
    rebuildChartArea(false);
    rebuildToolbar();
}

QStringList TrainingMultiValueGraph::selectedVariables() const
{
    // Without a notifier nothing counts as selected, so callers get an empty list and not a null
    // case to handle.
    return m_settings ? m_settings->selectedMetrics() : QStringList {};
}

// Axis sides live in this widget and not in the notifier, so no change signal follows and
// onSettingsChanged has to be called here. The key may also be power_zones, which applyBands looks
// up although it names no series.
void TrainingMultiValueGraph::setAxisSide(const QString &key, YAxisSide side)
{
    m_axisSides[key] = side;
    onSettingsChanged();
}

// Describes what cannot be altered on an existing chart: mode, mobile size, presence of rows, the
// selected variables in order and the axis sides. With speed and power selected and speed alone
// set to the right, the text ends in "speed,power|speedR". Anything new that needs a chart rebuild
// must be added here, or onSettingsChanged will only repaint bands.
QString TrainingMultiValueGraph::chartIdentity() const
{
    QString id = QStringLiteral("%1|%2|%3|")
                     .arg(m_settings && m_settings->multiGraphMode())
                     .arg(isMobile())
                     .arg(bool(m_rows));
    id += selectedVariables().join(u',');
    for (const auto &[key, side] : m_axisSides)
        id += u'|' + key + (side == YAxisSide::right ? u'R' : u'L');
    return id;
}

// Chooses the cheapest update that is enough. Switching zones or thresholds leaves the identity
// equal and repaints bands; a new variable, mode or axis side changes it and rebuilds the charts.
// The stats card follows in both cases because it also depends on the selected variables.
void TrainingMultiValueGraph::onSettingsChanged()
{
    rebuildToolbar();
    if (!m_rows || !m_setUpDone)
        return;
    const QString identity = chartIdentity();
    if (identity != m_identity) {
        const bool multi = m_settings && m_settings->multiGraphMode();
        // The fade is requested only when the mode flips. The comparison is evaluated before the
        // call, which matters because rebuildChartArea overwrites m_lastMulti at its start.
        rebuildChartArea(multi != m_lastMulti);
    } else {
        applyBands();
    }
    rebuildStatsCard();
}

// The theme is cached, so a palette change has to refresh it here; bands, cards and bars built
// afterwards take their colours from the new one.
void TrainingMultiValueGraph::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        m_theme = themeFor(this);
}

// Runs for every step of a window drag, so it does little: the toolbar returns early while its
// form is unchanged, and charts are rebuilt only when the mobile boundary is crossed. The action
// bar is outside the layout and has to be moved each time.
void TrainingMultiValueGraph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuildToolbar();
    if (m_rows && m_setUpDone && isMobile() != m_lastMobile)
        rebuildChartArea(false);
    placeActionBar();
}

// Collects the bands in a fixed order: trimmed parts, laps, then the selection. The helpers return
// temporaries, so their bands can be moved out and not copied.
std::vector<TimeBand> TrainingMultiValueGraph::timeBands() const
{
    const QColor primary = m_theme.scheme.primary;
    std::vector<TimeBand> bands
        = trimBands(*m_config.session, m_config.trimStart, m_config.trimEnd, primary);
    for (TimeBand &b : lapBands(*m_config.session, m_config.lapColors))
        bands.push_back(std::move(b));
    if (m_selection)
        for (TimeBand &b :
            selectionBands(m_selection->selectionStart(), m_selection->selectionEnd(), primary))
            bands.push_back(std::move(b));
    return bands;
}

// Gathers what the zone helpers need, with null pointers for absent athlete settings or an absent
// optimal zone. The result holds raw pointers to values it does not own, so it is meant for
// immediate use; applyBands asks for a new one each time.
ZoneInputs TrainingMultiValueGraph::zoneInputs() const
{
    ZoneInputs inputs;
    if (m_config.detailsController) {
        const auto &settings = m_config.detailsController->athleteSettings();
        inputs.settings = settings ? &*settings : nullptr;
        const auto &zone = m_config.detailsController->optimalZone();
        inputs.optimalZone = zone ? &*zone : nullptr;
    }
    if (m_settings) {
        inputs.showHRZones = m_settings->showHRZones();
        inputs.showPaceZones = m_settings->showPaceZones();
        inputs.showPowerZones = m_settings->showPowerZones();
        inputs.showOptimalHRZone = m_settings->showOptimalHRZone();
        inputs.showThresholdLines = m_settings->showThresholdLines();
    }
    return inputs;
}

// The range is stored even before charts exist, and the first build picks it up through
// applyBands. Later calls repaint the bands and trim lines and keep the charts, with their zoom,
// in place.
void TrainingMultiValueGraph::setTrimRange(
    std::optional<DateTime> start, std::optional<DateTime> end)
{
    m_config.trimStart = start;
    m_config.trimEnd = end;
    if (m_rows && m_setUpDone)
        applyBands();
}

// Pushes everything drawn over or behind the series to the existing charts: time bands, zones,
// thresholds, lap labels and trim lines. It replaces the previous bands as a whole, so it can be
// called after any change that leaves the series alone.
void TrainingMultiValueGraph::applyBands()
{
    const std::vector<TimeBand> bands = timeBands();
    const ZoneInputs inputs = zoneInputs();
    QPointer<GraphSettingsNotifier> settings = m_settings;
    auto thresholds = [settings](const QString &key) -> const std::vector<ThresholdLine> & {
        // The lookup returns a reference, so the case without a notifier needs an empty list that
        // outlives the call; a local one would leave the caller with a dangling reference.
        static const std::vector<ThresholdLine> none;
        return settings ? settings->getThresholdsForVariable(key) : none;
    };
    const bool multi = m_settings && m_settings->multiGraphMode();
    const QColor primary = m_theme.scheme.primary;
    for (const auto &chart : m_chartList) {
        if (!chart)
            continue;
        chart->setTimeBands(bands);
        if (multi) {
            // A stacked chart holds a single series, so the first key tells which variable's zones
            // and thresholds belong to it. A chart without series gets an empty key.
            const QString key
                = chart->setup().series.empty() ? QString() : chart->setup().series.front().key;
            chart->setValueBands(multiChartZoneBands(inputs, key, thresholds));
        } else {
            std::vector<ValueBand> left
                = singleChartZoneBands(inputs, selectedVariables(), thresholds);
            std::vector<ValueBand> right;
            // Power zones in watts, on the side the Zones menu chose for them.
            if (inputs.showPowerZones) {
                const auto it = m_axisSides.find(QStringLiteral("power_zones"));
                // The right side is used only if it was chosen and this chart really has a
                // secondary axis. If power_zones is set to the right but the chart has no such
                // axis, the bands go left and stay visible.
                auto &target = it != m_axisSides.end() && it->second == YAxisSide::right
                        && chart->secondaryAxis()
                    ? right
                    : left;
                for (ValueBand &b : powerZoneBands(inputs.settings))
                    target.push_back(std::move(b));
            }
            chart->setValueBands(std::move(left), std::move(right));
            chart->setLapLabels(lapLabels(*m_config.session, m_config.lapColors));
            chart->setTrimLines(trimLines(m_config.trimStart, m_config.trimEnd), primary);
        }
    }
}

// Parents the chart to the current m_charts host, so deleting that host deletes the chart. The
// chart takes a timer factory and not a timer, hence the fallback that makes Qt timers on demand.
SessionSampleChart *TrainingMultiValueGraph::makeChart(SampleChartSetup setup)
{
    TimerFactory timers
        = m_timers ? m_timers : TimerFactory([] { return std::make_unique<QtToastTimer>(); });
    auto *chart = new SessionSampleChart(std::move(setup), timers, m_charts);
    return chart;
}

// Registers the chart under its id and routes its signals here. Hover handling is connected for
// each chart; selection, zoom registration and zoom signals are added when withSelection is set,
// which rebuildChartArea does outside mobile size.
void TrainingMultiValueGraph::wireChart(SessionSampleChart *chart, bool withSelection)
{
    const QString id = chart->chartId();
    addTrackball(id, chart->trackball());
    addChartController(id, chart->seriesController());
    connect(chart, &SessionSampleChart::pointerEntered, this,
        [this](const QString &c) { handleChartTouchDown(c); });
    connect(chart, &SessionSampleChart::pointerExited, this,
        [this](const QString &c) { handleChartTouchUp(c); });
    connect(chart, &SessionSampleChart::trackballMoved, this,
        [this](const QString &c, const DateTime &t, double v) {
            handleTrackballPositionChanging(c, t, v);
        });
    if (withSelection) {
        addZoomPanBehavior(id, chart);
        connect(chart, &SessionSampleChart::selectionStarted, this,
            [this](const DateTime &t) { onSelectionStart(t); });
        connect(chart, &SessionSampleChart::selectionUpdated, this,
            [this](const DateTime &t) { onSelectionUpdate(t); });
        connect(chart, &SessionSampleChart::selectionEnded, this, [this] { onSelectionEnd(); });
        connect(chart, &SessionSampleChart::zoomChanged, this, [this] { rebuildToolbar(); });
    }
}

void TrainingMultiValueGraph::rebuildChartArea(bool crossFade)
{
    const bool multi = m_settings && m_settings->multiGraphMode();
    const bool mobile = isMobile();
    // The state the charts are built for is recorded before any early return, so that the next
    // settings change or resize compares against this build.
    m_lastMulti = multi;
    m_lastMobile = mobile;
    m_identity = chartIdentity();
    // The old charts go with their registrations.
    for (const auto &chart : m_chartList)
        if (chart) {
            // Entries are removed by id and not with clearControllers, because the mini chart of
            // the selection card registers in the same lists and survives this rebuild.
            const QString id = chart->chartId();
            std::erase_if(m_trackballs, [&](const auto &e) { return e.first == id; });
            std::erase_if(m_controllers, [&](const auto &e) { return e.first == id; });
            std::erase_if(m_touched, [&](const auto &e) { return e.first == id; });
            m_zoomPans.erase(id);
        }
    m_chartList.clear();
    // The host owns the chart widgets, so this one delete removes them all. A new host is created
    // in its place even when no rows are there to draw.
    delete m_charts;
    m_charts = new QWidget(m_chartArea);
    m_charts->setObjectName(QStringLiteral("graph_charts"));
    auto *column = new QVBoxLayout(m_charts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_chartArea->layout()->addWidget(m_charts);

    const QStringList selected = selectedVariables();
    // The fixed height is set again on each build because it grows or shrinks with the mode and
    // the number of selected variables.
    if (!m_config.fillHeight)
        m_chartArea->setFixedHeight(mainGraphHeight(multi, int(selected.size())));
    if (!m_rows) {
        m_message->setText(tx(l10n::sgLoading));
        m_message->show();
        m_modeName = QStringLiteral("loading");
        return;
    }
    // Checked before the first row is read below. The empty state still announces a rebuild, so
    // listeners learn that the old charts are gone.
    if (m_rows->empty()) {
        m_message->setText(tx(l10n::sgNoSampleData));
        m_message->show();
        m_charts->hide();
        m_modeName = QStringLiteral("empty");
        Q_EMIT chartsRebuilt();
        return;
    }
    m_message->hide();
    const DateTime start = m_rows->front().timestamp;
    const bool selection = !mobile;
    const std::vector<QColor> lapColors = m_config.lapColors;
    // A variable without an entry in m_axisSides belongs to the left axis.
    auto sideOf = [this](const QString &key) {
        const auto it = m_axisSides.find(key);
        return it == m_axisSides.end() ? YAxisSide::left : it->second;
    };

    if (!multi) {
        SampleChartSetup setup;
        setup.chartId = m_config.graphId;
        setup.rows = m_rows;
        setup.startTime = start;
        setup.mobile = mobile;
        setup.zoomPan = !mobile;
        setup.selection = selection;
        setup.exitDelayMs = kExitDelayMs;
        setup.legend = true;
        // Looks at every stored side, not just those of the selected variables. Choosing the right
        // side for power_zones therefore asks for a secondary axis even when no selected series
        // uses it, which gives applyBands a right side to draw on.
        setup.secondaryAxis = std::any_of(m_axisSides.begin(), m_axisSides.end(),
            [](const auto &e) { return e.second == YAxisSide::right; });
        for (const QString &key : selected) {
            SampleSeriesLine s;
            s.key = key;
            s.color
                = key == u"distance" ? QColor::fromRgba(0xFF2196F3) : getTrainingVariableColor(key);
            // Pace is drawn slightly transparent among the overlaid series; the other variables
            // are opaque.
            s.opacity = key == u"pace" ? 0.8 : 1.0;
            s.markers = key != u"distance" && key != u"altitude";
            s.rightAxis = sideOf(key) == YAxisSide::right && setup.secondaryAxis;
            setup.series.push_back(s);
        }
        // The callback captures copies of the variables, start time and lap colours, so it does
        // not depend on this widget or on later changes to the selection.
        setup.tooltip = [selected, start, lapColors](const ChartRow &row) {
            return singleChartTooltip(row, selected, start, lapColors);
        };
        auto *chart = makeChart(std::move(setup));
        column->addWidget(chart);
        m_chartList.emplace_back(chart);
        wireChart(chart, !mobile);
        m_modeName = mobile ? QStringLiteral("single_compact") : QStringLiteral("single");
    } else {
        // With fillHeight the real height of the area is used; otherwise the same computed height
        // that was set above. It only decides how the axes are labelled.
        const int height = m_config.fillHeight ? m_chartArea->height()
                                               : mainGraphHeight(true, int(selected.size()));
        // With 960 px, three charts get 320 px each and all show time labels; four get 240 px and
        // only the bottom one does. The empty check comes first because it keeps the division from
        // running with zero.
        const bool everyLabel
            = selected.isEmpty() || height / int(selected.size()) >= kLabelledStackedChartPx;
        for (qsizetype i = 0; i < selected.size(); ++i) {
            const QString key = selected[i];
            SampleChartSetup setup;
            // The variable is part of the id, which keeps the stacked charts apart in the
            // trackball, controller, touch and zoom registrations.
            setup.chartId = QStringLiteral("multi_graph_") + key;
            setup.rows = m_rows;
            setup.startTime = start;
            setup.mobile = mobile;
            setup.zoomPan = !mobile;
            setup.selection = selection;
            setup.timeAxisVisible = everyLabel || i == selected.size() - 1;
            setup.compactValueAxes = !everyLabel;
            SampleSeriesLine s;
            s.key = key;
            s.color = getTrainingVariableColor(key);
            setup.series.push_back(s);
            // Pace is the one stacked variable with a fixed axis range, from 0 to a maximum
            // derived from the athlete settings or from null when there are none. The axis is
            // inverted, so lower pace values, meaning faster, are at the top.
            if (key == u"pace") {
                const auto &settings = m_config.detailsController
                    ? m_config.detailsController->athleteSettings()
                    : std::optional<AthleteSettings> {};
                setup.primaryRange
                    = std::make_pair(0.0, paceAxisMaximum(settings ? &*settings : nullptr));
                setup.primaryInverted = true;
                setup.paceLabels = true;
            }
            setup.tooltip = [key, start, lapColors](const ChartRow &row) {
                return multiChartTooltip(row, key, start, lapColors);
            };
            auto *chart = makeChart(std::move(setup));
            // Equal stretch factors divide the height evenly among the stacked charts.
            column->addWidget(chart, 1);
            m_chartList.emplace_back(chart);
            wireChart(chart, !mobile);
        }
        m_modeName = mobile ? QStringLiteral("multiple_compact") : QStringLiteral("multiple");
    }
    // New charts start without bands, so this must follow their creation; it also brings back a
    // selection band that existed before the rebuild.
    applyBands();
    // Only the new charts fade in, as the old ones were deleted above. The opacity starts at 0
    // before the animation runs, so the charts do not flash at full strength first.
    if (crossFade) {
        auto *effect = new QGraphicsOpacityEffect(m_charts);
        effect->setOpacity(0);
        m_charts->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity", m_charts);
        fade->setObjectName(QStringLiteral("mode_cross_fade"));
        fade->setDuration(kCrossFadeMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        QPointer<QWidget> charts = m_charts;
        // Removing the effect when the fade ends also deletes it, and the charts paint directly
        // again. The host is guarded in case it goes first.
        connect(fade, &QPropertyAnimation::finished, m_charts, [charts] {
            if (charts)
                charts->setGraphicsEffect(nullptr);
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    updateActionBar();
    Q_EMIT chartsRebuilt();
}

// The animation deletes itself when it stops, so finding it by name under the current host means a
// fade is still running.
bool TrainingMultiValueGraph::isCrossFading() const
{
    return m_charts
        && m_charts->findChild<QPropertyAnimation *>(QStringLiteral("mode_cross_fade")) != nullptr;
}

// Returns the main charts that still exist, from top to bottom. The selection card's mini chart is
// not among them.
std::vector<SessionSampleChart *> TrainingMultiValueGraph::charts() const
{
    std::vector<SessionSampleChart *> out;
    for (const auto &c : m_chartList)
        if (c)
            out.push_back(c);
    return out;
}

SessionSampleChart *TrainingMultiValueGraph::miniChart() const
{
    return m_mini;
}

QWidget *TrainingMultiValueGraph::actionBar() const
{
    return m_actionBar;
}

QWidget *TrainingMultiValueGraph::statsCard() const
{
    return m_card;
}

// Registration and synchronisation.

void TrainingMultiValueGraph::addTrackball(
    const QString &chartId, std::shared_ptr<ChartTrackball> trackball)
{
    // Registering an id again replaces its trackball and moves it to the end, which is also how a
    // rebuilt mini chart takes over from the old one.
    putLast(m_trackballs, chartId, std::move(trackball));
    ensureTouched(m_touched, chartId);
}

void TrainingMultiValueGraph::addChartController(
    const QString &chartId, std::shared_ptr<ChartSeriesController> controller)
{
    putLast(m_controllers, chartId, std::move(controller));
    ensureTouched(m_touched, chartId);
}

void TrainingMultiValueGraph::addZoomPanBehavior(const QString &chartId, SessionSampleChart *chart)
{
    // Charts listed here follow zoomIn, zoomOut and resetZoom. The mini chart is not registered,
    // so it keeps showing the whole selection.
    m_zoomPans[chartId] = chart;
}

void TrainingMultiValueGraph::clearControllers()
{
    m_trackballs.clear();
    m_controllers.clear();
    m_touched.clear();
    m_zoomPans.clear();
}

std::vector<QString> TrainingMultiValueGraph::trackballIds() const
{
    std::vector<QString> ids;
    for (const auto &e : m_trackballs)
        ids.push_back(e.first);
    return ids;
}

// Marks this chart as touched and clears the mark on the others, so at most one chart leads the
// hover. The other trackballs are hidden at once and appear again when the first position is
// reported.
void TrainingMultiValueGraph::handleChartTouchDown(const QString &chartId)
{
    for (auto &[id, touched] : m_touched)
        touched = id == chartId;
    for (const auto &[id, trackball] : m_trackballs)
        if (id != chartId && trackball)
            trackball->hide();
}

// The mark is cleared at once but the trackballs are hidden after a delay. If the pointer enters a
// neighbouring chart within that time, the timer finds a touched chart and leaves the trackballs
// alone, so they do not flicker between charts.
void TrainingMultiValueGraph::handleChartTouchUp(const QString &chartId)
{
    for (auto &[id, touched] : m_touched)
        if (id == chartId)
            touched = false;
    QPointer<TrainingMultiValueGraph> self(this);
    m_hideTimer->start(kHideTrackballsMs, [self] {
        if (!self)
            return;
        if (std::any_of(self->m_touched.begin(), self->m_touched.end(),
                [](const auto &e) { return e.second; }))
            return;
        for (const auto &[id, trackball] : self->m_trackballs)
            if (trackball)
                trackball->hide();
    });
}

void TrainingMultiValueGraph::handleTrackballPositionChanging(
    const QString &chartId, const DateTime &time, double value)
{
    // Only the touched chart may lead. A trackball moved as a follower belongs to an untouched
    // chart, so anything it reports ends here and cannot echo back to the others.
    const auto it = std::find_if(
        m_touched.begin(), m_touched.end(), [&](const auto &e) { return e.first == chartId; });
    if (it == m_touched.end() || !it->second)
        return;
    // Copies: what the hover moves (the map's marker, the other charts) may rebuild this graph's
    // charts and the trackball that reported the time.
    const DateTime hovered = time;
    const QString touched = chartId;
    // The callback is copied out of the config before it runs, so it stays valid even if its own
    // effects change this widget's state.
    if (const auto onTimeHovered = m_config.onTimeHovered)
        onTimeHovered(hovered);
    // The others follow once the touched chart has finished its own update.
    QPointer<TrainingMultiValueGraph> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, chartId = touched, time = hovered, value] {
            if (!self)
                return;
            // Looks the trackballs up when the queued call runs and not when the hover was
            // reported, so charts rebuilt in between are found under their current registrations.
            for (const auto &[id, trackball] : self->m_trackballs) {
                if (id == chartId || !trackball)
                    continue;
                const auto controller = std::find_if(self->m_controllers.begin(),
                    self->m_controllers.end(), [&](const auto &e) { return e.first == id; });
                if (controller == self->m_controllers.end() || !controller->second)
                    continue;
                try {
                    // The time and the leading chart's value are converted with the follower's own
                    // scales, so the pixel differs from chart to chart. A missing, non-finite or
                    // negative position is skipped, and that trackball stays where it was.
                    const auto pixel = controller->second->pointToPixel(time, value);
                    if (!pixel || !std::isfinite(pixel->x()) || !std::isfinite(pixel->y())
                        || pixel->x() < 0 || pixel->y() < 0)
                        continue;
                    trackball->showAtPixel(*pixel);
                } catch (...) {
                    // One chart failing to follow leaves the others moving.
                }
            }
        },
        Qt::QueuedConnection);
}

// Selection.

void TrainingMultiValueGraph::onSelectionStart(const std::optional<DateTime> &time)
{
    if (!time || !m_selection)
        return;
    // Set before the notifier is told, because a change it announces reaches rebuildStatsCard,
    // which reads this flag to hold back the mini chart during the drag.
    m_isSelecting = true;
    for (const auto &chart : m_chartList)
        if (chart)
            chart->setSelecting(true);
    m_selection->startSelection(*time);
}

void TrainingMultiValueGraph::onSelectionUpdate(const std::optional<DateTime> &time)
{
    if (!time || !m_selection)
        return;
    m_selection->updateSelection(*time);
}

void TrainingMultiValueGraph::onSelectionEnd()
{
    // Cleared before endSelection, so that a card rebuild triggered by it sees the drag as
    // finished and builds the mini chart for the final range. It is cleared even without a
    // selection notifier.
    m_isSelecting = false;
    for (const auto &chart : m_chartList)
        if (chart)
            chart->setSelecting(false);
    if (m_selection)
        m_selection->endSelection();
}

void TrainingMultiValueGraph::onSelectionChanged()
{
    // A drag moves the band item and refreshes the card; rows and series stay.
    const QColor primary = m_theme.scheme.primary;
    // Stays empty when nothing is selected, and passing the empty value on is what removes the
    // band from the charts.
    std::optional<TimeBand> band;
    if (m_selection) {
        auto bands
            = selectionBands(m_selection->selectionStart(), m_selection->selectionEnd(), primary);
        if (!bands.empty())
            band = bands.front();
    }
    for (const auto &chart : m_chartList)
        if (chart)
            chart->setSelectionBand(band);
    updateActionBar();
    rebuildStatsCard();
}

void TrainingMultiValueGraph::trimSelection()
{
    if (!m_selection || !m_selection->hasSelection())
        return;
    // Both ends are copied before the callback runs, since the callback may change the selection.
    // hasSelection was checked above, so both ends can be dereferenced.
    const DateTime start = *m_selection->selectionStart();
    const DateTime end = *m_selection->selectionEnd();
    if (m_config.onTrim)
        m_config.onTrim(*m_config.session, start, end);
    // Clearing comes last and happens whether or not a trim handler is set, which also hides the
    // action bar and the card.
    m_selection->clearSelection();
}

void TrainingMultiValueGraph::viewSelectionInDetail()
{
    if (!m_selection || !m_selection->hasSelection())
        return;
    // The selection is cleared after this in either case, whether or not a view could be opened.
    // The button on the selection card calls the same method but keeps the selection.
    openSelectedAreaInDetailView(*m_selection->selectionStart(), *m_selection->selectionEnd());
    m_selection->clearSelection();
}

void TrainingMultiValueGraph::clearSelection()
{
    if (m_selection)
        m_selection->clearSelection();
}

QString TrainingMultiValueGraph::selectionTitle() const
{
    if (!m_selection || !m_selection->hasSelection())
        return QString();
    return tx(l10n::sgSnapshot)
        .arg(clockText(*m_selection->selectionStart()), clockText(*m_selection->selectionEnd()));
}

void TrainingMultiValueGraph::openSelectedAreaInDetailView(
    const DateTime &start, const DateTime &end)
{
    if (!m_rows || !m_registry)
        return;
    // The two indices form a half-open range: 3 and 7 mean rows 3 to 6. An empty range opens
    // nothing.
    const auto [first, last] = rowsStrictlyInside(*m_rows, start, end);
    if (first >= last)
        return;
    const auto manager = m_registry->tryFind<VelmoraWindowManagerController>();
    if (!manager)
        return;
    // The selected rows are copied into their own shared block, so the detail view does not depend
    // on this graph or on its rows.
    auto rows = std::make_shared<const ChartRows>(
        m_rows->begin() + qsizetype(first), m_rows->begin() + qsizetype(last));
    const QString title = tx(l10n::sgSnapshot).arg(clockText(start), clockText(end));
    std::optional<AthleteSettings> settings;
    if (m_config.detailsController)
        settings = m_config.detailsController->athleteSettings();
    // Created without a parent and after all early returns, so the widget exists only when there
    // is a window manager to hand it to.
    auto *content
        = new SamplesGraphWrapper(rows, settings, title, start, end, m_axisSides, m_registry);
    const QString windowTitle
        = tx(l10n::sgSnapshotWindow)
              .arg(m_config.session->startTime.toLocal().toQDateTime().toString(
                       QStringLiteral("HH:mm")),
                  sportDisplayName(m_config.session->type));
    manager->openInDetailView(content, windowTitle);
}

Statistics TrainingMultiValueGraph::currentStatistics() const
{
    // An empty result also tells rebuildStatsCard to show the zero-height placeholder.
    if (!m_rows || !m_selection || !m_selection->hasSelection())
        return {};
    const DateTime start = *m_selection->selectionStart();
    const DateTime end = *m_selection->selectionEnd();
    const auto [first, last] = rowsStrictlyInside(*m_rows, start, end);
    // A view into m_rows without a copy. It is used up before the method returns, so it does not
    // outlive the rows.
    const std::span<const ChartRow> rows(m_rows->data() + first, last - first);
    // Dragging leftwards leaves the start after the end. From 10:05 back to 10:02, lo is 10:02 and
    // hi is 10:05, so the duration is 3 minutes and not minus 3.
    const DateTime lo = start.isBefore(end) ? start : end;
    const DateTime hi = start.isBefore(end) ? end : start;
    return sampleStatistics(rows, selectedVariables(), hi.difference(lo));
}

void TrainingMultiValueGraph::updateActionBar()
{
    // The bar is left out on mobile size, where the charts are also built without selection.
    const bool show
        = m_selection && m_selection->hasSelection() && !isMobile() && m_rows && !m_rows->empty();
    m_actionBar->setVisible(show);
    if (show) {
        placeActionBar();
        // The bar was created once in the constructor, while the charts host is made anew on each
        // rebuild and so stacks above it. Without raising, the charts would cover the bar.
        m_actionBar->raise();
    }
}

void TrainingMultiValueGraph::placeActionBar()
{
    if (!m_actionBar)
        return;
    const AppTheme &theme = m_theme;
    m_actionBar->setStyleSheet(QStringLiteral(
        "#selection_actions { background: %1; border-radius: 8px; border: 1px solid %2; }")
                                   .arg(theme.scheme.surface.name(QColor::HexArgb),
                                       withAlpha(theme.outlineColor, 0.3).name(QColor::HexArgb)));
    // The size must be settled before the move, because the position is computed from the bar's
    // width. In an 800 px area a 120 px bar goes to x = 672, 8 px from the right and top edges.
    m_actionBar->adjustSize();
    m_actionBar->move(m_chartArea->width() - m_actionBar->width() - 8, 8);
}

// Rebuilds the selection card from scratch on each change, apart from the mini chart, which is
// carried over when it still fits. Without a selection the card is deleted and its host hidden, so
// it takes no space.
void TrainingMultiValueGraph::rebuildStatsCard()
{
    const bool hasSelection = m_selection && m_selection->hasSelection();
    // Names what the mini chart shows: both ends in milliseconds and the selected variables. A
    // different key means the existing mini chart is out of date.
    const QString key = hasSelection
        ? QStringLiteral("%1_%2_%3")
              .arg(m_selection->selectionStart()->millisecondsSinceEpoch())
              .arg(m_selection->selectionEnd()->millisecondsSinceEpoch())
              .arg(selectedVariables().join(u','))
        : QString();
    if (!hasSelection) {
        delete m_card;
        m_miniKey.clear();
        m_cardHost->hide();
        return;
    }
    m_cardHost->show();
    static_cast<QVBoxLayout *>(m_cardHost->layout())
        ->setContentsMargins(0, isMobile() ? 8 : 16, 0, isMobile() ? 4 : 8);
    const Statistics stats = currentStatistics();
    const AppTheme &theme = m_theme;
    // While a drag runs, the mini chart waits for the release; the figures follow every move.
    const bool rebuildMini = !m_isSelecting && key != m_miniKey;
    QPointer<SessionSampleChart> keepMini = rebuildMini ? nullptr : m_mini.data();
    // The mini chart is a child of the card, so it has to be detached before the card is deleted
    // or it would be destroyed too. From here on each path must either put it into the new card or
    // delete it.
    if (keepMini)
        keepMini->setParent(nullptr);
    delete m_card;
    // A selection without statistics gets an empty box of height 0. The detached mini chart is
    // released and the key cleared, so the next range with data builds a new one.
    if (stats.empty()) {
        if (keepMini)
            keepMini->deleteLater();
        m_mini = nullptr;
        m_miniKey.clear();
        m_card = new QWidget(m_cardHost); // the empty box
        m_card->setObjectName(QStringLiteral("selection_card_empty"));
        m_card->setFixedHeight(0);
        m_cardHost->layout()->addWidget(m_card);
        return;
    }
    auto *card = new QFrame(m_cardHost);
    m_card = card;
    card->setObjectName(QStringLiteral("selection_card"));
    card->setStyleSheet(QStringLiteral(
        "#selection_card { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(theme.cardColor.name(QColor::HexArgb),
                                withAlpha(theme.outlineColor, 0.3).name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *title = new QLabel(selectionTitle(), card);
    title->setObjectName(QStringLiteral("selection_title"));
    title->setStyleSheet(labelStyle(theme.scheme.onSurface, 15, 700));
    header->addWidget(title);
    // The selection is checked again when the button is pressed, because it may have changed since
    // the card was built.
    auto *open = new VelmoraIconButton(
        glyph::maximize2,
        [this] {
            if (m_selection && m_selection->hasSelection())
                openSelectedAreaInDetailView(
                    *m_selection->selectionStart(), *m_selection->selectionEnd());
        },
        tx(l10n::sgOpenInDetailView), 16, card);
    open->setBorderless(false);
    open->setObjectName(QStringLiteral("Open in Detail View"));
    header->addWidget(open);
    auto *close = new VelmoraIconButton(
        glyph::x, [this] { clearSelection(); }, QString(), 16, card);
    close->setBorderless(false);
    close->setObjectName(QStringLiteral("selection_card_close"));
    header->addWidget(close);
    header->addStretch();
    column->addLayout(header);
    column->addSpacing(12);

    const QStringList selected = selectedVariables();
    // The placeholder has the height of the mini chart, so the card does not change its size when
    // the last variable is switched off.
    if (selected.isEmpty()) {
        auto *none = new QLabel(tx(l10n::sgNoVariablesSelected), card);
        none->setObjectName(QStringLiteral("mini_graph_empty"));
        none->setAlignment(Qt::AlignCenter);
        none->setFixedHeight(kMiniChartHeightPx);
        none->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 4px; color: %2; font-size: %3px;")
                .arg(theme.scheme.surface.name(QColor::HexArgb),
                    theme.scheme.onSurface.name(QColor::HexArgb))
                .arg(kSmallPx));
        column->addWidget(none);
        if (keepMini)
            keepMini->deleteLater();
        m_mini = nullptr;
    } else if (keepMini) {
        keepMini->setParent(card);
        column->addWidget(keepMini);
        keepMini->show();
    } else {
        // Reached when the key changed outside a drag, and also during a drag when there is no
        // mini chart to keep. In the second case the chart shows the first range of the drag until
        // the release brings a new key and a rebuild.
        const auto [first, last] = rowsStrictlyInside(
            *m_rows, *m_selection->selectionStart(), *m_selection->selectionEnd());
        auto rows = std::make_shared<const ChartRows>(
            m_rows->begin() + qsizetype(first), m_rows->begin() + qsizetype(last));
        SampleChartSetup setup;
        // The suffix keeps this id apart from the main chart, which is registered under the plain
        // graph id.
        setup.chartId = m_config.graphId + QStringLiteral("_mini");
        setup.rows = rows;
        setup.startTime = rows->empty() ? DateTime() : rows->front().timestamp;
        setup.timeAxisVisible = false;
        setup.gridLines = false;
        setup.marginPx = 0;
        setup.plotBorderWidth = 0;
        setup.compactValueAxes = true;
        setup.exitDelayMs = kExitDelayMs;
        // Unlike the main chart, this considers the selected variables only, so a side stored for
        // an unselected variable or for power_zones does not open a right axis here.
        setup.secondaryAxis
            = std::any_of(selected.begin(), selected.end(), [this](const QString &k) {
                  const auto it = m_axisSides.find(k);
                  return it != m_axisSides.end() && it->second == YAxisSide::right;
              });
        for (const QString &k : selected) {
            SampleSeriesLine s;
            s.key = k;
            s.color = getTrainingVariableColor(k);
            const auto it = m_axisSides.find(k);
            s.rightAxis
                = setup.secondaryAxis && it != m_axisSides.end() && it->second == YAxisSide::right;
            setup.series.push_back(s);
        }
        setup.tooltip = [selected](const ChartRow &row) { return miniChartTooltip(row, selected); };
        TimerFactory timers
            = m_timers ? m_timers : TimerFactory([] { return std::make_unique<QtToastTimer>(); });
        auto *mini = new SessionSampleChart(std::move(setup), timers, card);
        mini->setObjectName(QStringLiteral("mini_graph_widget_%1_%2")
                                .arg(m_selection->selectionStart()->millisecondsSinceEpoch())
                                .arg(m_selection->selectionEnd()->millisecondsSinceEpoch()));
        mini->setFixedHeight(kMiniChartHeightPx);
        // With no rows inside the range the new chart is dropped before it is registered or wired,
        // and m_mini becomes null; the figures below are still shown.
        if (rows->empty()) {
            delete mini;
            mini = nullptr;
        } else {
            column->addWidget(mini);
            // Joining the same registrations links the mini chart to the main charts: hovering
            // either one moves the trackball of the other.
            addTrackball(mini->chartId(), mini->trackball());
            addChartController(mini->chartId(), mini->seriesController());
            connect(mini, &SessionSampleChart::pointerEntered, this,
                [this](const QString &c) { handleChartTouchDown(c); });
            connect(mini, &SessionSampleChart::pointerExited, this,
                [this](const QString &c) { handleChartTouchUp(c); });
            connect(mini, &SessionSampleChart::trackballMoved, this,
                [this](const QString &c, const DateTime &t, double v) {
                    handleTrackballPositionChanging(c, t, v);
                });
        }
        m_mini = mini;
        m_miniKey = key;
    }
    column->addSpacing(16);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(16);
    // Each figure is given about 110 px after the card's 24 px of side padding. A width of 1000
    // gives 976 / 110 = 8 per row; widths under 300 count as 300 and give 2.
    const int perRow = std::max(1, (std::max(width(), 300) - 24) / 110);
    // Fills the grid row by row: with 8 per row, index 9 lands in row 1, column 1, both counted
    // from zero.
    for (size_t i = 0; i < stats.size(); ++i)
        grid->addWidget(statItem(stats[i], theme, card), int(i) / perRow, int(i) % perRow);
    column->addLayout(grid);
    card->setMaximumHeight(kCardMaxHeightPx);
    m_cardHost->layout()->addWidget(card);
}

// Zoom.

bool TrainingMultiValueGraph::isZoomed() const
{
    // Either source counts: the level set by the zoom commands, or a registered chart that reports
    // itself as zoomed while that level is still at the minimum.
    if (m_zoomLevel > kMinZoomLevel)
        return true;
    for (const auto &[id, chart] : m_zoomPans)
        if (chart && chart->isZoomed())
            return true;
    return false;
}

void TrainingMultiValueGraph::zoomIn()
{
    // One step is a factor of 1.5, the inverse of zoomOut, so 2 goes to 3 and back to 2 as long as
    // no limit is hit. The clamped level is stored, so presses at the limit do not pile up.
    m_zoomLevel = clampZoomLevel(m_zoomLevel * 1.5);
    for (const auto &[id, chart] : m_zoomPans)
        if (chart)
            chart->applyZoomLevel(m_zoomLevel);
    rebuildToolbar();
}

void TrainingMultiValueGraph::zoomOut()
{
    m_zoomLevel = clampZoomLevel(m_zoomLevel / 1.5);
    for (const auto &[id, chart] : m_zoomPans)
        if (chart)
            chart->applyZoomLevel(m_zoomLevel);
    rebuildToolbar();
}

void TrainingMultiValueGraph::resetZoom()
{
    // The shared level goes back to the minimum and each chart resets itself, which also undoes a
    // zoom made on the chart without the commands.
    m_zoomLevel = kMinZoomLevel;
    for (const auto &[id, chart] : m_zoomPans)
        if (chart)
            chart->resetZoom();
    rebuildToolbar();
}

// Toolbar and dialogs.

void TrainingMultiValueGraph::rebuildToolbar()
{
    if (!m_settings)
        return;
    // Form 2 is the mobile control button, 0 the single button holding all menus, 1 the full menu
    // bar. A width of 700 outside mobile size gives 0, and 760 gives 1.
    const int form = isMobile() ? 2 : (width() < kMenubarMinWidthPx ? 0 : 1);
    // The menus are built when pressed, so only a change of form rebuilds the toolbar.
    if (form == m_toolbarForm)
        return;
    m_toolbarForm = form;
    QLayout *layout = m_toolbarHost->layout();
    // Both the widget and its layout item have to be deleted, as takeAt gives up ownership of the
    // item. The trailing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *row = static_cast<QHBoxLayout *>(layout);
    if (form == 2) {
        auto *gear = buildMobileControlButton([this] { openVariableSheet(); }, m_toolbarHost);
        row->addWidget(gear);
    } else if (form == 0) {
        auto *more
            = new VelmoraOutlinedIconButton(glyph::ellipsis, tx(l10n::sgMore), {}, m_toolbarHost);
        more->setObjectName(QStringLiteral("graph_more"));
        more->setTooltipText(tx(l10n::graphOptionsTooltip));
        QPointer<VelmoraOutlinedIconButton> anchor(more);
        // The menus are built at the moment of the press, so they show the current settings. The
        // guarded button covers the case where a change of form has deleted it.
        more->setOnPressed([this, anchor] {
            if (!anchor || !m_settings)
                return;
            const QPoint topLeft = anchor->mapTo(window(), QPoint(0, 4));
            showComponentKitMenu(anchor, buildMultiValueGraphMenus(*this, *m_settings),
                QRect(topLeft, anchor->size()), [](VoidResult) {});
        });
        row->addWidget(more);
    } else {
        // This first build serves for the number of menus and their labels; the entries shown are
        // built again on each press.
        const auto menus = buildMultiValueGraphMenus(*this, *m_settings);
        for (size_t i = 0; i < menus.size(); ++i) {
            auto *button = new VelmoraTextButton(menus[i].label, {}, m_toolbarHost);
            // Named in English whatever the language, so the menus are found the same way.
            static const char *const kMenuNames[]
                = {"Variables", "Zones", "Thresholds", "Options", "View"};
            // The fixed names are matched by position, so they must stay in the order in which
            // buildMultiValueGraphMenus returns its menus. A menu beyond the fifth falls back to
            // its displayed label.
            button->setObjectName(QStringLiteral("graph_menu_")
                + (i < std::size(kMenuNames) ? QLatin1String(kMenuNames[i]) : menus[i].label));
            QPointer<VelmoraTextButton> anchor(button);
            // The index is captured and applied to a newly built list, so the number and order of
            // the menus must not depend on settings that change between builds.
            button->setOnPressed([this, anchor, i] {
                if (!anchor || !m_settings)
                    return;
                const auto items = buildMultiValueGraphMenus(*this, *m_settings);
                // Opens at the lower left corner of the button; the 1 by 1 rectangle serves as a
                // point and not as an area to cover.
                const QPoint below = anchor->mapTo(window(), QPoint(0, anchor->height()));
                showComponentKitMenu(
                    anchor, items[i].subItems, QRect(below, QSize(1, 1)), [](VoidResult) {});
            });
            row->addWidget(button);
        }
    }
    row->addStretch();
}

// The result arrives after this method has returned, so the graph and its notifier are both
// checked again. A cancelled dialog delivers no line, and nothing is added.
void TrainingMultiValueGraph::showAddThresholdDialog()
{
    if (!m_settings)
        return;
    QPointer<TrainingMultiValueGraph> self(this);
    showAddThresholdLineDialog(
        m_settings->availableMetrics(), this, [self](std::optional<ThresholdLine> line) {
            if (self && line && self->m_settings)
                self->m_settings->addThresholdLine(*line);
        });
}

// The panel works on the notifier directly, so changes made there come back through its change
// signal and need no callback here.
void TrainingMultiValueGraph::showThresholdsPanel()
{
    if (m_settings)
        showThresholdLinesPanel(m_settings->availableMetrics(), this, m_settings);
}

void TrainingMultiValueGraph::confirmClearAllThresholds()
{
    QPointer<TrainingMultiValueGraph> self(this);
    VelmoraDialog::alert<bool>(this, tx(l10n::sgClearAllThresholds),
        tx(l10n::sgDeleteAllThresholdsUndo),
        {{tx(l10n::thrCancel), false, VelmoraDialogActionStyle::cancel},
            {tx(l10n::thrClearAll), true, VelmoraDialogActionStyle::destructive}},
        [self](std::optional<bool> ok) {
            // Only an explicit confirmation clears the lines; a dialog closed without an answer
            // has no value and counts as a no.
            if (self && self->m_settings && ok.value_or(false))
                self->m_settings->clearThresholdLines();
        });
}

void TrainingMultiValueGraph::openVariableSheet()
{
    if (!m_settings)
        return;
    QPointer<TrainingMultiValueGraph> self(this);
    // Both callbacks lead to the same update. Running it repeatedly costs little, since an
    // unchanged identity leaves the charts in place.
    openVariableSelectionSheet(
        this, m_settings,
        [self] {
            if (self)
                self->onSettingsChanged();
        },
        [self] {
            if (self)
                self->onSettingsChanged();
        });
}

} // namespace velmora

#include "moc_training_multi_value_graph.cpp"
