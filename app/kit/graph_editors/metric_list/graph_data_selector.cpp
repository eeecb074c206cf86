/*
 * Builds the editor row for one graph variable in a desktop, compact or mobile layout, with nested
 * rows of the same class for the children of a composite variable. Edits go out through report as
 * a changed copy; the variable held here changes only when the owner calls setInputs. That call
 * runs rebuild if something visible differs, which replaces the desktop content but reuses the
 * compact, mobile and child widgets. A child row reports to its parent row, which puts the child
 * into its list and reports the whole variable. Callbacks that may outlive the row reach it
 * through QPointer.
 */
#include "kit/graph_editors/metric_list/graph_data_selector.h"
#include "core/foundation/l10n/texts/graph_editor_texts.h"
#include "kit/graph_editors/metric_list/graph_data_selector_controls.h"

#include "core/foundation/logger.h"
#include "kit/filter_editors/filter_input.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/filter_editors/velmora_filter_chip.h"
#include "kit/graph_editors/metric_list/graph_limit_editor.h"
#include "kit/graph_editors/metric_list/graph_variable_list.h"
#include "kit/query_pickers/datetime/widget_time_range_picker.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/query_pickers/input/queryable_metrics_source.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/ui_language.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

using namespace graph_selector;

// ---- GraphDataSelector ----

GraphDataSelector::GraphDataSelector(GraphDataSelectorInputs inputs,
    GraphDataSelectorCallbacks callbacks, GraphEditorServices services, QWidget *parent)
    : QWidget(parent), m_in(std::move(inputs)), m_cb(std::move(callbacks)),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("graph_data_selector"));
    // The shown colour is the one the swatch draws; the pending one follows the colour dialog and
    // becomes the shown one on saving.
    m_pendingColor = m_shownColor = ensureColorNotTransparent(m_in.color);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    // Queued, so the rebuild runs from the event loop and not in the middle of the code that
    // changed the source.
    connect(
        &m_services.metrics(), &QueryableMetricsSource::changed, this, [this] { rebuild(); },
        Qt::QueuedConnection);
    // Its captions share their Finnish forms with other entries: made again, not swapped.
    onUiLanguageChange(this, [this] { rebuild(); });
    rebuild();
}

GraphDataSelector::~GraphDataSelector()
{
    // Closed here so that no popover stays on screen for a row that is gone. A pointer is null
    // when its popover is not open.
    for (auto *p : {m_visualizationsPopover.data(), m_extraPopover.data(), m_filterPopover.data()})
        if (p)
            p->closeOverlay();
}

// A composite shown as a nested row does not count as a parent here, so it keeps its metric,
// colour and filter controls.
bool GraphDataSelector::isCompositeParent() const
{
    return m_in.variable.isComposite() && !m_in.isSubRangeVariable;
}

// An empty composite still shows its name field; the field goes away with the first child.
bool GraphDataSelector::shouldHideParentNameField() const
{
    return isCompositeParent() && !m_in.variable.children.empty();
}

// Compares what decides the look of the row. The graph's time range is left out: it is read when
// the time range button is pressed, so a new value needs no redraw.
bool GraphDataSelectorInputs::drawsLike(const GraphDataSelectorInputs &o) const
{
    return layoutType == o.layoutType && variable == o.variable && color == o.color
        && coordinatesType == o.coordinatesType && limits == o.limits
        && isSubRangeVariable == o.isSubRangeVariable && otherVariables == o.otherVariables
        && configuration == o.configuration;
}

void GraphDataSelector::setInputs(GraphDataSelectorInputs inputs)
{
    // Even without a redraw the inputs are stored, because values outside the comparison may have
    // changed, and they are passed on to the compact or mobile layout. The brightness test catches
    // a theme switch, which changes no input but needs new drawing.
    if (m_in.drawsLike(inputs) && brightnessOf(this) == m_drawnIn) {
        m_in = std::move(inputs);
        if (m_compact)
            m_compact->setInputs(m_in);
        if (m_mobile)
            m_mobile->setInputs(m_in);
        return;
    }
    // This has to be compared before m_in is replaced. While the input colour stays the same, a
    // colour picked in an open dialog survives the redraw.
    if (inputs.color != m_in.color)
        m_pendingColor = m_shownColor = ensureColorNotTransparent(inputs.color);
    m_in = std::move(inputs);
    rebuild();
}

std::vector<VelmoraQuerableMetric> GraphDataSelector::metricOptions() const
{
    const QueryableMetricsSource &s = m_services.metrics();
    return withCustomMetrics(catalogueMetricOptions(s.isInitialized(), s.availableMetrics(),
                                 s.allMetrics(), m_in.configuration.xAxisType),
        m_services.customMetrics());
}

// The way out for a changed variable. The owner may answer with setInputs before this returns, so
// code that runs after a report should not lean on references into m_in.
void GraphDataSelector::report(const VelmoraVariable &variable)
{
    if (m_cb.onChanged)
        m_cb.onChanged(variable);
}

// The new metric brings a colour only if overrideThemeColor is unset and the services know one for
// it; otherwise the old colour stays. Colour and metric go out in one copy, so the owner sees a
// single change.
void GraphDataSelector::chooseMetric(const VelmoraQuerableMetric &metric)
{
    const VelmoraVariable &v = m_in.variable;
    uint32_t color = v.colorArgb;
    if (!v.overrideThemeColor)
        if (const auto c = m_services.colorForMetric(this, metric.variable))
            color = c->rgba();
    report(v.copyWith({.colorArgb = color, .metric = metric.variable}));
}

void GraphDataSelector::openColorDialog()
{
    // The row can be destroyed while the dialog is open; the guarded pointer turns late callbacks
    // into no-ops.
    QPointer<GraphDataSelector> self = this;
    showGraphColorDialog(
        this, ensureColorNotTransparent(m_in.color),
        [self](const QColor &c) {
            if (self)
                self->pickColor(c);
        },
        [self](bool saved) {
            if (self && saved)
                self->saveColor();
        });
}

void GraphDataSelector::pickColor(const QColor &color)
{
    // The colour is only kept aside; nothing is reported or redrawn until the dialog is saved.
    m_pendingColor = ensureColorNotTransparent(color);
}

void GraphDataSelector::saveColor()
{
    // Set before the report, since the owner may answer with setInputs and that redraw should
    // already use the new colour. The rebuild at the end updates the swatch even if the owner
    // sends nothing back.
    m_shownColor = m_pendingColor;
    report(m_in.variable.copyWith({.colorArgb = m_pendingColor.rgba()}));
    if (m_mobile)
        m_mobile->takeSavedColor(m_pendingColor);
    rebuild();
}

void GraphDataSelector::toggleDetails()
{
    m_detailsShown = !m_detailsShown;
    rebuild();
}

void GraphDataSelector::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_in.layoutType != VariableSelectorLayoutType::desktop)
        return;
    const double w = event->size().width();
    // The choice weighs the previous width against the new one, so m_recordedWidth may be updated
    // only after this call.
    const bool shown = rowDetailsShown(m_recordedWidth, w, m_detailsShown);
    m_recordedWidth = w;
    if (shown != m_detailsShown) {
        m_detailsShown = shown;
        // A rebuild replaces widgets inside this row, so it waits for the event loop instead of
        // running within the resize.
        QMetaObject::invokeMethod(
            this, [this] { rebuild(); }, Qt::QueuedConnection);
    }
}

QWidget *GraphDataSelector::filterPopover() const
{
    return m_filterPopover ? m_filterPopover.data() : nullptr;
}

QWidget *GraphDataSelector::makeLimitEditor()
{
    // The editor is kept in m_limitEditor so that rebuild can hand it new limits while it is open.
    // Its callback copies the variable as it is at the time of the edit, not as it was when the
    // popover opened.
    QPointer<GraphDataSelector> self = this;
    m_limitEditor = new GraphLimitEditor(
        m_in.limits,
        [self](const std::vector<GraphLimit> &limits) {
            if (self)
                self->report(self->m_in.variable.copyWith({.limits = limits}));
        },
        m_services);
    return m_limitEditor;
}

// A press while the popover is open closes it. Otherwise the content is built from the current
// variable, so the checkboxes start out in its present state.
void GraphDataSelector::toggleVisualizations()
{
    if (m_visualizationsPopover) {
        m_visualizationsPopover->closeOverlay();
        return;
    }
    auto *box = new QWidget();
    auto *col = new QVBoxLayout(box);
    col->addWidget(makeSectionTitle(tx(l10n::geVisualizations), box, false));
    QPointer<GraphDataSelector> self = this;
    Report report = [self](const VelmoraVariable &v) {
        if (self)
            self->report(v);
    };
    for (QWidget *c : overlayCheckboxes(m_in.variable, m_in.coordinatesType, report, box))
        col->addWidget(c);
    // With no button to point at, the row itself becomes the anchor.
    m_visualizationsPopover
        = openAnchoredPopover(m_visualizationsButton ? m_visualizationsButton : this, box, 260,
            true, QStringLiteral("visualizations_popover"));
}

// The popover can stay open across edits, because rebuild updates the limit editor inside it and
// does not close it.
void GraphDataSelector::toggleExtraVisualizations()
{
    if (m_extraPopover) {
        m_extraPopover->closeOverlay();
        return;
    }
    auto *box = new QWidget();
    auto *col = new QVBoxLayout(box);
    col->addWidget(makeSectionTitle(tx(l10n::geExtraVisualizations), box, false));
    col->addWidget(makeLimitEditor());
    m_extraPopover = openAnchoredPopover(m_extraButton ? m_extraButton : this, box, 560, true,
        QStringLiteral("extra_visualizations_popover"));
}

void GraphDataSelector::toggleFilterPopover()
{
    if (m_filterPopover) {
        m_filterPopover->closeOverlay();
        return;
    }
    QPointer<GraphDataSelector> self = this;
    Report report = [self](const VelmoraVariable &v) {
        if (self)
            self->report(v);
    };
    // Lets the content close the popover it sits in. The popover is looked up at the time of the
    // call, as it does not exist yet when the content is made.
    auto close = [self] {
        if (self && self->m_filterPopover)
            self->m_filterPopover->closeOverlay();
    };
    auto *content = filterPopoverContent(m_in.variable, report, m_services.filters, close, nullptr);
    // Stays open on an outside press: typing filters takes several presses elsewhere.
    m_filterPopover = openAnchoredPopover(m_filterButton ? m_filterButton : this, content, 540,
        false, QStringLiteral("metric_filter_popover"));
}

void GraphDataSelector::pressTimeRangeButton()
{
    // One button does two jobs. With a range of its own the variable has it cleared through a
    // separate callback, not through report; without one it gets a new range based on the graph's.
    if (m_in.variable.timeRange) {
        if (m_cb.onClearTimeRange)
            m_cb.onClearTimeRange();
        return;
    }
    report(m_in.variable.copyWith(
        {.timeRange = newOwnRange(m_in.graphTimeRange, m_services.clockOrSystem())}));
}

void GraphDataSelector::rebuild()
{
    // Remembered so that setInputs can tell whether the brightness has changed since the last
    // build.
    m_drawnIn = brightnessOf(this);
    // The open popovers follow the new variable: the limit editor in place, the others anew.
    if (m_limitEditor)
        m_limitEditor->setLimits(m_in.limits);
    // The popover is anchored to a button that this rebuild may replace. It is closed now and
    // opened again from the event loop, when the new button exists.
    if (m_visualizationsPopover) {
        m_visualizationsPopover->closeOverlay();
        m_visualizationsPopover = nullptr;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // toggleVisualizations would close a popover that was opened in the meantime,
                // hence the test.
                if (!m_visualizationsPopover)
                    toggleVisualizations();
            },
            Qt::QueuedConnection);
    }

    const VariableSelectorLayoutType type = m_in.layoutType;
    // Widgets of another layout are dropped first. While the layout stays the same, the compact or
    // mobile widget lives on and is only given new inputs.
    if (type != VariableSelectorLayoutType::compact && m_compact) {
        m_compact->deleteLater();
        m_compact = nullptr;
    }
    if (type != VariableSelectorLayoutType::mobile && m_mobile) {
        m_mobile->deleteLater();
        m_mobile = nullptr;
    }
    // Hidden at once because deleteLater waits for the event loop, and until then the old content
    // would show beside the new. It cannot be deleted directly: the rebuild may come from a click
    // on one of its own buttons, such as the details toggle.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    QPointer<GraphDataSelector> self = this;
    // A copy of the owner's callbacks in which only onChanged is rerouted, through this row and
    // its guard.
    GraphDataSelectorCallbacks cb = m_cb;
    cb.onChanged = [self](const VelmoraVariable &v) {
        if (self)
            self->report(v);
    };
    if (type == VariableSelectorLayoutType::compact) {
        if (!m_compact) {
            m_compact = new GraphVariableSelectorCompact(m_in, cb, m_services, this);
            // Index 0 keeps the row above the box of children, which is added at the end.
            m_column->insertWidget(0, m_compact);
        } else {
            m_compact->setCallbacks(cb);
            m_compact->setInputs(m_in);
        }
    } else if (type == VariableSelectorLayoutType::mobile) {
        if (!m_mobile) {
            m_mobile = new GraphDataSelectorMobileLayout(
                m_in, cb, m_services,
                [self] {
                    if (self)
                        self->openColorDialog();
                },
                this);
            m_column->insertWidget(0, m_mobile);
        } else {
            m_mobile->setCallbacks(cb);
            m_mobile->setInputs(m_in);
        }
    } else {
        m_content = new QWidget(this);
        auto *col = new QVBoxLayout(m_content);
        col->setContentsMargins(0, 0, 0, 0);
        buildDesktop(col);
        m_column->insertWidget(0, m_content);
    }
    // Reused child rows still sit in the old box. Its deletion is deferred, which gives
    // buildChildren time to move them into the new one.
    if (m_childrenBox) {
        m_childrenBox->hide();
        m_childrenBox->deleteLater();
        m_childrenBox = nullptr;
    }
    // Without a composite the kept rows have nothing to show. Clearing the list makes a later
    // composite start with new rows.
    if (!m_in.variable.isComposite()) {
        for (auto *r : m_childRows)
            r->deleteLater();
        m_childRows.clear();
        return;
    }
    m_childrenBox = new QWidget(this);
    auto *col = new QVBoxLayout(m_childrenBox);
    col->setContentsMargins(24, 0, 0, 0);
    buildChildren(col);
    m_column->addWidget(m_childrenBox);
}

void GraphDataSelector::buildDesktop(QVBoxLayout *into)
{
    // The lambdas below that capture v hold a copy of the variable. The copy stays right until the
    // next rebuild, because setInputs skips the rebuild only when the variable is equal.
    const VelmoraVariable &v = m_in.variable;
    QPointer<GraphDataSelector> self = this;
    Report report = [self](const VelmoraVariable &n) {
        if (self)
            self->report(n);
    };
    const bool composite = isCompositeParent();
    const bool child = m_in.isSubRangeVariable;
    const bool box = m_in.coordinatesType == CoordinatesType::box;

    auto *primary = new QWidget(m_content);
    auto *wrap = new WrapLayout(primary, 8);
    // Positions count from 0 but are shown from 1, so position 2 reads as 3.
    auto *pos = new QLabel(QString::number(v.position + 1), primary);
    pos->setObjectName(QStringLiteral("row_position"));
    wrap->addWidget(pos);
    // The buttons hold a copy of the callbacks and need no pointer to the row. An unset callback
    // leaves its button without effect.
    auto cb = m_cb;
    wrap->addWidget(new VelmoraIconButton(
        glyph::arrowUp,
        [cb] {
            if (cb.onMoveUp)
                cb.onMoveUp();
        },
        tx(l10n::geMoveUp), 16, primary));
    wrap->addWidget(new VelmoraIconButton(
        glyph::arrowDown,
        [cb] {
            if (cb.onMoveDown)
                cb.onMoveDown();
        },
        tx(l10n::geMoveDown), 16, primary));
    wrap->addWidget(new VelmoraIconButton(
        glyph::copy,
        [cb, v] {
            if (cb.onCopy)
                cb.onCopy(v);
        },
        tx(l10n::geCopyMetric), 16, primary));
    wrap->addWidget(new VelmoraIconButton(
        glyph::trash2,
        [cb, v] {
            if (cb.onRemove)
                cb.onRemove(v);
        },
        tx(l10n::geRemoveMetric), 16, primary));
    // The metrics of a composite parent are chosen in its child rows, so it gets no metric or
    // calculation picker here, and no colour swatch further down.
    if (!composite) {
        wrap->addWidget(metricPicker(
            metricOptions(), v.metric,
            [self](const VelmoraQuerableMetric &m) {
                if (self)
                    self->chooseMetric(m);
            },
            primary, false));
        wrap->addWidget(calcDropdown(v, m_in.configuration.xAxisType, report, tx(l10n::geCalcType),
            tx(l10n::geCalcType), primary));
    }
    if (box && !child)
        wrap->addWidget(graphTypeDropdown(v, report, primary));
    if (!composite)
        wrap->addWidget(makeColorSwatch(
            m_shownColor, tx(l10n::geChangeColor),
            [self] {
                if (self)
                    self->openColorDialog();
            },
            primary));
    auto *toggle = new VelmoraIconButton(
        m_detailsShown ? glyph::chevronUp : glyph::chevronDown,
        [self] {
            if (self)
                self->toggleDetails();
        },
        m_detailsShown ? tx(l10n::geShowLess) : tx(l10n::geShowMore), 16, primary);
    toggle->setObjectName(QStringLiteral("details_toggle"));
    wrap->addWidget(toggle);
    into->addWidget(primary);
    // A folded row stops here: the details are not hidden but not created at all.
    if (!m_detailsShown)
        return;

    auto *details = new QWidget(m_content);
    details->setObjectName(QStringLiteral("row_details"));
    auto *dcol = new QVBoxLayout(details);
    dcol->setContentsMargins(0, 0, 0, 0);
    std::vector<QWidget *> basics;
    // The name field receives a function that reads the current variable instead of a copy taken
    // now. Once the row is gone, the function returns an empty variable.
    if (!shouldHideParentNameField())
        basics.push_back(keptNameField(
            m_nameField, v, [self] { return self ? self->m_in.variable : VelmoraVariable {}; },
            report, details));
    if (box && !child) {
        basics.push_back(ySideDropdown(v, report, tx(l10n::geYAxis), details));
        basics.push_back(xSideDropdown(v, report, tx(l10n::geXAxis), details));
    }
    if (!box && !v.metric.isEmpty()) {
        // The domain is the part before the first dot: "sleep.duration" gives "sleep". Domains
        // other than the two tested below leave the list of entries empty.
        const QString domain = v.metric.section(QLatin1Char('.'), 0, 0);
        std::vector<QString> entries;
        if (domain == QLatin1String("training") || domain == QLatin1String("sleep"))
            entries = {QStringLiteral("type"), QStringLiteral("integration")};
        auto *split = new VelmoraDropdownButton<QString>(
            std::nullopt, [v, report](const QString &) { report(v); }, entries, QString(), details);
        split->setItemLabel([](const QString &entry) {
            return entry == QLatin1String("type") ? tx(l10n::geSplitType)
                                                  : tx(l10n::geSplitIntegration);
        });
        basics.push_back(split);
    }
    // A null group is left out of the column.
    if (auto *g = detailGroup(tx(l10n::geBasics), basics, nullptr, details))
        dcol->addWidget(g);
    if (!child) {
        std::vector<QWidget *> display;
        // A count of one or more goes into the button's caption; at zero the plain caption is
        // used.
        const int count = visualizationCount(v, m_in.coordinatesType);
        auto *vis = new VelmoraOutlinedIconButton(
            glyph::activity,
            count >= 1 ? tx(l10n::geVisualizationsCount).arg(count) : tx(l10n::geVisualizations),
            [self] {
                if (self)
                    self->toggleVisualizations();
            },
            details);
        vis->setObjectName(QStringLiteral("visualizations_button"));
        m_visualizationsButton = vis;
        display.push_back(vis);
        if (supportsParentOnlyOverlays(v.type)) {
            const size_t n = m_in.limits.size();
            auto *extra = new VelmoraOutlinedIconButton(
                glyph::plus,
                n >= 1 ? tx(l10n::geExtraVisualizationsCount).arg(n)
                       : tx(l10n::geExtraVisualizations),
                [self] {
                    if (self)
                        self->toggleExtraVisualizations();
                },
                details);
            extra->setObjectName(QStringLiteral("extra_visualizations_button"));
            m_extraButton = extra;
            display.push_back(extra);
        }
        if (auto *g = detailGroup(tx(l10n::geDisplay), display, nullptr, details))
            dcol->addWidget(g);
    }
    std::vector<QWidget *> data;
    if (!composite) {
        auto *time = new VelmoraIconButton(
            glyph::calendar,
            [self] {
                if (self)
                    self->pressTimeRangeButton();
            },
            v.timeRange ? tx(l10n::geClearOwnRange) : tx(l10n::geSetOwnRange), 16, details);
        time->setObjectName(QStringLiteral("time_range_button"));
        data.push_back(time);
    }
    // The picker appears whenever the variable has a range, even for a composite parent, which has
    // no button to set or clear one.
    if (v.timeRange)
        data.push_back(new VelmoraWidgetTimeRangePickerWithSettings(
            *v.timeRange,
            [v, report](const VelmoraTimeRange &r) {
                log().debug(QStringLiteral("onChanged time range: ") + r.toString());
                report(v.copyWith({.timeRange = r}));
            },
            true, details));
    if (!composite) {
        auto *filter = new VelmoraIconButton(
            glyph::funnel,
            [self] {
                if (self)
                    self->toggleFilterPopover();
            },
            v.filters.empty() ? tx(l10n::geAddOwnFilters) : tx(l10n::geOwnFiltersActive), 16,
            details);
        filter->setObjectName(QStringLiteral("filter_button"));
        m_filterButton = filter;
        data.push_back(filter);
    }
    // With no filters there is no footer, and only the button is left for adding the first one.
    QWidget *footer = v.filters.empty() ? nullptr : filterChips(v, report, details);
    if (auto *g = detailGroup(tx(l10n::geData), data, footer, details))
        dcol->addWidget(g);
    into->addWidget(details);
}

void GraphDataSelector::reportChildren(std::vector<VelmoraVariable> children)
{
    // A child is not reported alone: the list goes into a copy of the parent variable, so the
    // owner sees one changed parent.
    report(m_in.variable.copyWith({.children = std::move(children)}));
}

void GraphDataSelector::addChild()
{
    const VelmoraVariable &p = m_in.variable;
    // The variable may have changed since the add button was built, so the limit is tested again.
    if (!canAddChild(p))
        return;
    std::vector<VelmoraVariable> children = p.children;
    children.push_back(newChildVariable(
        p, m_services.freshKey(), int64_t(children.size()), createRandomColorWithOpacity()));
    reportChildren(std::move(children));
}

void GraphDataSelector::buildChildren(QVBoxLayout *into)
{
    const VelmoraVariable &p = m_in.variable;
    QPointer<GraphDataSelector> self = this;
    // A nested row that is itself composite lists its children without this title and add button.
    if (!m_in.isSubRangeVariable) {
        const bool range = p.type == GraphType::range;
        auto *head = new QWidget(m_childrenBox);
        auto *h = new QHBoxLayout(head);
        h->setContentsMargins(0, 0, 0, 0);
        auto *title
            = new QLabel(QStringLiteral("%1 (%2)")
                             .arg(range ? tx(l10n::geRangeMetrics) : tx(l10n::geChildMetrics))
                             .arg(p.children.size()),
                head);
        title->setObjectName(QStringLiteral("children_title"));
        h->addWidget(title);
        if (canAddChild(p)) {
            auto *add = new VelmoraIconButton(
                glyph::plus,
                [self] {
                    if (self)
                        self->addChild();
                },
                range ? tx(l10n::geAddRangeMetric) : tx(l10n::geAddChildMetric), 16, head);
            add->setObjectName(QStringLiteral("add_child"));
            h->addWidget(add);
        }
        h->addStretch(1);
        into->addWidget(head);
    }
    // Rows keep their place: the row at an index is updated, not made anew.
    while (m_childRows.size() > p.children.size()) {
        // Rows are matched to children by index, not by key. Going from 3 children to 2 deletes
        // the last row; if the first child was the one removed, rows 0 and 1 take over the former
        // children 1 and 2.
        m_childRows.back()->deleteLater();
        m_childRows.pop_back();
    }
    for (size_t i = 0; i < p.children.size(); ++i) {
        GraphDataSelectorInputs in;
        in.variable = p.children[i];
        // Settings of the whole graph are handed down unchanged; only the variable and the colour
        // come from the child.
        in.configuration = m_in.configuration;
        in.color = QColor::fromRgba(p.children[i].colorArgb);
        in.coordinatesType = m_in.coordinatesType;
        in.limits = m_in.limits;
        in.otherVariables = m_in.otherVariables;
        in.layoutType = m_in.layoutType;
        // Makes the nested row leave out the graph type, axis and display controls.
        in.isSubRangeVariable = true;
        GraphDataSelectorCallbacks cb;
        // Reads the list when called, not when the row is built, so an edit lands in the newest
        // list. Once this row is gone the list is empty.
        auto children = [self]() {
            return self ? self->m_in.variable.children : std::vector<VelmoraVariable> {};
        };
        // The index is tested on each call because the list may have become shorter since the
        // callback was made.
        cb.onChanged = [self, i, children](const VelmoraVariable &c) {
            auto list = children();
            if (!self || i >= list.size())
                return;
            list[i] = c;
            self->reportChildren(list);
        };
        cb.onRemove = [self, i, children](const VelmoraVariable &) {
            auto list = children();
            if (!self || i >= list.size())
                return;
            // With children A, B and C, removing index 1 reports A and C.
            list.erase(list.begin() + long(i));
            self->reportChildren(list);
        };
        cb.onCopy = [self, children](const VelmoraVariable &c) {
            if (!self || !canAddChild(self->m_in.variable))
                return;
            auto list = children();
            VelmoraVariable copy = c;
            // The copy needs a key of its own to stay distinct from the original. Its position is
            // the list size before it is added: with 3 children it gets position 3, shown as 4.
            copy.key = self->m_services.freshKey();
            copy.position = int64_t(list.size());
            copy.colorArgb = createRandomColorWithOpacity();
            list.push_back(copy);
            self->reportChildren(list);
        };
        cb.onMoveUp = [self, i, children] {
            if (!self)
                return;
            // If moveChildAt gives back nothing, no change is reported. The last argument tells up
            // from down.
            if (auto moved = moveChildAt(children(), i, true))
                self->reportChildren(*moved);
        };
        cb.onMoveDown = [self, i, children] {
            if (!self)
                return;
            if (auto moved = moveChildAt(children(), i, false))
                self->reportChildren(*moved);
        };
        cb.onClearTimeRange = [self, i, children] {
            auto list = children();
            if (!self || i >= list.size())
                return;
            // This callback carries no variable, so the parent clears the range in its own list,
            // at the row's index.
            list[i].timeRange.reset();
            self->reportChildren(list);
        };
        if (i < m_childRows.size()) {
            // The callbacks go in before the inputs: setInputs may rebuild the row, and the new
            // buttons copy the callbacks they find.
            m_childRows[i]->setCallbacks(cb);
            m_childRows[i]->setInputs(in);
            // Takes a reused row out of the old box, whose pending deletion would otherwise
            // destroy the row too.
            m_childRows[i]->setParent(m_childrenBox);
        } else {
            m_childRows.push_back(new GraphDataSelector(in, cb, m_services, m_childrenBox));
        }
        auto *line = new QWidget(m_childrenBox);
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        // A thin vertical bar beside each child row ties it visually to the parent.
        auto *joint = new QWidget(line);
        joint->setFixedWidth(2);
        joint->setAttribute(Qt::WA_StyledBackground);
        joint->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.4);"));
        h->addWidget(joint);
        h->addWidget(m_childRows[i], 1);
        // Qt hides a widget that is given a new parent, so a reused row has to be shown again.
        m_childRows[i]->show();
        into->addWidget(line);
    }
}

} // namespace velmora

#include "moc_graph_data_selector.cpp"
