/*
 * Builds one graph frame with the controls that edit it, as a toolbar over the chart in wide
 * shells and as stacked settings sections in narrow ones. Controls do not alter the stored inputs:
 * they send complete new values out through the callbacks, and the frame draws whatever setInputs
 * last brought in. What must outlive a rebuild, such as the expanded flag, the correlation working
 * copy and the filters being edited, sits in the controller shared by both layouts. The wide frame
 * decides on the layout and owns the narrow one, which builds its own contents. A rebuild discards
 * the widgets but rescues the metric list first, so an open row is not lost.
 */
#include "kit/graph_editors/multidata/data_graph_with_control_buttons.h"
#include "kit/graph_editors/x_axis_type_text.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/metrics_texts.h"
#include "core/foundation/l10n/texts/navigation_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "core/foundation/utils/query_row_stats.h"
#include "kit/filter_editors/filter_input.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/filter_editors/velmora_filter_chip.h"
#include "kit/graph_editors/metric_list/graph_limit_editor.h"
#include "kit/graphs/multi_type_graph_widget.h"
#include "kit/query_pickers/datetime/widget_time_range_picker.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/shell_kit/window/velmora_navigator.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "kit/ui_kit/utils/width_classes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Polar coordinates leave a single entry, the category axis, while other coordinate types offer
// the full set.
std::vector<XAxisType> xAxisChoices(CoordinatesType coords)
{
    if (coords == CoordinatesType::polar)
        return {XAxisType::category};
    return allXAxisTypes();
}

// Used by both layouts with different widths. The callback takes its own copy of the actions
// because the parameter is gone by the time the user picks a value.
QWidget *xAxisDropdown(
    GraphFrameActions actions, const GraphConfiguration &c, double width, QWidget *parent)
{
    auto *d = new VelmoraDropdownButton<XAxisType>(
        c.xAxisType, [actions](const XAxisType &t) mutable { actions.change({.xAxisType = t}); },
        xAxisChoices(c.coordinatesType), tx(l10n::axisXAxisTypePlaceholder), parent);
    d->setItemLabel(xAxisTypeText);
    d->setLabel(tx(l10n::axisXAxisType));
    d->setFieldWidth(width);
    d->setObjectName(QStringLiteral("x_axis_type"));
    return d;
}

QWidget *categoryDropdown(
    GraphFrameActions actions, const GraphConfiguration &c, double width, QWidget *parent)
{
    std::vector<QString> columns;
    for (const QString &col : categoryColumns())
        columns.push_back(col);
    // The current axis is preselected only if it is one of the category columns. An axis field
    // outside that list, or none at all, leaves the value empty, so the dropdown is never handed a
    // selection it cannot list.
    std::optional<QString> value;
    if (c.xAxis && std::find(columns.begin(), columns.end(), *c.xAxis) != columns.end())
        value = *c.xAxis;
    auto *d = new VelmoraDropdownButton<QString>(
        value, [actions](const QString &col) mutable { actions.change({.xAxis = col}); }, columns,
        tx(l10n::metricsCategory), parent);
    d->setLabel(tx(l10n::metricsCategory));
    d->setFieldWidth(width);
    d->setObjectName(QStringLiteral("category_field"));
    return d;
}

// Leaving the tooltip argument out means setToolTip is not called at all, which is how the narrow
// layout makes its checkboxes.
QWidget *checkbox(const QString &label, bool value, std::function<void(bool)> onChanged,
    QWidget *parent, const QString &tooltip = {})
{
    auto *c = new VelmoraCheckbox(value, std::move(onChanged), label, parent);
    if (!tooltip.isEmpty())
        c->setToolTip(tooltip);
    return c;
}

// Every chip holds its own copy of its filter, since the loop reference does not outlive this
// function. Removal later looks the filter up by equality, so no index can go stale when the list
// changes.
QWidget *filterChipsRow(const DataGraphInputs &in, GraphFrameActions actions, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("graph_filter_chips"));
    auto *wrap = new WrapLayout(box, 6);
    for (const VelmoraFilter &f : in.graphConfiguration.filters)
        wrap->addWidget(new VelmoraFilterChip(
            f, [actions, f]() mutable { actions.removeFilterChip(f); }, {}, box));
    return box;
}

// Contents shared by the wide popover and the narrow sheet. Typing only updates the controller's
// working filters; the host hears of them when Apply is pressed. The other button asks the host to
// drop the graph's own filters instead. Both finish by calling close, which the caller supplies
// because each container is dismissed differently.
QWidget *filterEditorPanel(GraphWithControlButtonsController *controller,
    const DataGraphCallbacks &cb, const FilterEditorServices &services, std::function<void()> close,
    QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout();
    head->addWidget(makeSectionTitle(tx(l10n::metricsGraphFiltersTitle), box, false), 1);
    head->addWidget(new VelmoraIconButton(glyph::x, close, tx(l10n::commonClose), 16, box));
    col->addLayout(head);
    // The panel can outlive the controller, so the callbacks hold a guarded pointer. Once the
    // controller is gone, edits are dropped and Apply merely closes the panel.
    QPointer<GraphWithControlButtonsController> c = controller;
    auto *input = new FilterInput(
        controller->workingFilters(),
        [c](const std::vector<VelmoraFilter> &filters) {
            if (c)
                c->onFiltersChanged(filters);
        },
        services, box);
    input->setObjectName(QStringLiteral("graph_filter_input"));
    col->addWidget(input);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    // Copied out of cb, which is a reference to the caller's object and must not be captured for a
    // later click.
    auto onClear = cb.onClearGraphFilters;
    buttons->addWidget(new VelmoraTextButton(
        tx(l10n::metricsUseGlobalFilters),
        [onClear, close] {
            if (onClear)
                onClear();
            close();
        },
        box));
    auto onApply = cb.onGraphFiltersChanged;
    buttons->addWidget(new VelmoraButton(
        tx(l10n::commonApply),
        [c, onApply, close] {
            // The working filters are read at the moment of the click, so Apply sends the latest
            // edits and not the ones the panel was opened with.
            if (c && onApply)
                onApply(c->workingFilters());
            close();
        },
        box));
    col->addLayout(buttons);
    return box;
}

// The time range and filters given to the list are the page-wide ones. The graph's own range and
// filters still reach it, inside the configuration.
GraphVariableListInputs listInputs(const DataGraphInputs &in)
{
    GraphVariableListInputs li;
    li.variables = in.graphMetrics;
    li.configuration = in.graphConfiguration;
    li.variablesWithData = in.variablesWithData;
    li.timeRange = in.globalTimeRange;
    li.filters = in.globalFilters;
    return li;
}

// Edits made in the rows go straight to the host as a changed list. Moving and copying pass
// through the actions first, because a row knows only its own metric and the actions work out the
// new list.
GraphVariableListCallbacks listCallbacks(GraphFrameActions actions, const DataGraphCallbacks &cb)
{
    GraphVariableListCallbacks lc;
    lc.onVariablesChanged = cb.onMetricsChanged;
    lc.onMoveVariableUp
        = [actions](const VelmoraVariable &v) mutable { actions.moveMetric(v, true); };
    lc.onMoveVariableDown
        = [actions](const VelmoraVariable &v) mutable { actions.moveMetric(v, false); };
    lc.onCopyVariable = [actions](const VelmoraVariable &v) mutable { actions.copyMetric(v); };
    lc.onClearVariableTimeRange = cb.onClearVariableTimeRange;
    return lc;
}

/// Keeps the list (and its rows' state) across rebuilds.
GraphVariableList *placeList(QPointer<GraphVariableList> &list, const DataGraphInputs &in,
    GraphVariableListCallbacks cb, const GraphEditorServices &services, QWidget *parent)
{
    // The pointer is the caller's own member, taken by reference, so creating the list here also
    // fills that member. It reads null again once the widget is destroyed, and the next call then
    // starts afresh.
    if (!list) {
        list = new GraphVariableList(listInputs(in), std::move(cb), services, parent);
    } else {
        // A kept list may still carry callbacks and inputs from the previous build, so both are
        // replaced. Qt hides a widget when its parent changes, which is why show() has to follow.
        list->setParent(parent);
        list->setCallbacks(std::move(cb));
        list->setInputs(listInputs(in));
        list->show();
    }
    return list;
}

} // namespace

// Makes the chart for the frame and the full-screen views, or a placeholder when no series has
// arrived. The height follows maxGraphHeight: a limit of 320 gives a chart of exactly 320 but a
// placeholder of min(320, 200) = 200, and a limit of 150 gives 150 for either. QWIDGETSIZE_MAX
// means no limit, so only a minimum of 200 is set and the layout may stretch the widget.
QWidget *makeGraphFrameChart(const DataGraphInputs &in, QWidget *parent)
{
    QWidget *chart;
    if (!in.variablesWithData.empty()) {
        // The metrics page's frames animate their series and turn their date labels.
        chart = new MultiTypeGraphWidget(in.graphConfiguration, in.variablesWithData, {},
            std::nullopt, std::nullopt, GraphChartOptions {.animate = true, .rotateLabels = true},
            parent);
    } else {
        chart = new QWidget(parent);
        chart->setObjectName(QStringLiteral("graph_frame_placeholder"));
        auto *col = new QVBoxLayout(chart);
        // This stretch and its twin after the label share the spare height, which keeps the icon
        // and text centred vertically.
        col->addStretch(1);
        auto *icon = new VelmoraIconSvg(VelmoraSvgVariant::bike, chart);
        icon->setFixedSize(64, 64);
        col->addWidget(icon, 0, Qt::AlignHCenter);
        auto *label = new QLabel(tx(l10n::metricsNothingToDisplay), chart);
        label->setObjectName(QStringLiteral("graph_frame_placeholder_text"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        col->addWidget(label);
        col->addStretch(1);
    }
    // As tall as allowed when there is a chart; the placeholder needs less.
    if (in.maxGraphHeight >= QWIDGETSIZE_MAX)
        chart->setMinimumHeight(200);
    else if (in.variablesWithData.empty())
        chart->setFixedHeight(std::min(in.maxGraphHeight, 200));
    else
        chart->setFixedHeight(in.maxGraphHeight);
    return chart;
}

// ---- GraphFrameActions ----

void GraphFrameActions::change(const GraphConfiguration::Changes &changes)
{
    // The changes are laid over a copy and the whole configuration goes out. m_in stays as it was,
    // so two changes made before new inputs arrive both start from the same base.
    if (m_cb.onConfigurationChanged)
        m_cb.onConfigurationChanged(m_in.graphConfiguration.copyWith(changes));
}

// Appends a new metric at the end of the list. The position equals the size before the append, so
// with three metrics at 0 to 2 the new one gets 3.
void GraphFrameActions::addMetric()
{
    std::vector<VelmoraVariable> out = m_in.graphMetrics;
    out.push_back(
        newGraphMetric(m_services.freshKey(), int64_t(out.size()), createRandomColorWithOpacity()));
    if (m_cb.onMetricsChanged)
        m_cb.onMetricsChanged(out);
    // The list is opened so that the new metric can be seen. toggleVariableList only flips the
    // state, so without this check an open list would be closed.
    if (!m_controller.isVariableListExpanded())
        m_controller.toggleVariableList();
}

// The duplicate keeps the source's settings but needs a key of its own, because moving finds
// metrics by key. It goes to the end, not next to its source: copying any of four metrics gives
// position 4. The new colour keeps the two series apart.
void GraphFrameActions::copyMetric(const VelmoraVariable &metric)
{
    std::vector<VelmoraVariable> out = m_in.graphMetrics;
    VelmoraVariable copy = metric;
    copy.key = m_services.freshKey();
    copy.position = int64_t(out.size());
    copy.colorArgb = createRandomColorWithOpacity();
    out.push_back(copy);
    if (m_cb.onMetricsChanged)
        m_cb.onMetricsChanged(out);
}

void GraphFrameActions::moveMetric(const VelmoraVariable &metric, bool up)
{
    // An empty result means there is no new order to report, so the host is not called.
    if (auto moved = moveVariableByKey(m_in.graphMetrics, metric.key, up);
        moved && m_cb.onMetricsChanged)
        m_cb.onMetricsChanged(*moved);
}

// A copy leaves through the same callback as an edit, and the fresh id is what sets it apart.
// Everything else is carried over except the position: copying the graph at position 2 sends one
// at position 3, and no other graph is renumbered here.
void GraphFrameActions::copyGraph()
{
    change({.id = m_services.freshKey(), .position = m_in.graphConfiguration.position + 1});
}

// Gives the graph a range of its own, starting from the page-wide one so the chart does not jump.
// If the page has none, the last thirty days are used, counted from the injected clock or the
// system's.
void GraphFrameActions::useGraphTimeRange()
{
    if (m_cb.onGraphTimeRangeChanged)
        m_cb.onGraphTimeRangeChanged(m_in.globalTimeRange
                ? *m_in.globalTimeRange
                : lastThirtyDays(m_services.clockOrSystem()));
}

// Does nothing when the metric names do not allow correlations, so neither the controller nor the
// host sees a change.
void GraphFrameActions::toggleCorrelations()
{
    if (!GraphWithControlButtonsController::canShowCorrelations(
            graphMetricNames(m_in.graphMetrics)))
        return;
    // The controller is flipped first and its state read afterwards, so that the configuration
    // sent to the host carries the new mode and metrics and not the ones from before the click.
    m_controller.toggleCorrelations();
    const auto s = m_controller.getCorrelationState();
    change({.showCorrelations = s.shown,
        .correlationMode = s.mode,
        .selectedCorrelationMetrics = s.metrics});
}

// Erases at most one entry, the first equal one, so a duplicate filter stays. If none matches, the
// unchanged list is still sent.
void GraphFrameActions::removeFilterChip(const VelmoraFilter &filter)
{
    std::vector<VelmoraFilter> out = m_in.graphConfiguration.filters;
    if (auto it = std::find(out.begin(), out.end(), filter); it != out.end())
        out.erase(it);
    if (m_cb.onGraphFiltersChanged)
        m_cb.onGraphFiltersChanged(out);
}

// ---- DataGraphWithControlButtons ----

DataGraphWithControlButtons::DataGraphWithControlButtons(DataGraphInputs inputs,
    DataGraphCallbacks callbacks, GraphWithControlButtonsController *controller,
    GraphEditorServices services, QWidget *parent)
    : QWidget(parent), m_in(std::move(inputs)), m_cb(std::move(callbacks)),
      m_controller(controller), m_services(std::move(services))
{
    setObjectName(QStringLiteral("data_graph_with_control_buttons"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // This covers the narrow layout too: it does not listen for this signal itself, and rebuild()
    // passes it the inputs again, which makes it redraw.
    connect(controller, &GraphWithControlButtonsController::isVariableListExpandedChanged, this,
        [this] { rebuild(); });
    // The narrow layout has its own connection to this signal. Reacting here as well would build
    // it twice for one change.
    connect(controller, &GraphWithControlButtonsController::correlationStateChanged, this, [this] {
        if (!m_mobile)
            rebuild();
    });
    // The flag passed to the callback is ignored, since rebuild() asks the follower for the
    // current size class itself.
    m_follower = new KitFormFollower(
        this, [this](bool) { rebuild(); }, KitFormFollower::Limit::shell850);
    // Its captions share their Finnish forms with other entries: made again, not swapped.
    onUiLanguageChange(this, [this] { rebuild(); });
    rebuild();
}

// An open popover or full-screen view must not stay up without its frame. Overlays that have
// already been destroyed read as null here and are skipped.
DataGraphWithControlButtons::~DataGraphWithControlButtons()
{
    for (auto *o : {m_filterPopover.data(), m_fullScreen.data()})
        if (o)
            o->closeOverlay();
}

void DataGraphWithControlButtons::setInputs(DataGraphInputs inputs)
{
    // New series (or page-wide settings, which only the list shows) leave the toolbar as it is:
    // rebuilding the whole frame for each fetch made every range change slow.
    const bool chartOnly = m_chart && m_content && !m_mobile
        && inputs.graphConfiguration == m_in.graphConfiguration
        && inputs.graphMetrics == m_in.graphMetrics && inputs.maxGraphHeight == m_in.maxGraphHeight;
    // Has to come after the comparison above, which needs the previous inputs.
    m_in = std::move(inputs);
    if (!chartOnly) {
        rebuild();
        return;
    }
    // Only the chart is exchanged, inside the layout it already sits in. The toolbar, an open
    // popover's anchor and the metric list stay the same widgets.
    QWidget *host = m_chart->parentWidget();
    QWidget *fresh = makeGraphFrameChart(m_in, host);
    // replaceWidget hands back the layout item of the old chart and gives up ownership of it, so
    // it is deleted here. The widget itself is not part of that item and is dealt with below.
    if (QLayoutItem *old = host->layout()->replaceWidget(m_chart, fresh))
        delete old;
    // deleteLater leaves the old chart alive until the event loop runs again. Without hide() it
    // would stay painted over the new one, as no layout manages it any more.
    m_chart->hide();
    m_chart->deleteLater();
    m_chart = fresh;
    // A child added to a parent that is already visible does not appear by itself.
    fresh->show();
    // The list also shows page-wide settings, which can change without the chart's configuration
    // changing. It is null while collapsed.
    if (m_list)
        m_list->setInputs(listInputs(m_in));
}

QWidget *DataGraphWithControlButtons::filterPopover() const
{
    return m_filterPopover.data();
}

// Puts the controller's correlation state back to what the configuration says, once the current
// event has been handled. Using this frame as the receiver drops the call if the frame is
// destroyed first. When several rebuilds queue a reset each, they run in order and the
// configuration of the last one stands.
void DataGraphWithControlButtons::scheduleCorrelationReset()
{
    // After the frame: a configuration the host did not take wins over the working copy.
    QPointer<GraphWithControlButtonsController> c = m_controller;
    const GraphConfiguration configuration = m_in.graphConfiguration;
    QMetaObject::invokeMethod(
        this,
        [c, configuration] {
            if (c)
                c->initializeCorrelationState(configuration);
        },
        Qt::QueuedConnection);
}

// Throws away the current layout and builds the one for the current width. The order matters:
// rescue the list, drop the old content, then either hand over to the narrow layout or build the
// wide one. Both paths end by queueing the correlation reset.
void DataGraphWithControlButtons::rebuild()
{
    if (!m_controller)
        return;
    // Until the constructor has created the follower, the size is measured directly.
    const bool narrow = m_follower ? m_follower->isMobile() : isShellMobileSize(this);
    // The list is a descendant of m_content and would be destroyed with it. From here on it has no
    // parent, so each path below has to place it again or delete it.
    if (m_list)
        m_list->setParent(nullptr);
    if (m_content) {
        // A rebuild is often started by a click on a button inside this content, so it is hidden
        // at once but destroyed only after that handler has returned.
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    // The narrow layout is created once and then fed with new inputs, which lets it keep its own
    // metric list between rebuilds.
    if (narrow) {
        if (!m_mobile) {
            m_mobile
                = new DataGraphWithControlButtonsMobile(m_in, m_cb, m_controller, m_services, this);
            m_column->addWidget(m_mobile);
        } else {
            m_mobile->setInputs(m_in, m_cb);
        }
        // The wide layout's list is not passed on. It was detached above, so nothing else would
        // delete it.
        if (m_list) {
            m_list->deleteLater();
            m_list = nullptr;
        }
        // The chart belonged to the dropped content and must not be taken for a live one by
        // setInputs.
        m_chart = nullptr;
        scheduleCorrelationReset();
        return;
    }
    if (m_mobile) {
        m_mobile->deleteLater();
        m_mobile = nullptr;
    }
    m_content = new QWidget(this);
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    buildWide(col);
    m_column->addWidget(m_content);
    scheduleCorrelationReset();
}

// Fills a fresh content widget with the toolbar, an optional range picker and filter chips, the
// chart and the metric list. It relies on rebuild() having checked the controller and detached the
// list. Callbacks that need the frame go through a guarded pointer; the others carry copies of
// what they call.
void DataGraphWithControlButtons::buildWide(QVBoxLayout *into)
{
    const GraphConfiguration &c = m_in.graphConfiguration;
    GraphFrameActions a = actions();
    QPointer<DataGraphWithControlButtons> self = this;
    auto *inner = new QWidget();
    auto *col = new QVBoxLayout(inner);
    col->setSpacing(8);

    auto *toolbar = new QWidget(inner);
    toolbar->setObjectName(QStringLiteral("graph_toolbar"));
    auto *wrap = new WrapLayout(toolbar, 8);
    wrap->addWidget(xAxisDropdown(a, c, 140, toolbar));
    // The category field only matters on a category axis. Period comparison and missing points are
    // likewise offered only on date-like axes, so changing the axis type changes which controls
    // appear.
    if (c.xAxisType == XAxisType::category)
        wrap->addWidget(categoryDropdown(a, c, 280, toolbar));
    wrap->addWidget(checkbox(
        tx(l10n::metricsYAxisFromZero), c.startYAxisFromZero,
        [a](bool on) mutable { a.change({.startYAxisFromZero = on}); }, toolbar));
    if (isDateKindAxis(c.xAxisType))
        wrap->addWidget(checkbox(
            tx(l10n::metricsPeriodComparison), c.periodOverPeriodComparison,
            [a](bool on) mutable { a.change({.periodOverPeriodComparison = on}); }, toolbar,
            tx(l10n::metricsPeriodTooltip)));
    wrap->addWidget(checkbox(
        tx(l10n::metricsShowLegend), c.showLegend,
        [a](bool on) mutable { a.change({.showLegend = on}); }, toolbar));
    if (isDateKindAxis(c.xAxisType))
        wrap->addWidget(checkbox(
            tx(l10n::metricsShowMissingPoints), c.showMissingPoints,
            [a](bool on) mutable { a.change({.showMissingPoints = on}); }, toolbar,
            tx(l10n::metricsFillMissingTip)));
    auto onAdd = m_cb.onAddToDashboard;
    wrap->addWidget(new VelmoraIconButton(
        glyph::flag,
        [onAdd] {
            if (onAdd)
                onAdd();
        },
        tx(l10n::metricsAddToDashboardLower), 16, toolbar));
    // Read from the controller and not from c.showCorrelations, so the button follows a click
    // before the host has returned a new configuration.
    const bool shown = m_controller->correlationsShown();
    auto *corr = new VelmoraIconButton(
        shown ? glyph::eyeOff : glyph::activity, [a]() mutable { a.toggleCorrelations(); },
        shown ? tx(l10n::metricsHideCorrelations) : tx(l10n::metricsShowCorrelations), 16, toolbar);
    corr->setObjectName(QStringLiteral("correlation_button"));
    wrap->addWidget(corr);
    wrap->addWidget(new VelmoraIconButton(
        glyph::copy, [a]() mutable { a.copyGraph(); }, tx(l10n::metricsCopyGraph), 16, toolbar));
    wrap->addWidget(new VelmoraIconButton(
        glyph::maximize,
        [self] {
            if (self)
                self->openFullScreen();
        },
        tx(l10n::metricsOpenFullScreen), 16, toolbar));
    auto onRemove = m_cb.onRemoveGraph;
    auto *remove = new VelmoraIconButton(
        glyph::trash2,
        [onRemove] {
            if (onRemove)
                onRemove();
        },
        tx(l10n::metricsRemoveGraph), 16, toolbar);
    remove->setColor(QColor(0xE5, 0x39, 0x35));
    wrap->addWidget(remove);
    auto *filter = new VelmoraIconButton(
        c.filters.empty() ? glyph::funnel : glyph::check,
        [self] {
            if (self)
                self->toggleFilterPopover();
        },
        c.filters.empty() ? tx(l10n::metricsAddGraphFilters) : tx(l10n::metricsGraphFiltersActive),
        16, toolbar);
    filter->setObjectName(QStringLiteral("graph_filter_button"));
    // Remembered as the anchor for the popover. Each wide rebuild makes a new button, so this has
    // to be set again every time.
    m_filterButton = filter;
    wrap->addWidget(filter);
    // A graph either follows the page or has its own range. Without one, a single button starts
    // it; with one, the button clears it and a picker is added below the toolbar.
    if (!c.timeRange) {
        wrap->addWidget(new VelmoraIconButton(
            glyph::calendar, [a]() mutable { a.useGraphTimeRange(); },
            tx(l10n::metricsUseGraphTimeRange), 16, toolbar));
    } else {
        auto onClear = m_cb.onClearGraphTimeRange;
        auto *clear = new VelmoraIconButton(
            glyph::x,
            [onClear] {
                if (onClear)
                    onClear();
            },
            tx(l10n::metricsClearGraphTimeRange), 16, toolbar);
        clear->setDestructive(true);
        wrap->addWidget(clear);
    }
    col->addWidget(toolbar);
    if (c.timeRange) {
        auto *picker = new VelmoraWidgetTimeRangePickerWithSettings(
            *c.timeRange, m_cb.onGraphTimeRangeChanged, true, inner);
        picker->setMaximumWidth(300);
        col->addWidget(picker, 0, Qt::AlignLeft);
    }
    if (!c.filters.empty())
        col->addWidget(filterChipsRow(m_in, a, inner));
    m_chart = makeGraphFrameChart(m_in, inner);
    col->addWidget(m_chart);

    auto *header = new QWidget(inner);
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(tx(l10n::navPageMetrics), header));
    h->addWidget(new VelmoraIconButton(
        glyph::plus, [a]() mutable { a.addMetric(); }, tx(l10n::metricsAddMetric), 16, header));
    const bool expanded = m_controller->isVariableListExpanded();
    QPointer<GraphWithControlButtonsController> ctl = m_controller;
    auto *toggle = new VelmoraIconButton(
        expanded ? glyph::eyeOff : glyph::eye,
        [ctl] {
            if (ctl)
                ctl->toggleVariableList();
        },
        expanded ? tx(l10n::metricsHideMetrics) : tx(l10n::metricsShowMetrics), 16, header);
    toggle->setObjectName(QStringLiteral("metrics_toggle"));
    h->addWidget(toggle);
    h->addStretch(1);
    col->addWidget(header);
    // When expanded, the list rescued by rebuild() is put into the new tree, or created on first
    // use. When collapsed, it is deleted below, because it has no parent left to do so, and its
    // row state goes with it.
    if (expanded) {
        col->addWidget(placeList(m_list, m_in, listCallbacks(a, m_cb), m_services, inner));
    } else {
        col->addSpacing(8);
        if (m_list) {
            m_list->deleteLater();
            m_list = nullptr;
        }
    }
    col->addStretch(1);
    auto *card = new VelmoraCard(inner, m_content);
    card->setPadding(12);
    into->addWidget(card);
}

// A second press closes the open popover instead of stacking another one.
void DataGraphWithControlButtons::toggleFilterPopover()
{
    if (m_filterPopover) {
        m_filterPopover->closeOverlay();
        return;
    }
    QPointer<DataGraphWithControlButtons> self = this;
    // Looks the popover up through the frame when called, because the panel holding this callback
    // is built before openAnchoredPopover has returned anything to capture.
    auto close = [self] {
        if (self && self->m_filterPopover)
            self->m_filterPopover->closeOverlay();
    };
    // If there is no filter button, the popover is anchored to the frame itself.
    m_filterPopover = openAnchoredPopover(m_filterButton ? m_filterButton : this,
        filterEditorPanel(m_controller, m_cb, m_services.filters, close, nullptr), 540, true,
        QStringLiteral("graph_filter_popover"));
}

// Opens a second chart built from a copy of the current inputs, with the height limit lifted so it
// fills the space. The frame's chart and m_in are untouched, and later inputs replace only the
// chart in the frame. Narrow shells get a navigation page, wide ones a modal overlay.
void DataGraphWithControlButtons::openFullScreen()
{
    if (isShellMobileSize(this)) {
        auto *body = new QWidget();
        auto *col = new QVBoxLayout(body);
        col->setContentsMargins(16, 16, 16, 16);
        DataGraphInputs in = m_in;
        in.maxGraphHeight = QWIDGETSIZE_MAX;
        col->addWidget(makeGraphFrameChart(in, body));
        MobileNavigationHelper::to(this, body, tx(l10n::metricsGraph));
        return;
    }
    const AppTheme theme = appThemeOf(this);
    auto *overlay = new ModalOverlay(this, dialogScrim(std::nullopt), true);
    overlay->setObjectName(QStringLiteral("graph_full_screen"));
    connect(overlay, &ModalOverlay::dismissRequested, overlay, &ModalOverlay::closeOverlay);
    auto *panel = new ModalPanel(QStringLiteral("graph_full_screen_panel"), overlay);
    panel->setStyleSheet(
        QStringLiteral("#graph_full_screen_panel { background: %1; border-radius: 12px; }")
            .arg(cssColor(theme.scaffoldBackground)));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(16, 16, 16, 16);
    QPointer<ModalOverlay> o = overlay;
    auto *close = new VelmoraIconButton(
        glyph::x,
        [o] {
            if (o)
                o->closeOverlay();
        },
        tx(l10n::commonClose), 16, panel);
    col->addWidget(close, 0, Qt::AlignRight);
    col->addSpacing(16);
    DataGraphInputs in = m_in;
    in.maxGraphHeight = QWIDGETSIZE_MAX;
    col->addWidget(makeGraphFrameChart(in, panel), 1);
    // Keeps a margin of 32 on every side, recomputed from the window size: a window of 1280 by 800
    // gives a panel of 1216 by 736 at (32, 32).
    overlay->addPanel(panel, [](QSize window, QWidget *) {
        return QRect(32, 32, window.width() - 64, window.height() - 64);
    });
    overlay->open();
    // Kept so that the destructor can close the view together with the frame.
    m_fullScreen = overlay;
}

// ---- DataGraphWithControlButtonsMobile ----

DataGraphWithControlButtonsMobile::DataGraphWithControlButtonsMobile(DataGraphInputs inputs,
    DataGraphCallbacks callbacks, GraphWithControlButtonsController *controller,
    GraphEditorServices services, QWidget *parent)
    : QWidget(parent), m_in(std::move(inputs)), m_cb(std::move(callbacks)),
      m_controller(controller), m_services(std::move(services))
{
    setObjectName(QStringLiteral("data_graph_with_control_buttons_mobile"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // Only the correlation signal is handled here. Expanding or collapsing the list arrives
    // through setInputs, called by the owning frame.
    connect(controller, &GraphWithControlButtonsController::correlationStateChanged, this,
        [this] { rebuild(); });
    rebuild();
}

// Always rebuilds, without the chart-only shortcut of the wide frame. Callbacks come along because
// this widget keeps its own copy of them.
void DataGraphWithControlButtonsMobile::setInputs(
    DataGraphInputs inputs, DataGraphCallbacks callbacks)
{
    m_in = std::move(inputs);
    m_cb = std::move(callbacks);
    rebuild();
}

void DataGraphWithControlButtonsMobile::rebuild()
{
    if (!m_controller)
        return;
    // Taken out before the column is cleared, so the list does not go down with the old card. It
    // is placed again or deleted further below.
    if (m_list)
        m_list->setParent(nullptr);
    clearLayout(m_column);
    const GraphConfiguration &c = m_in.graphConfiguration;
    GraphFrameActions a = actions();
    QPointer<DataGraphWithControlButtonsMobile> self = this;
    auto *inner = new QWidget();
    auto *col = new QVBoxLayout(inner);
    col->setSpacing(12);
    col->addWidget(makeGraphFrameChart(m_in, inner));
    if (!c.filters.empty())
        col->addWidget(filterChipsRow(m_in, a, inner));

    const QColor grey = appThemeOf(this).iconColor;
    // Makes a tappable row from an icon and a text, grey unless a colour is given. It captures by
    // reference because it is only called while this function runs; the tap handler is moved into
    // the row and lives on.
    auto iconRow = [&](char32_t glyph, const QString &text, std::function<void()> onTap,
                       std::optional<QColor> color = {}) {
        auto *label = new QLabel(text);
        label->setObjectName(QStringLiteral("settings_row_text"));
        // The icon is one code point drawn with the Lucide font, so the string is made from a
        // single character.
        auto *icon = new QLabel(QString::fromUcs4(reinterpret_cast<const char32_t *>(&glyph), 1));
        icon->setStyleSheet(QStringLiteral("font-family: Lucide; font-size: 16px; color: %1;")
                                .arg(cssColor(color.value_or(grey))));
        auto *lead = new QWidget();
        auto *h = new QHBoxLayout(lead);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(icon);
        h->addWidget(label, 1);
        return new FormRow(lead, nullptr, nullptr, std::move(onTap));
    };
    // The rows are collected by a lambda called on the spot, since the category row exists only
    // for a category axis, the same rule as in the toolbar.
    col->addWidget(new IosSettingsSection(
        tx(l10n::metricsGraphSettings), {},
        [&] {
            std::vector<QWidget *> rows {
                xAxisDropdown(a, c, std::numeric_limits<double>::infinity(), nullptr)};
            if (c.xAxisType == XAxisType::category)
                rows.push_back(
                    categoryDropdown(a, c, std::numeric_limits<double>::infinity(), nullptr));
            return rows;
        }(),
        inner));
    std::vector<QWidget *> display {checkbox(
        tx(l10n::metricsYAxisFromZero), c.startYAxisFromZero,
        [a](bool on) mutable { a.change({.startYAxisFromZero = on}); }, nullptr)};
    if (isDateKindAxis(c.xAxisType))
        display.push_back(checkbox(
            tx(l10n::metricsPeriodOverPeriod), c.periodOverPeriodComparison,
            [a](bool on) mutable { a.change({.periodOverPeriodComparison = on}); }, nullptr));
    display.push_back(checkbox(
        tx(l10n::metricsShowLegend), c.showLegend,
        [a](bool on) mutable { a.change({.showLegend = on}); }, nullptr));
    if (isDateKindAxis(c.xAxisType))
        display.push_back(checkbox(
            tx(l10n::metricsShowMissingPoints), c.showMissingPoints,
            [a](bool on) mutable { a.change({.showMissingPoints = on}); }, nullptr));
    col->addWidget(new IosSettingsSection(tx(l10n::metricsDisplayOptions), {}, display, inner));
    // The remove row needs a red that stands out from the background: a darker one on light themes
    // and a lighter one on dark themes.
    const bool light = appThemeOf(this).scheme.brightness == Brightness::Light;
    auto onAdd = m_cb.onAddToDashboard;
    auto onRemove = m_cb.onRemoveGraph;
    col->addWidget(new IosSettingsSection(tx(l10n::metricsAdvanced), {},
        {iconRow(glyph::activity,
             m_controller->correlationsShown() ? tx(l10n::metricsHideCorrelations)
                                               : tx(l10n::metricsShowCorrelations),
             [a]() mutable { a.toggleCorrelations(); }),
            iconRow(glyph::flag, tx(l10n::metricsAddToDashboardLower),
                [onAdd] {
                    if (onAdd)
                        onAdd();
                }),
            iconRow(glyph::copy, tx(l10n::metricsCopyGraph), [a]() mutable { a.copyGraph(); }),
            iconRow(glyph::maximize, tx(l10n::metricsOpenFullScreen),
                [self] {
                    if (self)
                        self->openFullScreen();
                }),
            iconRow(
                glyph::trash2, tx(l10n::metricsRemoveGraph),
                [onRemove] {
                    if (onRemove)
                        onRemove();
                },
                light ? QColor(0xC6, 0x28, 0x28) : QColor(0xEF, 0x53, 0x50))},
        inner));
    // The row names the number of active filters, so two filters put 2 into the text; with none it
    // invites the user to add some.
    std::vector<QWidget *> specific {iconRow(c.filters.empty() ? glyph::funnel : glyph::check,
        c.filters.empty() ? tx(l10n::metricsAddGraphFilters)
                          : tx(l10n::metricsGraphFiltersCount).arg(c.filters.size()),
        [self] {
            if (self)
                self->showFilterSheet();
        })};
    // The range row is swapped for a block with a clear button and a picker once the graph has its
    // own range. The picker reports straight to the host.
    if (!c.timeRange) {
        specific.push_back(iconRow(glyph::calendar, tx(l10n::metricsUseGraphTime),
            [a]() mutable { a.useGraphTimeRange(); }));
    } else {
        auto *block = new QWidget();
        auto *bcol = new QVBoxLayout(block);
        auto *head = new QHBoxLayout();
        head->addWidget(new QLabel(tx(l10n::metricsGraphTimeRange)), 1);
        auto onClear = m_cb.onClearGraphTimeRange;
        head->addWidget(new VelmoraIconButton(
            glyph::x,
            [onClear] {
                if (onClear)
                    onClear();
            },
            tx(l10n::metricsClearGraphTimeRange)));
        bcol->addLayout(head);
        bcol->addWidget(new VelmoraWidgetTimeRangePickerWithSettings(
            *c.timeRange, m_cb.onGraphTimeRangeChanged, true));
        specific.push_back(block);
    }
    col->addWidget(
        new IosSettingsSection(tx(l10n::metricsGraphSettingsTitle), {}, specific, inner));

    auto *header = new QWidget();
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    // The count comes from the inputs and not from the list widget, so it is right while the list
    // is collapsed too.
    auto *count = new QLabel(tx(l10n::metricsMetricsCount).arg(m_in.graphMetrics.size()), header);
    count->setObjectName(QStringLiteral("metrics_count"));
    h->addWidget(count, 1);
    h->addWidget(new VelmoraIconButton(
        glyph::plus, [a]() mutable { a.addMetric(); }, tx(l10n::metricsAddMetric), 16, header));
    const bool expanded = m_controller->isVariableListExpanded();
    QPointer<GraphWithControlButtonsController> ctl = m_controller;
    h->addWidget(new VelmoraIconButton(
        expanded ? glyph::eyeOff : glyph::eye,
        [ctl] {
            if (ctl)
                ctl->toggleVariableList();
        },
        expanded ? tx(l10n::metricsHideMetrics) : tx(l10n::metricsShowMetrics), 16, header));
    // The header is always the first row, so the button that opens the list again stays reachable
    // when the list is hidden.
    std::vector<QWidget *> metrics {header};
    if (expanded) {
        metrics.push_back(placeList(m_list, m_in, listCallbacks(a, m_cb), m_services, nullptr));
    } else if (m_list) {
        // The list was detached at the start of this rebuild, so it has to be deleted here when it
        // is not shown.
        m_list->deleteLater();
        m_list = nullptr;
    }
    col->addWidget(new IosSettingsSection(tx(l10n::navPageMetrics), {}, metrics, inner));
    col->addStretch(1);
    auto *card = new VelmoraCard(inner, this);
    card->setPadding(8);
    m_column->addWidget(card);
}

// Shows the same editor panel as the wide popover, in a sheet. The bool result type is only a
// formality: closing passes nullopt and the result handler ignores it, as Apply and the global
// filters button report through the callbacks.
void DataGraphWithControlButtonsMobile::showFilterSheet()
{
    QPointer<DataGraphWithControlButtonsMobile> self = this;
    VelmoraPageSheetOptions options;
    options.title = tx(l10n::metricsGraphFiltersTitle);
    options.initialHeightRatio = 0.7;
    options.minHeightRatio = 0.5;
    options.maxHeightRatio = 0.95;
    VelmoraDialog::showPageSheet<bool>(
        this,
        [self](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            // The builder reads the controller, callbacks and services through the view, so it
            // returns no content if the view has been destroyed.
            if (!self)
                return nullptr;
            auto *w = filterEditorPanel(
                self->m_controller, self->m_cb, self->m_services.filters,
                [close] { close(std::nullopt); }, parent);
            w->setObjectName(QStringLiteral("graph_filter_sheet"));
            self->m_sheet = w;
            return w;
        },
        options, [](std::optional<bool>) {});
}

// Works on a copy of the inputs, so lifting the height limit for the page does not affect the
// chart in the settings view.
void DataGraphWithControlButtonsMobile::openFullScreen()
{
    auto *body = new QWidget();
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);
    DataGraphInputs in = m_in;
    in.maxGraphHeight = QWIDGETSIZE_MAX;
    col->addWidget(makeGraphFrameChart(in, body));
    MobileNavigationHelper::to(this, body, tx(l10n::metricsGraph));
}

} // namespace velmora

#include "moc_data_graph_with_control_buttons.cpp"
