/*
 * Edits a chart widget by turning its spec into a GraphConfiguration, showing that as settings
 * controls and a metric list, and writing each change back into a new spec. Configuration edits
 * from the controls and the list meet in handleGraphConfigChanged, which stores the new state,
 * refreshes the view and then tells the host. A refresh either updates the header and list in
 * place or rebuilds the whole content, depending on whether the set of controls changes. Fetched
 * rows take a separate path from the query controller to the metric list only. The list widget
 * survives rebuilds by being detached from the old content and put into the new.
 */
#include "kit/graph_editors/widget_editor/graph_widget_editor.h"
#include "core/foundation/l10n/texts/graph_editor_texts.h"
#include "models/widget_models/editor_choice_texts.h"

#include "core/foundation/l10n/texts/sessions_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/filter_editors/filter_input.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/graph_editors/metric_list/graph_limit_editor.h"
#include "kit/query_pickers/datetime/widget_time_range_picker.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "models/graph_data/graph_model_mapping.h"
#include "query/graph_controller/graph_with_data_query_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

GraphConfiguration graphEditorConfigurationFromWidget(const VelmoraWidgetSpecV2 &widget)
{
    // The one conversion, shared with the chart's controller.
    return graphConfigurationFromWidget(widget);
}

// Builds new presentation and data objects instead of changing those of the given widget, which
// other copies of the spec may share by pointer. The metrics are written twice, as chart series in
// the presentation and as query metrics in the data, so both must come from the same list.
VelmoraWidgetSpecV2 graphWidgetWithConfiguration(
    const VelmoraWidgetSpecV2 &widget, const GraphConfiguration &c)
{
    auto presentation = std::make_shared<ChartPresentation>();
    // The base type is fixed here: the result is a basic graph whatever presentation the widget
    // had before.
    presentation->baseGraphType = BaseGraphType::basic;
    presentation->coordinatesType = c.coordinatesType;
    presentation->xAxisType = c.xAxisType;
    presentation->xAxis = c.xAxis;
    presentation->stackedColumn = c.stackedColumn;
    presentation->startYAxisFromZero = c.startYAxisFromZero;
    presentation->showLegend = c.showLegend;
    presentation->legendStyle = c.legendStyle;
    presentation->showYLabels = c.showYLabels;
    presentation->showXLabels = c.showXLabels;
    presentation->periodOverPeriodComparison = c.periodOverPeriodComparison;
    presentation->showCorrelations = c.showCorrelations;
    presentation->correlationMode = c.correlationMode;
    presentation->selectedCorrelationMetrics = c.selectedCorrelationMetrics;
    presentation->showTags = c.showTags;
    presentation->showMissingPoints = c.showMissingPoints;
    presentation->series = chartSeriesFromVelmoraVariables(c.metrics);

    auto data = std::make_shared<AnalyticsQueryData>();
    // These four fields have no counterpart in the configuration and would be lost on every edit
    // if they were not carried over. With no data, or data of another type, the cast gives null
    // and they keep their defaults.
    if (const auto *old = dynamic_cast<const AnalyticsQueryData *>(widget.data().get())) {
        data->dataset = old->dataset;
        data->sourceMergeStrategy = old->sourceMergeStrategy;
        data->fillMissingPoints = old->fillMissingPoints;
        data->includeTags = old->includeTags;
    }
    data->metrics = queryMetricsFromVelmoraVariables(c.metrics);
    data->filters = c.filters;
    data->timeRange = c.timeRange;
    return widget.copyWith(
        {.data = WidgetDataPtr(data), .presentation = WidgetPresentationPtr(presentation)});
}

namespace {

// Compares position by position, so the same rows in another order count as different. Of the
// variable only its metric is compared; a difference in its other fields does not count.
bool sameRows(
    const std::vector<VelmoraVariableWithData> &a, const std::vector<VelmoraVariableWithData> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].variable.metric != b[i].variable.metric || a[i].data != b[i].data)
            return false;
    return true;
}

} // namespace

GraphWidgetEditor::GraphWidgetEditor(QString widgetId, VelmoraWidgetSpecV2 widget,
    WidgetChanged onWidgetChanged, bool splitGraphMetricsForNarrowLayout,
    std::shared_ptr<GraphWithDataQueryController> controller, GraphEditorServices services,
    QWidget *parent)
    : QWidget(parent), m_widgetId(std::move(widgetId)), m_widget(std::move(widget)),
      m_onWidgetChanged(std::move(onWidgetChanged)), m_split(splitGraphMetricsForNarrowLayout),
      m_services(std::move(services)), m_configuration(graphEditorConfigurationFromWidget(m_widget))
{
    setObjectName(QStringLiteral("graph_widget_editor"));
    m_controller = std::move(controller);
    if (m_controller) {
        // New rows reach only the metric list, once a fetch has ended and only when they differ:
        // a refetch of the same rows would rebuild every row editor for nothing.
        auto offerRows = [this] {
            // Without metrics there is no list to feed, and rows that arrive during a fetch are
            // held back until it has ended.
            if (!m_list || m_controller->isLoading())
                return;
            GraphVariableListInputs in = listInputs();
            if (sameRows(in.variablesWithData, m_listRows))
                return;
            m_listRows = in.variablesWithData;
            m_list->setInputs(std::move(in));
        };
        // Both signals are needed: a change of rows during a fetch is skipped by the loading
        // check, and the end of the fetch offers them again. If both arrive with the same rows,
        // the comparison makes the second do nothing.
        connect(m_controller.get(), &GraphWithDataQueryController::variablesWithDataChanged, this,
            offerRows);
        connect(m_controller.get(), &GraphWithDataQueryController::fetchFinished, this, offerRows);
    }
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // Must be set before rebuild, which reads it to choose the arrangement; resizeEvent corrects
    // it once the real width is known.
    m_twoColumns = m_split || width() >= kWidgetEditorTwoColumnWidthPx;
    rebuild();
}

std::vector<VelmoraVariableWithData> GraphWidgetEditor::fetchedVariables() const
{
    return m_controller ? m_controller->variablesWithData()
                        : std::vector<VelmoraVariableWithData> {};
}

GraphVariableListInputs GraphWidgetEditor::listInputs() const
{
    GraphVariableListInputs in;
    in.variables = m_configuration.metrics;
    in.configuration = m_configuration;
    in.variablesWithData = fetchedVariables();
    in.timeRange = m_configuration.timeRange;
    in.filters = m_configuration.filters;
    return in;
}

// Only the presentation decides whether the controls are rebuilt, and a missing one on either side
// counts as a change. When the host hands back the spec this editor has just sent, the
// presentations are equal and the control in use is left alone.
void GraphWidgetEditor::setWidget(const VelmoraWidgetSpecV2 &widget)
{
    const bool presentationChanged = !(widget.presentation() && m_widget.presentation()
        && widget.presentation()->equals(*m_widget.presentation()));
    m_widget = widget;
    if (presentationChanged) {
        m_configuration = graphEditorConfigurationFromWidget(m_widget);
        rebuild();
    }
}

// The order matters. The previous configuration is copied before it is overwritten, because the
// refresh compares the two; the refresh reads m_configuration and m_widget, so both are set before
// it. The host is told last, so if it calls setWidget from the callback it meets the finished
// state.
void GraphWidgetEditor::handleGraphConfigChanged(const GraphConfiguration &configuration)
{
    const GraphConfiguration previous = m_configuration;
    m_configuration = configuration;
    m_widget = graphWidgetWithConfiguration(m_widget, configuration);
    refreshAfterOwnChange(previous);
    if (m_onWidgetChanged)
        m_onWidgetChanged(m_widget);
}

// Picks the cheapest refresh that still shows the right controls. With correlations off, going
// from two metrics to three only changes the header text and the list's inputs, while going from
// one to none rebuilds, because a note takes the place of the list.
void GraphWidgetEditor::refreshAfterOwnChange(const GraphConfiguration &previous)
{
    const GraphConfiguration &now = m_configuration;
    auto correlationLabels = [](const GraphConfiguration &c) {
        QStringList out;
        for (const VelmoraVariable &m : c.metrics)
            out << correlationLabel(m);
        return out;
    };
    // The settings column shows date-only rows by axis kind and one box per metric when
    // correlations are on; everything else in it is a control that already shows its value.
    const bool settingsShapeChanged
        = isDateKindAxis(previous.xAxisType) != isDateKindAxis(now.xAxisType)
        || previous.showCorrelations != now.showCorrelations
        || (now.showCorrelations
            && (correlationLabels(previous) != correlationLabels(now)
                || previous.selectedCorrelationMetrics != now.selectedCorrelationMetrics));
    const bool listShapeChanged = previous.metrics.empty() != now.metrics.empty();
    if (settingsShapeChanged || listShapeChanged || !m_header
        || (!now.metrics.empty() && !m_list)) {
        rebuild();
        return;
    }
    m_header->setText(tx(l10n::geMetricsCount).arg(now.metrics.size()));
    if (m_list) {
        GraphVariableListInputs in = listInputs();
        // Remembers what the list was last given, so that the next fetch is compared with the rows
        // it really shows.
        m_listRows = in.variablesWithData;
        m_list->setInputs(std::move(in));
    }
}

// Each callback checks a guarded pointer, so a call that arrives after the editor is destroyed
// does nothing.
GraphVariableListCallbacks GraphWidgetEditor::listCallbacks()
{
    QPointer<GraphWidgetEditor> self = this;
    GraphVariableListCallbacks cb;
    cb.onVariablesChanged = [self](const std::vector<VelmoraVariable> &v) {
        if (self)
            self->saveVariables(v);
    };
    cb.onMoveVariableUp = [self](const VelmoraVariable &v) {
        if (self)
            self->moveMetric(v, true);
    };
    cb.onMoveVariableDown = [self](const VelmoraVariable &v) {
        if (self)
            self->moveMetric(v, false);
    };
    cb.onClearVariableTimeRange = [self](const QString &k) {
        if (self)
            self->clearVariableTimeRange(k);
    };
    cb.onCopyVariable = [self](const VelmoraVariable &v) {
        if (self)
            self->copyVariable(v);
    };
    return cb;
}

void GraphWidgetEditor::addMetric()
{
    std::vector<VelmoraVariable> metrics = m_configuration.metrics;
    // The count is taken before the append: with three metrics present, the new one is created
    // with 3 and lands at index 3.
    metrics.push_back(newGraphMetric(
        m_services.freshKey(), int64_t(metrics.size()), createRandomColorWithOpacity()));
    handleGraphConfigChanged(m_configuration.copyWith({.metrics = metrics}));
}

void GraphWidgetEditor::saveVariables(const std::vector<VelmoraVariable> &metrics)
{
    handleGraphConfigChanged(m_configuration.copyWith({.metrics = metrics}));
}

void GraphWidgetEditor::moveMetric(const VelmoraVariable &metric, bool up)
{
    // When no moved list comes back, nothing is saved and the host is not called.
    if (auto moved = moveVariableByKey(m_configuration.metrics, metric.key, up))
        handleGraphConfigChanged(m_configuration.copyWith({.metrics = *moved}));
}

void GraphWidgetEditor::clearVariableTimeRange(const QString &key)
{
    std::vector<VelmoraVariable> metrics = m_configuration.metrics;
    for (VelmoraVariable &m : metrics)
        if (m.key == key)
            m.timeRange.reset();
    handleGraphConfigChanged(m_configuration.copyWith({.metrics = metrics}));
}

// The copy needs fresh keys because moving a metric and clearing its time range look metrics up by
// key; a shared key would make the copy and its source indistinguishable there. It is appended at
// the end, not next to its source.
void GraphWidgetEditor::copyVariable(const VelmoraVariable &metric)
{
    std::vector<VelmoraVariable> metrics = m_configuration.metrics;
    GraphEditorServices services = m_services;
    metrics.push_back(cloneVelmoraVariableWithFreshKeys(
        metric, [services] { return services.freshKey(); }, int64_t(metrics.size()),
        createRandomColorWithOpacity()));
    handleGraphConfigChanged(m_configuration.copyWith({.metrics = metrics}));
}

// Bypasses handleGraphConfigChanged, so neither the settings nor the list is refreshed. A later
// rebuild picks the new height up from m_widget.
void GraphWidgetEditor::setMobileWidgetHeight(MobileWidgetHeight height)
{
    // The layout only: the configuration is not touched.
    m_widget = m_widget.copyWithLayout({.smallScreenHeight = mobileWidgetHeightRows(height)});
    if (m_onWidgetChanged)
        m_onWidgetChanged(m_widget);
}

void GraphWidgetEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The split flag forces two columns at any width; otherwise the threshold itself already
    // counts as wide.
    const bool two = m_split || event->size().width() >= kWidgetEditorTwoColumnWidthPx;
    // Rebuilds only when the column count flips, not on each step of a drag.
    if (two != m_twoColumns) {
        m_twoColumns = two;
        rebuild();
    }
}

namespace {

QWidget *row(const QString &label, QWidget *control)
{
    auto *l = new QLabel(label);
    return new FormRow(l, nullptr, control);
}

} // namespace

// The local copy of the configuration supplies the initial values and decides which controls
// exist. The callbacks must not use it to build a change, since it goes stale after the first edit
// that does not rebuild.
QWidget *GraphWidgetEditor::buildSettings(QWidget *parent)
{
    const GraphConfiguration c = m_configuration;
    QPointer<GraphWidgetEditor> self = this;
    // Controls outlive later edits, so each change starts from the configuration as it is then.
    auto change = [self](const GraphConfiguration::Changes &changes) {
        if (self)
            self->handleGraphConfigChanged(self->m_configuration.copyWith(changes));
    };
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("graph_editor_settings"));
    auto *col = new QVBoxLayout(box);
    col->setSpacing(16);

    auto *axis = new VelmoraDropdownButton<XAxisType>(
        c.xAxisType, [change](const XAxisType &t) { change({.xAxisType = t}); }, allXAxisTypes(),
        tx(l10n::geSelectAxis));
    axis->setItemLabel(xAxisChoiceText);
    axis->setObjectName(QStringLiteral("editor_x_axis"));
    col->addWidget(new IosSettingsSection(
        tx(l10n::geGraphConfiguration), {}, {row(tx(l10n::geXAxis), axis)}, box));

    std::vector<QWidget *> display;
    const std::vector<MobileWidgetHeight> heights {
        MobileWidgetHeight::compact, MobileWidgetHeight::normal, MobileWidgetHeight::tall};
    // The height comes from the widget's layout, not the configuration, so its callback calls
    // setMobileWidgetHeight instead of the shared change function.
    auto *height = new VelmoraDropdownButton<MobileWidgetHeight>(
        mobileWidgetHeightOf(m_widget.layout().smallScreenHeight),
        [self](const MobileWidgetHeight &h) {
            if (self)
                self->setMobileWidgetHeight(h);
        },
        heights, tx(l10n::geWidgetHeightPlaceholder));
    height->setItemLabel(mobileWidgetHeightLabel);
    height->setObjectName(QStringLiteral("widget_height"));
    display.push_back(row(tx(l10n::geWidgetHeight), height));
    display.push_back(row(tx(l10n::geShowLegend),
        new VelmoraCheckbox(c.showLegend, [change](bool on) { change({.showLegend = on}); })));
    auto *legend = new VelmoraDropdownButton<GraphLegendStyle>(
        c.legendStyle, [change](const GraphLegendStyle &s) { change({.legendStyle = s}); },
        {GraphLegendStyle::classic, GraphLegendStyle::compact, GraphLegendStyle::compactPills,
            GraphLegendStyle::cards},
        tx(l10n::geLegendStylePlaceholder));
    legend->setItemLabel([](const GraphLegendStyle &s) {
        switch (s) {
        case GraphLegendStyle::classic:
            return tx(l10n::geLegendClassic);
        case GraphLegendStyle::compact:
            return tx(l10n::geCompact);
        case GraphLegendStyle::compactPills:
            return tx(l10n::geLegendCompactPills);
        case GraphLegendStyle::cards:
            return tx(l10n::geLegendCards);
        }
        // Reached only for a value outside the four listed styles; leaving out a default case lets
        // compilers warn when an enumerator is not handled.
        return QString();
    });
    display.push_back(row(tx(l10n::geLegendStyle), legend));
    display.push_back(
        row(tx(l10n::geYAxisFromZero), new VelmoraCheckbox(c.startYAxisFromZero, [change](bool on) {
            change({.startYAxisFromZero = on});
        })));
    // On other axis kinds the box is left out, but the flag keeps its value in the configuration
    // and shows again when a date axis returns.
    if (isDateKindAxis(c.xAxisType)) {
        auto *pop = new VelmoraCheckbox(c.periodOverPeriodComparison,
            [change](bool on) { change({.periodOverPeriodComparison = on}); });
        pop->setToolTip(tx(l10n::metricsPeriodTooltip));
        pop->setObjectName(QStringLiteral("period_over_period"));
        display.push_back(row(tx(l10n::gePeriodComparison), pop));
    }
    auto *corr = new VelmoraCheckbox(c.showCorrelations, [change](bool on) {
        // Off keeps the chosen metrics, so switching back on restores them.
        change({.showCorrelations = on,
            .correlationMode = on ? CorrelationMode::heatmap : CorrelationMode::none});
    });
    corr->setObjectName(QStringLiteral("show_correlations"));
    display.push_back(row(tx(l10n::geShowCorrelations), corr));
    if (c.showCorrelations) {
        auto *block = new QWidget();
        auto *bcol = new QVBoxLayout(block);
        bcol->addWidget(new QLabel(tx(l10n::geCorrelationMetrics)));
        auto *flow = new QWidget(block);
        auto *wrap = new WrapLayout(flow, 8);
        for (const VelmoraVariable &m : c.metrics) {
            const QString label = correlationLabel(m);
            // The selection is stored by label, so a metric with an empty label could not be
            // identified and gets no box. Metrics with equal labels share one entry and are
            // therefore selected together.
            if (label.isEmpty())
                continue;
            auto *check = new VelmoraCheckbox(
                c.selectedCorrelationMetrics.contains(label),
                [change, self, label](bool on) {
                    if (!self)
                        return;
                    // Starts from the selection as it is now: with A selected, ticking B gives A
                    // and B, and unticking A then leaves B. The contains check keeps a label from
                    // being added twice.
                    QStringList selected = self->m_configuration.selectedCorrelationMetrics;
                    if (on && !selected.contains(label))
                        selected.append(label);
                    if (!on)
                        selected.removeAll(label);
                    change({.selectedCorrelationMetrics = selected});
                },
                label, flow);
            check->setObjectName(QStringLiteral("correlation_metric"));
            wrap->addWidget(check);
        }
        bcol->addWidget(flow);
        display.push_back(block);
    }
    if (isDateKindAxis(c.xAxisType)) {
        auto *tags
            = new VelmoraCheckbox(c.showTags, [change](bool on) { change({.showTags = on}); });
        tags->setToolTip(tx(l10n::geShowTagsTooltip));
        tags->setObjectName(QStringLiteral("show_tags"));
        display.push_back(row(tx(l10n::geShowTags), tags));
    }
    col->addWidget(new IosSettingsSection(tx(l10n::geDisplayOptions), {}, display, box));

    auto *filters = new FilterInput(
        c.filters, [change](const std::vector<VelmoraFilter> &f) { change({.filters = f}); },
        m_services.filters);
    col->addWidget(new IosSettingsSection(tx(l10n::geGraphFilters), {}, {filters}, box));
    // Without a range of its own the graph shows the last thirty days in the picker. This is a
    // display value only; the configuration gets a range when the picker reports one.
    const VelmoraTimeRange shown
        = c.timeRange ? *c.timeRange : lastThirtyDays(m_services.clockOrSystem());
    auto *range = new VelmoraWidgetTimeRangePickerWithSettings(
        shown, [change](const VelmoraTimeRange &r) { change({.timeRange = r}); }, true);
    col->addWidget(new IosSettingsSection(tx(l10n::geGraphTimeRange), {}, {range}, box));
    col->addStretch(1);
    return box;
}

// Builds a new header and box but reuses the metric list if one exists. It relies on rebuild
// having detached that list from the old content first.
QWidget *GraphWidgetEditor::buildMetrics(QWidget *parent)
{
    QPointer<GraphWidgetEditor> self = this;
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("graph_editor_metrics"));
    auto *col = new QVBoxLayout(box);
    auto *head = new QHBoxLayout();
    // The pointer is replaced on each build, because refreshAfterOwnChange writes the count into
    // the current label and the old label goes away with the old content.
    m_header = new QLabel(tx(l10n::geMetricsCount).arg(m_configuration.metrics.size()), box);
    m_header->setObjectName(QStringLiteral("metrics_header"));
    const bool dark = appThemeOf(this).scheme.brightness == Brightness::Dark;
    m_header->setStyleSheet(
        QStringLiteral("font-size: 13px; color: %1;").arg(dark ? "#8E8E93" : "#6D6D70"));
    head->addWidget(m_header, 1);
    auto *add = new VelmoraIconButton(
        glyph::plus,
        [self] {
            if (self)
                self->addMetric();
        },
        tx(l10n::geAddMetric), 16, box);
    add->setObjectName(QStringLiteral("add_metric"));
    head->addWidget(add);
    col->addLayout(head);
    if (m_configuration.metrics.empty()) {
        auto *note = new QLabel(tx(l10n::geNoMetrics), box);
        note->setObjectName(QStringLiteral("no_metrics_note"));
        note->setStyleSheet(QStringLiteral("color: grey;"));
        note->setWordWrap(true);
        col->addWidget(note);
        // The detached list has no parent to delete it, so it is released here. Deletion is
        // deferred because the list's own callback may still be running, as when its last metric
        // is removed. The null pointer tells the other methods that there is no list.
        if (m_list) {
            m_list->deleteLater();
            m_list = nullptr;
        }
    } else {
        const GraphVariableListInputs in = listInputs();
        m_listRows = in.variablesWithData;
        const GraphVariableListCallbacks cb = listCallbacks();
        if (!m_list) {
            m_list = new GraphVariableList(in, cb, m_services, box);
        } else {
            m_list->setParent(box);
            m_list->setCallbacks(cb);
            m_list->setInputs(in);
            // Changing a QWidget's parent hides it, so the reused list has to be shown again
            // explicitly.
            m_list->show();
        }
        col->addWidget(m_list);
    }
    col->addSpacing(16);
    col->addStretch(1);
    return box;
}

void GraphWidgetEditor::rebuild()
{
    // Must come before the old content is scheduled for deletion: as its descendant, the list
    // would be destroyed with it. buildMetrics then either adopts the list or releases it.
    if (m_list)
        m_list->setParent(nullptr);
    if (m_content) {
        // Deferred deletion leaves the old content in place until control returns to the event
        // loop, so it is hidden to keep it from showing beside the new one. Deleting it at once
        // would destroy a control whose callback may have caused this rebuild.
        m_content->hide();
        m_content->deleteLater();
    }
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("graph_editor_scroll"));
    // Lets the inner widget follow the viewport's width; the columns would otherwise keep their
    // hinted size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget();
    if (m_twoColumns) {
        auto *h = new QHBoxLayout(inner);
        // The stretch factors 11 and 9 add up to 20, so the settings get about 55 percent of the
        // width and the metrics about 45.
        h->addWidget(buildSettings(inner), 11);
        auto *divider = new QFrame(inner);
        divider->setFixedWidth(1);
        divider->setAttribute(Qt::WA_StyledBackground);
        divider->setStyleSheet(
            QStringLiteral("background: %1;").arg(cssColor(appThemeOf(this).outlineColor)));
        divider->setObjectName(QStringLiteral("editor_column_divider"));
        h->addWidget(divider);
        h->addWidget(buildMetrics(inner), 9);
    } else {
        // In the narrow arrangement the metrics follow below the settings, and both scroll
        // together as one column.
        auto *v = new QVBoxLayout(inner);
        v->addWidget(buildSettings(inner));
        v->addWidget(buildMetrics(inner));
    }
    scroll->setWidget(inner);
    m_content = scroll;
    m_column->addWidget(scroll);
}

} // namespace velmora

#include "moc_graph_widget_editor.cpp"
