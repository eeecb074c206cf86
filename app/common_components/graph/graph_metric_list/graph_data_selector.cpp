/*
 * Edits one graph variable as a desktop row, a compact card or a mobile row with a bottom sheet,
 * chosen by layoutType. GraphDataSelector owns the other two editors and, for a composite
 * variable, one nested GraphDataSelector per child. A control copies the variable, changes what it
 * edits and passes the copy to onChanged; the owner answers with setInputs, which rebuilds widgets
 * from the new inputs. Handlers that call back into an editor hold it by QPointer, because it may
 * be gone when they run. A nested editor gets its callbacks before its inputs, since setInputs
 * builds buttons that copy them.
 */
#include "common_components/graph/graph_metric_list/graph_data_selector.h"

#include "common_components/datetime/widget_time_range_picker.h"
#include "common_components/filter/filter_input.h"
#include "common_components/filter/velmora_filter_chip.h"
#include "common_components/graph/graph_metric_list/graph_limit_editor.h"
#include "common_components/graph/graph_metric_list/graph_variable_list.h"
#include "common_components/filter/filter_suggestion_list.h"
#include "common_components/input/column_selector.h"
#include "common_components/input/queryable_metrics_dropdown.h"
#include "common_components/input/queryable_metrics_source.h"
#include "logger.h"
#include "ui_library/button/velmora_buttons.h"
#include "ui_library/checkbox/velmora_checkbox.h"
#include "ui_library/dialog/modal_overlay.h"
#include "ui_library/dialog/velmora_dialog.h"
#include "ui_library/dropdown/velmora_dropdown_button.h"
#include "ui_library/form/settings_forms.h"
#include "ui_library/input/velmora_text_fields.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

namespace {

using Report = std::function<void(const VelmoraVariable &)>;

// Shared by the three layouts. The selected entry is looked up from the metric's id among the same
// options that fill the list, so both must come from one options vector.
QWidget *metricPicker(const std::vector<VelmoraQuerableMetric> &options, const QString &metric,
    std::function<void(const VelmoraQuerableMetric &)> onChosen, QWidget *parent, bool fullWidth)
{
    QuerableMetricsDropdownOptions o;
    o.label = QStringLiteral("Metric");
    o.showLabel = true;
    o.metrics = options;
    o.selectedMetric = selectedMetricOption(options, metric);
    o.onMetricSelected = std::move(onChosen);
    // Infinity asks for the full width, as the card and the sheet do; the desktop row leaves the
    // width option at its default.
    if (fullWidth)
        o.width = std::numeric_limits<double>::infinity();
    auto *p = new QuerableMetricsDropdown2(o, parent);
    p->setObjectName(QStringLiteral("metric_picker"));
    return p;
}

// The handler copies the variable as it was when the dropdown was built, so the widgets must be
// rebuilt after a change or the next edit would start from old values. The graph type and axis
// side dropdowns below work the same way. The types on offer depend on the x axis.
QWidget *calcDropdown(const VelmoraVariable &v, XAxisType axis, const Report &report,
    const QString &label, const QString &placeholder, QWidget *parent)
{
    auto *d = new VelmoraDropdownButton<CalculationType>(v.calculationType,
        [v, report](const CalculationType &c) { report(v.copyWith({.calculationType = c})); },
        availableCalculationTypes(axis), placeholder, parent);
    d->setItemLabel([](const CalculationType &c) { return enumName(c); });
    d->setLabel(label);
    d->setObjectName(QStringLiteral("calc_type"));
    return d;
}

QWidget *graphTypeDropdown(const VelmoraVariable &v, const Report &report, QWidget *parent)
{
    auto *d = new VelmoraDropdownButton<GraphType>(v.type,
        [v, report](const GraphType &t) { report(v.copyWith({.type = t})); }, allGraphTypes(),
        QStringLiteral("Graph type"), parent);
    d->setItemLabel(graphTypeLabel);
    d->setLabel(QStringLiteral("Visualization"));
    d->setObjectName(QStringLiteral("graph_type"));
    return d;
}

QWidget *ySideDropdown(const VelmoraVariable &v, const Report &report, const QString &label, QWidget *parent)
{
    auto *d = new VelmoraDropdownButton<YAxisSide>(v.yAxisSide,
        [v, report](const YAxisSide &s) { report(v.copyWith({.yAxisSide = s})); },
        {YAxisSide::left, YAxisSide::right}, QStringLiteral("Y-Axis Side"), parent);
    d->setItemLabel([](const YAxisSide &s) {
        return s == YAxisSide::left ? QStringLiteral("Left") : QStringLiteral("Right");
    });
    d->setLabel(label);
    d->setObjectName(QStringLiteral("y_axis_side"));
    return d;
}

QWidget *xSideDropdown(const VelmoraVariable &v, const Report &report, const QString &label, QWidget *parent)
{
    auto *d = new VelmoraDropdownButton<XAxisSide>(v.xAxisSide,
        [v, report](const XAxisSide &s) { report(v.copyWith({.xAxisSide = s})); },
        {XAxisSide::bottom, XAxisSide::top}, QStringLiteral("X-Axis Side"), parent);
    d->setItemLabel([](const XAxisSide &s) {
        return s == XAxisSide::bottom ? QStringLiteral("Bottom") : QStringLiteral("Top");
    });
    d->setLabel(label);
    d->setObjectName(QStringLiteral("x_axis_side"));
    return d;
}

/// The name field of a row: one being edited stays through the owner's rebuild, so a name
/// changed elsewhere does not overwrite what is being typed; saving reads the row's variable
/// of that moment.
QWidget *keptNameField(QPointer<VelmoraSaveableTextField> &kept, const VelmoraVariable &v,
    std::function<VelmoraVariable()> current, const Report &report, QWidget *parent)
{
    // Moving the field under the new parent takes it out of the old container, which would
    // otherwise delete it together with the text being typed.
    if (kept && kept->isEditing()) {
        kept->setParent(parent);
        return kept;
    }
    auto *f = new VelmoraSaveableTextField(v.name,
        [current, report](const QString &text) { report(current().copyWith({.name = text})); }, 220, parent);
    f->setObjectName(QStringLiteral("display_name"));
    f->setToolTip(QStringLiteral("Use custom name"));
    // The caller's QPointer remembers the field for the next rebuild and turns null by itself if
    // the field is deleted first.
    kept = f;
    return f;
}

// Saves onto the variable as it was at build time, unlike keptNameField. That suits the mobile
// sheet, which is rebuilt after each update and so hands in a fresh variable.
QWidget *nameField(const VelmoraVariable &v, const Report &report, QWidget *parent)
{
    auto *f = new VelmoraSaveableTextField(v.name,
        [v, report](const QString &text) { report(v.copyWith({.name = text})); }, 220, parent);
    f->setObjectName(QStringLiteral("display_name"));
    f->setToolTip(QStringLiteral("Use custom name"));
    return f;
}

// An OverlaySwitch carries a pointer to a bool member of the variable, so one handler serves the
// whole set: v.*field gives the starting state and n.*field takes the new one.
std::vector<QWidget *> overlayCheckboxes(const VelmoraVariable &v, CoordinatesType coords,
    const Report &report, QWidget *parent)
{
    std::vector<QWidget *> out;
    for (const OverlaySwitch &s : availableOverlaySwitches(v.type, coords)) {
        auto field = s.field;
        auto *c = new VelmoraCheckbox(v.*field,
            [v, report, field](bool on) {
                // An empty copyWith gives a plain copy; the member is known at run time only, so
                // it cannot be named inside the braces.
                VelmoraVariable n = v.copyWith({});
                n.*field = on;
                report(n);
            },
            s.label, parent);
        c->setObjectName(QStringLiteral("overlay_switch"));
        out.push_back(c);
    }
    return out;
}

// Gives the starting value for a metric's own time range. A graph showing one week yields that
// same week, so the curve does not jump when the range is set; a graph without a range yields the
// last thirty days by the given clock.
VelmoraTimeRange newOwnRange(const std::optional<VelmoraTimeRange> &graphRange, const Clock &clock)
{
    return graphRange ? *graphRange : lastThirtyDays(clock);
}

// The popover that will hold this content does not exist yet while the content is built, so
// closing is passed in as a function that looks the popover up when it is pressed.
QWidget *filterPopoverContent(const VelmoraVariable &v, const Report &report,
    const FilterEditorServices &services, std::function<void()> close, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout();
    head->addWidget(makeSectionTitle(QStringLiteral("Metric specific Filters"), box, false), 1);
    head->addWidget(new VelmoraIconButton(graphGlyph::close, close, QStringLiteral("Close"), 16, box));
    col->addLayout(head);
    // Each change goes out at once; the popover's "Apply" only closes.
    auto *input = new FilterInput(v.filters,
        [v, report](const std::vector<VelmoraFilter> &filters) { report(v.copyWith({.filters = filters})); },
        services, box);
    col->addWidget(input);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    // An empty filter list means the global filters apply. The change is reported before closing,
    // because closing ends the popover that holds this button.
    buttons->addWidget(new VelmoraTextButton(QStringLiteral("Use global filters"), [v, report, close] {
        VelmoraVariable n = v;
        n.filters.clear();
        report(n);
        close();
    }, box));
    buttons->addWidget(new VelmoraButton(QStringLiteral("Apply"), close, box));
    col->addLayout(buttons);
    return box;
}

// Shows one removable chip per filter, wrapping onto further lines. Callers skip it for an empty
// list.
QWidget *filterChips(const VelmoraVariable &v, const Report &report, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *wrap = new WrapLayout(box, 6);
    for (const VelmoraFilter &f : v.filters) {
        wrap->addWidget(new VelmoraFilterChip(f, [v, report, f] {
            VelmoraVariable n = v;
            // The filter is found by value, not by index. With filters {a, b, a}, removing the
            // third chip erases the first a and leaves {b, a}; the other copy stays. A filter that
            // is not found leaves the list as it was, and the variable is still reported.
            auto it = std::find(n.filters.begin(), n.filters.end(), f);
            if (it != n.filters.end())
                n.filters.erase(it);
            report(n);
        }, {}, box));
    }
    return box;
}

// Returns null when there is neither a control nor a footer, so callers test the result before
// adding it and no bare title appears. Controls and footer are moved into the group, whatever
// parent they were made with.
QWidget *detailGroup(const QString &title, std::vector<QWidget *> controls, QWidget *footer, QWidget *parent)
{
    if (controls.empty() && !footer)
        return nullptr;
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 4, 0, 4);
    col->addWidget(makeSectionTitle(title, box));
    auto *flow = new QWidget(box);
    auto *wrap = new WrapLayout(flow, 8);
    for (QWidget *c : controls) {
        c->setParent(flow);
        wrap->addWidget(c);
    }
    col->addWidget(flow);
    if (footer) {
        footer->setParent(box);
        col->addWidget(footer);
    }
    return box;
}

// Takes over the widgets it is given, so callers may create them without a parent.
QWidget *hrow(QWidget *parent, std::vector<QWidget *> items)
{
    auto *box = new QWidget(parent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : items) {
        w->setParent(box);
        h->addWidget(w);
    }
    return box;
}

} // namespace

// ---- GraphDataSelector ----

GraphDataSelector::GraphDataSelector(GraphDataSelectorInputs inputs,
    GraphDataSelectorCallbacks callbacks, GraphEditorServices services, QWidget *parent)
    : QWidget(parent), m_in(std::move(inputs)), m_cb(std::move(callbacks)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("graph_data_selector"));
    // The shown colour is what the swatch paints; the pending one collects picks from the colour
    // dialog until they are saved. Both start from the same opaque colour.
    m_pendingColor = m_shownColor = ensureColorNotTransparent(m_in.color);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    // The queued connection runs the rebuild from the event loop, after the code that emitted the
    // change has returned. Passing this as context ends the connection together with the row.
    connect(&m_services.metrics(), &QueryableMetricsSource::changed, this, [this] { rebuild(); },
        Qt::QueuedConnection);
    rebuild();
}

// Open popovers are closed with the row, so none stays on screen with controls that no longer
// reach an owner. A QPointer is null if its popover is already gone.
GraphDataSelector::~GraphDataSelector()
{
    for (auto *p : {m_visualizationsPopover.data(), m_extraPopover.data(), m_filterPopover.data()})
        if (p)
            p->closeOverlay();
}

// A child row is never treated as a composite parent, even when its own variable is composite; it
// keeps its metric, calculation and colour controls.
bool GraphDataSelector::isCompositeParent() const
{
    return m_in.variable.isComposite() && !m_in.isSubRangeVariable;
}

// A composite without children still shows its name field; the field goes once the first child is
// there.
bool GraphDataSelector::shouldHideParentNameField() const
{
    return isCompositeParent() && !m_in.variable.children.empty();
}

void GraphDataSelector::setInputs(GraphDataSelectorInputs inputs)
{
    // The comparison must come before m_in is replaced. An update that repeats the old colour
    // leaves a pick in the open dialog alone; a different colour from the owner overrides both the
    // shown and the pending one.
    if (inputs.color != m_in.color)
        m_pendingColor = m_shownColor = ensureColorNotTransparent(inputs.color);
    m_in = std::move(inputs);
    rebuild();
}

// Takes the catalogue's options for the current x axis and adds the custom metrics. It is read
// anew on each desktop rebuild, which is why a change signal from the metrics source leads to
// rebuild.
std::vector<VelmoraQuerableMetric> GraphDataSelector::metricOptions() const
{
    const QueryableMetricsSource &s = m_services.metrics();
    return withCustomMetrics(catalogueMetricOptions(s.isInitialized(), s.availableMetrics(),
                                 s.allMetrics(), m_in.configuration.xAxisType),
        m_services.customMetrics());
}

// The single way out for variable changes of the row, its popovers, its nested editors and its
// children. m_in stays untouched here; it changes when the owner calls setInputs.
void GraphDataSelector::report(const VelmoraVariable &variable)
{
    if (m_cb.onChanged)
        m_cb.onChanged(variable);
}

// A new metric brings its theme colour along unless the user has overridden it.
void GraphDataSelector::chooseMetric(const VelmoraQuerableMetric &metric)
{
    const VelmoraVariable &v = m_in.variable;
    uint32_t color = v.colorArgb;
    // Without a theme colour for the metric, the variable keeps the colour it had. With
    // overrideThemeColor set, the lookup is skipped altogether.
    if (!v.overrideThemeColor)
        if (const auto c = m_services.colorForMetric(this, metric.variable))
            color = c->rgba();
    report(v.copyWith({.colorArgb = color, .metric = metric.variable}));
}

// The dialog may outlive the row, hence the checks of self. Picks go to pickColor while the dialog
// is open, and saveColor runs if it ends with a save.
void GraphDataSelector::openColorDialog()
{
    QPointer<GraphDataSelector> self = this;
    showGraphColorDialog(this, ensureColorNotTransparent(m_in.color),
        [self](const QColor &c) {
            if (self)
                self->pickColor(c);
        },
        [self](bool saved) {
            if (self && saved)
                self->saveColor();
        });
}

// Stores the pick without repainting or reporting, so the row keeps its colour until saveColor.
void GraphDataSelector::pickColor(const QColor &color)
{
    m_pendingColor = ensureColorNotTransparent(color);
}

// The shown colour is set before the report, because an owner that answers at once with setInputs
// rebuilds the row inside that call. rgba() packs the alpha into the top byte, so opaque red is
// stored as 0xffff0000.
void GraphDataSelector::saveColor()
{
    m_shownColor = m_pendingColor;
    report(m_in.variable.copyWith({.colorArgb = m_pendingColor.rgba()}));
    // The mobile layout edits its own copy of the variable, so it must be told the colour or its
    // next edit would report the old one.
    if (m_mobile)
        m_mobile->takeSavedColor(m_pendingColor);
    rebuild();
}

// The flag is shared with resizeEvent, which hands it to rowDetailsShown at the next width change
// and may replace it.
void GraphDataSelector::toggleDetails()
{
    m_detailsShown = !m_detailsShown;
    rebuild();
}

// Lets a width change open or close the details of a desktop row; the other two layouts have no
// such part and return early.
void GraphDataSelector::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_in.layoutType != VariableSelectorLayoutType::desktop)
        return;
    const double w = event->size().width();
    // The earlier width is needed for the decision, so it is overwritten after the call, not
    // before. The new width is recorded even when the details stay as they are.
    const bool shown = rowDetailsShown(m_recordedWidth, w, m_detailsShown);
    m_recordedWidth = w;
    if (shown != m_detailsShown) {
        m_detailsShown = shown;
        // The rebuild replaces widgets of the layout that is being resized right now, so it waits
        // for the event loop.
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    }
}

QWidget *GraphDataSelector::filterPopover() const
{
    return m_filterPopover ? m_filterPopover.data() : nullptr;
}

// The editor is made without a parent; the layout it is added to takes it over. Its handler reads
// m_in at the moment of the change instead of a captured variable, because rebuild keeps the
// editor and updates it in place.
QWidget *GraphDataSelector::makeLimitEditor()
{
    QPointer<GraphDataSelector> self = this;
    m_limitEditor = new GraphLimitEditor(m_in.limits,
        [self](const std::vector<GraphLimit> &limits) {
            if (self)
                self->report(self->m_in.variable.copyWith({.limits = limits}));
        },
        m_services);
    return m_limitEditor;
}

// Works as a switch: a press while the popover is open closes it. The pointer must therefore be
// null when the aim is to open, which rebuild takes care of before it calls this again.
void GraphDataSelector::toggleVisualizations()
{
    if (m_visualizationsPopover) {
        m_visualizationsPopover->closeOverlay();
        return;
    }
    auto *box = new QWidget();
    auto *col = new QVBoxLayout(box);
    col->addWidget(makeSectionTitle(QStringLiteral("Visualizations"), box, false));
    QPointer<GraphDataSelector> self = this;
    Report report = [self](const VelmoraVariable &v) {
        if (self)
            self->report(v);
    };
    for (QWidget *c : overlayCheckboxes(m_in.variable, m_in.coordinatesType, report, box))
        col->addWidget(c);
    // The popover hangs on the button where there is one and on the row otherwise.
    m_visualizationsPopover = openAnchoredPopover(m_visualizationsButton ? m_visualizationsButton : this,
        box, 260, true, QStringLiteral("visualizations_popover"));
}

// Holds the limit editor, which rebuild refreshes through setLimits, so this popover stays open
// while limits are being changed.
void GraphDataSelector::toggleExtraVisualizations()
{
    if (m_extraPopover) {
        m_extraPopover->closeOverlay();
        return;
    }
    auto *box = new QWidget();
    auto *col = new QVBoxLayout(box);
    col->addWidget(makeSectionTitle(QStringLiteral("Extra Visualizations"), box, false));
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
    // Reads m_filterPopover when pressed, not now: the member is assigned further down, after the
    // content that uses this function has been built.
    auto close = [self] {
        if (self && self->m_filterPopover)
            self->m_filterPopover->closeOverlay();
    };
    auto *content = filterPopoverContent(m_in.variable, report, m_services.filters, close, nullptr);
    // Stays open on an outside press: typing filters takes several presses elsewhere.
    m_filterPopover = openAnchoredPopover(m_filterButton ? m_filterButton : this, content, 540,
        false, QStringLiteral("metric_filter_popover"));
}

// One button does both jobs. A metric with its own range asks the owner to clear it through
// onClearTimeRange and reports no variable; a metric without one gets a starting range and is
// reported through onChanged.
void GraphDataSelector::pressTimeRangeButton()
{
    if (m_in.variable.timeRange) {
        if (m_cb.onClearTimeRange)
            m_cb.onClearTimeRange();
        return;
    }
    report(m_in.variable.copyWith({.timeRange = newOwnRange(m_in.graphTimeRange, m_services.clockOrSystem())}));
}

// Brings the widgets in line with m_in. The compact and mobile editors are kept and updated while
// the layout type stays the same, so a collapsed card or an open sheet survives; the desktop
// content is made anew. Child rows are handled last, below the variable's own editor.
void GraphDataSelector::rebuild()
{
    // The open popovers follow the new variable: the limit editor in place, the others anew.
    if (m_limitEditor)
        m_limitEditor->setLimits(m_in.limits);
    // The checkboxes in this popover captured the variable it was opened with, so they have to be
    // remade. Clearing the pointer at once matters: toggleVisualizations would take a popover that
    // is still closing for an open one and not open another.
    if (m_visualizationsPopover) {
        m_visualizationsPopover->closeOverlay();
        m_visualizationsPopover = nullptr;
        // Reopening waits for the event loop, by when a desktop row has stored its new button to
        // hang the popover on. The check inside keeps the call from closing a popover that was
        // opened in the meantime.
        QMetaObject::invokeMethod(this, [this] {
            if (!m_visualizationsPopover)
                toggleVisualizations();
        }, Qt::QueuedConnection);
    }

    const VariableSelectorLayoutType type = m_in.layoutType;
    // An editor of the layout just left is dropped here, before the one for the new layout is made
    // below.
    if (type != VariableSelectorLayoutType::compact && m_compact) {
        m_compact->deleteLater();
        m_compact = nullptr;
    }
    if (type != VariableSelectorLayoutType::mobile && m_mobile) {
        m_mobile->deleteLater();
        m_mobile = nullptr;
    }
    // A rebuild can run inside the click handler of a button in this very content, as with the
    // details toggle. Deletion therefore waits for the event loop, and hiding keeps the old row
    // from showing next to the new one until then.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    QPointer<GraphDataSelector> self = this;
    // The nested editor gets the owner's callbacks as they are, except onChanged, which is led
    // through report so that it uses the m_cb of the moment.
    GraphDataSelectorCallbacks cb = m_cb;
    cb.onChanged = [self](const VelmoraVariable &v) {
        if (self)
            self->report(v);
    };
    if (type == VariableSelectorLayoutType::compact) {
        if (!m_compact) {
            m_compact = new GraphVariableSelectorCompact(m_in, cb, m_services, this);
            m_column->insertWidget(0, m_compact);
        } else {
            // Callbacks first: setInputs rebuilds the card, and its buttons copy the callbacks at
            // that moment. The reverse order would leave the old ones in the buttons.
            m_compact->setCallbacks(cb);
            m_compact->setInputs(m_in);
        }
    } else if (type == VariableSelectorLayoutType::mobile) {
        if (!m_mobile) {
            // The mobile layout has no colour dialog of its own. It asks this row to open one, and
            // saveColor sends the result back through takeSavedColor.
            m_mobile = new GraphDataSelectorMobileLayout(m_in, cb, m_services,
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
        // Index 0 keeps the variable's editor above the children box, which may still be in the
        // column.
        m_column->insertWidget(0, m_content);
    }
    // The old box still contains the child rows at this point. Because its deletion is deferred,
    // buildChildren has time to move them into the new box.
    if (m_childrenBox) {
        m_childrenBox->hide();
        m_childrenBox->deleteLater();
        m_childrenBox = nullptr;
    }
    if (!m_in.variable.isComposite()) {
        // A variable that stops being composite loses its rows. Clearing the list keeps it from
        // holding pointers to deleted widgets if the variable becomes composite again.
        for (auto *r : m_childRows)
            r->deleteLater();
        m_childRows.clear();
        return;
    }
    m_childrenBox = new QWidget(this);
    auto *col = new QVBoxLayout(m_childrenBox);
    // The left margin of 24 sets the children in from their parent; a nested composite is indented
    // once more inside it.
    col->setContentsMargins(24, 0, 0, 0);
    buildChildren(col);
    m_column->addWidget(m_childrenBox);
}

// Builds the main line and, if the details are shown, the groups Basics, Display and Data beneath
// it. m_content must already exist, since it becomes the parent of both parts.
void GraphDataSelector::buildDesktop(QVBoxLayout *into)
{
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
    // Positions count from zero and are shown from one: position 0 reads "1".
    auto *pos = new QLabel(QString::number(v.position + 1), primary);
    pos->setObjectName(QStringLiteral("row_position"));
    wrap->addWidget(pos);
    // The buttons keep a copy of the callbacks, so a press does not depend on m_cb, and an owner
    // may leave a callback empty, which turns the press into nothing.
    auto cb = m_cb;
    wrap->addWidget(new VelmoraIconButton(graphGlyph::arrowUp, [cb] { if (cb.onMoveUp) cb.onMoveUp(); },
        QStringLiteral("Move up"), 16, primary));
    wrap->addWidget(new VelmoraIconButton(graphGlyph::arrowDown, [cb] { if (cb.onMoveDown) cb.onMoveDown(); },
        QStringLiteral("Move down"), 16, primary));
    wrap->addWidget(new VelmoraIconButton(graphGlyph::copy, [cb, v] { if (cb.onCopy) cb.onCopy(v); },
        QStringLiteral("Copy metric"), 16, primary));
    wrap->addWidget(new VelmoraIconButton(graphGlyph::trash, [cb, v] { if (cb.onRemove) cb.onRemove(v); },
        QStringLiteral("Remove metric"), 16, primary));
    // A composite parent has no metric of its own to calculate or colour; its children carry
    // these.
    if (!composite) {
        wrap->addWidget(metricPicker(metricOptions(), v.metric, [self](const VelmoraQuerableMetric &m) {
            if (self)
                self->chooseMetric(m);
        }, primary, false));
        wrap->addWidget(calcDropdown(v, m_in.configuration.xAxisType, report, QStringLiteral("Calc type"),
            QStringLiteral("Calc type"), primary));
    }
    // Graph type and axis sides exist in box coordinates and are set on the top-level variable, so
    // child rows do not offer them.
    if (box && !child)
        wrap->addWidget(graphTypeDropdown(v, report, primary));
    if (!composite)
        wrap->addWidget(makeColorSwatch(m_shownColor, QStringLiteral("Change color"), [self] {
            if (self)
                self->openColorDialog();
        }, primary));
    auto *toggle = new VelmoraIconButton(m_detailsShown ? graphGlyph::chevronUp : graphGlyph::chevronDown,
        [self] {
            if (self)
                self->toggleDetails();
        },
        m_detailsShown ? QStringLiteral("Show less") : QStringLiteral("Show more"), 16, primary);
    toggle->setObjectName(QStringLiteral("details_toggle"));
    wrap->addWidget(toggle);
    into->addWidget(primary);
    if (!m_detailsShown)
        return;

    auto *details = new QWidget(m_content);
    details->setObjectName(QStringLiteral("row_details"));
    auto *dcol = new QVBoxLayout(details);
    dcol->setContentsMargins(0, 0, 0, 0);
    std::vector<QWidget *> basics;
    // The field can outlive this build, so it asks for the current variable when saving. Once the
    // row is gone the function gives an empty variable, which report then drops because self is
    // null too.
    if (!shouldHideParentNameField())
        basics.push_back(keptNameField(m_nameField, v, [self] { return self ? self->m_in.variable : VelmoraVariable {}; },
            report, details));
    if (box && !child) {
        basics.push_back(ySideDropdown(v, report, QStringLiteral("Y-Axis"), details));
        basics.push_back(xSideDropdown(v, report, QStringLiteral("X-Axis"), details));
    }
    if (!box && !v.metric.isEmpty()) {
        const QString domain = v.metric.section(QLatin1Char('.'), 0, 0);
        std::vector<QString> entries;
        if (domain == QLatin1String("training") || domain == QLatin1String("sleep"))
            entries = {QStringLiteral("type"), QStringLiteral("integration")};
        basics.push_back(new VelmoraDropdownButton<QString>(std::nullopt,
            [v, report](const QString &) { report(v); }, entries, QString(), details));
    }
    if (auto *g = detailGroup(QStringLiteral("Basics"), basics, nullptr, details))
        dcol->addWidget(g);
    if (!child) {
        std::vector<QWidget *> display;
        // The number appears from one upwards: with no overlays on, the button reads
        // "Visualizations", with two it reads "Visualizations (2)".
        const int count = visualizationCount(v, m_in.coordinatesType);
        auto *vis = new VelmoraOutlinedIconButton(graphGlyph::activity,
            count >= 1 ? QStringLiteral("Visualizations (%1)").arg(count) : QStringLiteral("Visualizations"),
            [self] {
                if (self)
                    self->toggleVisualizations();
            },
            details);
        vis->setObjectName(QStringLiteral("visualizations_button"));
        // Remembered as the anchor for the popover, including the one reopened after a rebuild.
        m_visualizationsButton = vis;
        display.push_back(vis);
        // Limits are offered for graph types that support parent-only overlays; the enclosing
        // check already leaves out child rows.
        if (supportsParentOnlyOverlays(v.type)) {
            const size_t n = m_in.limits.size();
            auto *extra = new VelmoraOutlinedIconButton(graphGlyph::plus,
                n >= 1 ? QStringLiteral("Extra Visualizations (%1)").arg(n) : QStringLiteral("Extra Visualizations"),
                [self] {
                    if (self)
                        self->toggleExtraVisualizations();
                },
                details);
            extra->setObjectName(QStringLiteral("extra_visualizations_button"));
            m_extraButton = extra;
            display.push_back(extra);
        }
        if (auto *g = detailGroup(QStringLiteral("Display"), display, nullptr, details))
            dcol->addWidget(g);
    }
    std::vector<QWidget *> data;
    // For a composite parent neither the time button nor the filter button is made. If it also has
    // no range and no filters, the Data group has no control and no footer, and detailGroup leaves
    // it out.
    if (!composite) {
        auto *time = new VelmoraIconButton(graphGlyph::calendar,
            [self] {
                if (self)
                    self->pressTimeRangeButton();
            },
            v.timeRange ? QStringLiteral("Clear metric-specific time range")
                        : QStringLiteral("Set metric-specific time range"),
            16, details);
        time->setObjectName(QStringLiteral("time_range_button"));
        data.push_back(time);
    }
    if (v.timeRange)
        data.push_back(new VelmoraWidgetTimeRangePickerWithSettings(
            *v.timeRange,
            [v, report](const VelmoraTimeRange &r) {
                getLogger("graphs").debug(QStringLiteral("onChanged time range: ") + r.toString());
                report(v.copyWith({.timeRange = r}));
            },
            true, details));
    if (!composite) {
        auto *filter = new VelmoraIconButton(graphGlyph::filter,
            [self] {
                if (self)
                    self->toggleFilterPopover();
            },
            v.filters.empty() ? QStringLiteral("Add metric specific filters")
                              : QStringLiteral("Metric specific filters active"),
            16, details);
        filter->setObjectName(QStringLiteral("filter_button"));
        m_filterButton = filter;
        data.push_back(filter);
    }
    // A null footer is allowed: detailGroup then adds the controls alone.
    QWidget *footer = v.filters.empty() ? nullptr : filterChips(v, report, details);
    if (auto *g = detailGroup(QStringLiteral("Data"), data, footer, details))
        dcol->addWidget(g);
    into->addWidget(details);
}

// Children are not reported on their own. The new list is put into a copy of the parent variable,
// which goes up through report; in nested composites this repeats level by level until it reaches
// the outermost owner.
void GraphDataSelector::reportChildren(std::vector<VelmoraVariable> children)
{
    report(m_in.variable.copyWith({.children = std::move(children)}));
}

void GraphDataSelector::addChild()
{
    const VelmoraVariable &p = m_in.variable;
    // Checked here as well as when the button is made, because the inputs may have changed between
    // the build and the press.
    if (!canAddChild(p))
        return;
    std::vector<VelmoraVariable> children = p.children;
    // The size is read before the child is appended and so gives the next free index: a parent
    // with two children, at 0 and 1, gets the new one at position 2. Key and colour are fresh.
    children.push_back(newChildVariable(p, m_services.freshKey(), int64_t(children.size()),
        createRandomColorWithOpacity()));
    reportChildren(std::move(children));
}

// Makes one row per child, in the order of the list. Row i edits children[i], and its callbacks
// turn the child's change into a new list for the parent. m_childrenBox must exist, and the caller
// adds it to the column.
void GraphDataSelector::buildChildren(QVBoxLayout *into)
{
    const VelmoraVariable &p = m_in.variable;
    QPointer<GraphDataSelector> self = this;
    if (!m_in.isSubRangeVariable) {
        const bool range = p.type == GraphType::range;
        auto *head = new QWidget(m_childrenBox);
        auto *h = new QHBoxLayout(head);
        h->setContentsMargins(0, 0, 0, 0);
        // A range graph with two children reads "Range metrics (2)"; other composites read "Child
        // metrics". A composite that is itself a child gets its rows without this heading.
        auto *title = new QLabel(QStringLiteral("%1 (%2)")
                                     .arg(range ? QStringLiteral("Range metrics") : QStringLiteral("Child metrics"))
                                     .arg(p.children.size()),
            head);
        title->setObjectName(QStringLiteral("children_title"));
        h->addWidget(title);
        if (canAddChild(p)) {
            auto *add = new VelmoraIconButton(graphGlyph::plus,
                [self] {
                    if (self)
                        self->addChild();
                },
                range ? QStringLiteral("Add range metric") : QStringLiteral("Add child metric"), 16, head);
            add->setObjectName(QStringLiteral("add_child"));
            h->addWidget(add);
        }
        h->addStretch(1);
        into->addWidget(head);
    }
    // Rows keep their place: the row at an index is updated, not made anew.
    while (m_childRows.size() > p.children.size()) {
        // Surplus rows go from the end. When child 0 of three is removed, rows 0 and 1 take over
        // the remaining two children and row 2 is deleted, so things a row holds itself, such as
        // opened details, belong to the index and not to the child.
        m_childRows.back()->deleteLater();
        m_childRows.pop_back();
    }
    for (size_t i = 0; i < p.children.size(); ++i) {
        GraphDataSelectorInputs in;
        in.variable = p.children[i];
        in.configuration = m_in.configuration;
        // fromRgba keeps the alpha byte, which the plain QColor constructor for a QRgb would
        // ignore.
        in.color = QColor::fromRgba(p.children[i].colorArgb);
        in.coordinatesType = m_in.coordinatesType;
        in.limits = m_in.limits;
        in.otherVariables = m_in.otherVariables;
        in.layoutType = m_in.layoutType;
        // Marks the nested row as a child: it hides graph type, axis sides and overlays and is not
        // treated as a composite parent.
        in.isSubRangeVariable = true;
        GraphDataSelectorCallbacks cb;
        // Reads the list when a callback runs instead of capturing it now, so two quick changes in
        // different rows do not undo each other once the parent has its new inputs. It gives an
        // empty list if the parent row is gone.
        auto children = [self]() { return self ? self->m_in.variable.children : std::vector<VelmoraVariable> {}; };
        // The index is captured and may point past the end if the list has shrunk since; such a
        // late change is dropped.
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
            // With children {A, B, C}, removing index 1 reports {A, C}; the update that follows
            // shows C in row 1 and drops row 2.
            list.erase(list.begin() + long(i));
            self->reportChildren(list);
        };
        // A copy counts against the same limit as a new child, so a full parent ignores the press.
        cb.onCopy = [self, children](const VelmoraVariable &c) {
            if (!self || !canAddChild(self->m_in.variable))
                return;
            auto list = children();
            VelmoraVariable copy = c;
            // The copy needs its own key to be told apart from its source. It goes to the end with
            // the old size as its position, so a copy in a list of three gets position 3, and a
            // new colour keeps the two curves distinct.
            copy.key = self->m_services.freshKey();
            copy.position = int64_t(list.size());
            copy.colorArgb = createRandomColorWithOpacity();
            list.push_back(copy);
            self->reportChildren(list);
        };
        // An empty result from moveChildAt means there is nothing to report, so the parent is not
        // touched.
        cb.onMoveUp = [self, i, children] {
            if (!self)
                return;
            if (auto moved = moveChildAt(children(), i, true))
                self->reportChildren(*moved);
        };
        cb.onMoveDown = [self, i, children] {
            if (!self)
                return;
            if (auto moved = moveChildAt(children(), i, false))
                self->reportChildren(*moved);
        };
        // A child's own range is cleared inside the parent's list, so the parent receives it as a
        // normal change of children.
        cb.onClearTimeRange = [self, i, children] {
            auto list = children();
            if (!self || i >= list.size())
                return;
            list[i].timeRange.reset();
            self->reportChildren(list);
        };
        if (i < m_childRows.size()) {
            // The callbacks are renewed together with the inputs, and before them, because the row
            // builds its controls within setInputs.
            m_childRows[i]->setCallbacks(cb);
            m_childRows[i]->setInputs(in);
            // Takes the row out of the old children box, which is waiting to be deleted and would
            // take the row with it.
            m_childRows[i]->setParent(m_childrenBox);
        } else {
            m_childRows.push_back(new GraphDataSelector(in, cb, m_services, m_childrenBox));
        }
        auto *line = new QWidget(m_childrenBox);
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        // A bar two pixels wide at the left joins the child rows visually. WA_StyledBackground is
        // needed for a plain QWidget to paint its style sheet background.
        auto *joint = new QWidget(line);
        joint->setFixedWidth(2);
        joint->setAttribute(Qt::WA_StyledBackground);
        joint->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.4);"));
        h->addWidget(joint);
        h->addWidget(m_childRows[i], 1);
        // Changing the parent hides a widget in Qt, so a kept row has to be shown again
        // explicitly.
        m_childRows[i]->show();
        into->addWidget(line);
    }
}

// ---- GraphVariableSelectorCompact ----

GraphVariableSelectorCompact::GraphVariableSelectorCompact(GraphDataSelectorInputs inputs,
    GraphDataSelectorCallbacks callbacks, GraphEditorServices services, QWidget *parent)
    : QWidget(parent), m_in(std::move(inputs)), m_cb(std::move(callbacks)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("graph_variable_selector_compact"));
    m_pendingColor = m_shownColor = ensureColorNotTransparent(m_in.color);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(250);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // The animation is connected before the first rebuild, but applyAnimation does nothing until a
    // clip and a form exist.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { applyAnimation(); });
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(8, 8, 8, 8);
    m_column->setSpacing(4);
    // Needed so that the card's style sheet border is painted on this QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#graph_variable_selector_compact { border: 1px solid rgba(128,128,128,0.35);"
                                 " border-radius: 8px; }"));
    rebuild();
}

// The filter popover is closed along with the card; the limit editor sits inside the form and
// needs no closing.
GraphVariableSelectorCompact::~GraphVariableSelectorCompact()
{
    if (m_filterPopover)
        m_filterPopover->closeOverlay();
}

void GraphVariableSelectorCompact::setInputs(GraphDataSelectorInputs inputs)
{
    // Same rule as in GraphDataSelector: the colours are reset when the owner sends a different
    // one, and a repeated colour leaves the pending pick alone.
    if (inputs.color != m_in.color)
        m_pendingColor = m_shownColor = ensureColorNotTransparent(inputs.color);
    m_in = std::move(inputs);
    rebuild();
}

QString GraphVariableSelectorCompact::headerTitle() const
{
    return compactSelectorTitle(m_in.variable, m_in.isSubRangeVariable);
}

void GraphVariableSelectorCompact::report(const VelmoraVariable &variable)
{
    if (m_cb.onChanged)
        m_cb.onChanged(variable);
}

void GraphVariableSelectorCompact::chooseMetric(const VelmoraQuerableMetric &metric)
{
    // Unlike the desktop row, the colour stays.
    report(m_in.variable.copyWith({.metric = metric.variable}));
}

void GraphVariableSelectorCompact::pickColor(const QColor &color)
{
    m_pendingColor = ensureColorNotTransparent(color);
}

// Makes the pending pick the shown colour, reports it and rebuilds, which repaints both the swatch
// in the header and the Color button in the form.
void GraphVariableSelectorCompact::saveColor()
{
    m_shownColor = m_pendingColor;
    report(m_in.variable.copyWith({.colorArgb = m_pendingColor.rgba()}));
    rebuild();
}

void GraphVariableSelectorCompact::openColorDialog()
{
    QPointer<GraphVariableSelectorCompact> self = this;
    showGraphColorDialog(this, ensureColorNotTransparent(m_in.color),
        [self](const QColor &c) {
            if (self)
                self->pickColor(c);
        },
        [self](bool saved) {
            if (self && saved)
                self->saveColor();
        });
}

// Opens or closes the card with a running height change and rebuilds it so that the arrow and its
// tooltip match the new state.
void GraphVariableSelectorCompact::toggleCollapse()
{
    m_collapsed = !m_collapsed;
    m_animation->stop();
    // Starting from the present value lets a press in mid-run turn back smoothly: closing at 0.4
    // runs from 0.4 to 0.0 instead of jumping to 1.0 first. It has to be read before the start and
    // end values change.
    const double now = m_animation->currentValue().isValid() ? m_animation->currentValue().toDouble() : 0.0;
    m_animation->setStartValue(now);
    m_animation->setEndValue(m_collapsed ? 0.0 : 1.0);
    m_animation->start();
    rebuild();
}

// Sets the clip's height to the visible share of the form. It is called on each animation step and
// at the end of rebuild.
void GraphVariableSelectorCompact::applyAnimation()
{
    // Rebuild sets both pointers to null before it makes new widgets, so a step without a form is
    // left out.
    if (!m_clip || !m_form)
        return;
    const double t = m_animation->currentValue().isValid() ? m_animation->currentValue().toDouble()
                                                           : (m_collapsed ? 0.0 : 1.0);
    // The share is taken of the form's preferred height, not its current one, which the clip
    // squeezes. A form of 400 at 0.25 gives a clip of 100; fractions are cut off.
    const int full = m_form->sizeHint().height();
    m_clip->setFixedHeight(int(full * t));
}

void GraphVariableSelectorCompact::toggleFilterPopover()
{
    if (m_filterPopover) {
        m_filterPopover->closeOverlay();
        return;
    }
    QPointer<GraphVariableSelectorCompact> self = this;
    Report report = [self](const VelmoraVariable &v) {
        if (self)
            self->report(v);
    };
    // Looks the popover up when pressed, since m_filterPopover is assigned by the statement that
    // builds the content.
    auto close = [self] {
        if (self && self->m_filterPopover)
            self->m_filterPopover->closeOverlay();
    };
    m_filterPopover = openAnchoredPopover(m_filterRow ? m_filterRow : this,
        filterPopoverContent(m_in.variable, report, m_services.filters, close, nullptr), 540, false,
        QStringLiteral("metric_filter_popover"));
}

// Reached from the row that is shown while the metric has no range of its own; the card clears a
// range through a separate button.
void GraphVariableSelectorCompact::pressTimeRow()
{
    report(m_in.variable.copyWith({.timeRange = newOwnRange(m_in.graphTimeRange, m_services.clockOrSystem())}));
}

// Makes header and form anew from m_in. The collapsed state, the animation value and the limit
// editor are members and carry over to the new widgets.
void GraphVariableSelectorCompact::rebuild()
{
    if (m_limitEditor) {
        m_limitEditor->setLimits(m_in.limits);
        // The editor is taken out of the form before the layout is cleared, so that it survives
        // with its state and can be put into the new form below.
        m_limitEditor->setParent(nullptr);
    }
    clearLayout(m_column);
    // These pointed into the cleared layout. applyAnimation and toggleFilterPopover test them, so
    // they must not keep old addresses.
    m_header = m_clip = m_form = m_filterRow = nullptr;
    const VelmoraVariable &v = m_in.variable;
    QPointer<GraphVariableSelectorCompact> self = this;
    Report report = [self](const VelmoraVariable &n) {
        if (self)
            self->report(n);
    };
    const bool composite = v.isComposite() && !m_in.isSubRangeVariable;
    // Matches shouldHideParentNameField: the name field goes when a composite parent has at least
    // one child.
    const bool hideName = composite && !v.children.empty();
    const bool child = m_in.isSubRangeVariable;
    const bool box = m_in.coordinatesType == CoordinatesType::box;
    auto cb = m_cb;

    m_header = new QWidget(this);
    auto *h = new QHBoxLayout(m_header);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QString::number(v.position + 1), m_header));
    h->addWidget(new VelmoraIconButton(graphGlyph::arrowUp, [cb] { if (cb.onMoveUp) cb.onMoveUp(); },
        QStringLiteral("Move up"), 16, m_header));
    h->addWidget(new VelmoraIconButton(graphGlyph::arrowDown, [cb] { if (cb.onMoveDown) cb.onMoveDown(); },
        QStringLiteral("Move down"), 16, m_header));
    auto *title = makeElidedLabel(headerTitle(), m_header);
    title->setObjectName(QStringLiteral("compact_title"));
    h->addWidget(title, 1);
    if (!composite)
        h->addWidget(makeColorSwatch(m_shownColor, QStringLiteral("Change color"), [self] {
            if (self)
                self->openColorDialog();
        }, m_header));
    h->addWidget(new VelmoraIconButton(graphGlyph::copy, [cb, v] { if (cb.onCopy) cb.onCopy(v); },
        QStringLiteral("Copy metric"), 16, m_header));
    h->addWidget(new VelmoraIconButton(graphGlyph::trash, [cb, v] { if (cb.onRemove) cb.onRemove(v); },
        QStringLiteral("Remove metric"), 16, m_header));
    auto *toggle = new VelmoraIconButton(m_collapsed ? graphGlyph::chevronDown : graphGlyph::chevronUp,
        [self] {
            if (self)
                self->toggleCollapse();
        },
        m_collapsed ? QStringLiteral("Expand") : QStringLiteral("Collapse"), 16, m_header);
    toggle->setObjectName(QStringLiteral("collapse_toggle"));
    h->addWidget(toggle);
    m_column->addWidget(m_header);

    // The form is built whether or not the card is open; the clip shows a share of it.
    m_clip = new QWidget(this);
    m_clip->setObjectName(QStringLiteral("compact_form_clip"));
    auto *clipCol = new QVBoxLayout(m_clip);
    clipCol->setContentsMargins(0, 0, 0, 0);
    m_form = new QWidget(m_clip);
    m_form->setObjectName(QStringLiteral("compact_form"));
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 4, 0, 0);
    std::vector<QWidget *> rows;
    if (!hideName)
        rows.push_back(keptNameField(m_nameField, v, [self] { return self ? self->m_in.variable : VelmoraVariable {}; },
            report, m_form));
    if (!composite) {
        rows.push_back(metricPicker(withCustomMetrics(catalogueMetricOptions(m_services.metrics().isInitialized(),
                                                          m_services.metrics().availableMetrics(),
                                                          m_services.metrics().allMetrics(), m_in.configuration.xAxisType),
                                        m_services.customMetrics()),
            v.metric, [self](const VelmoraQuerableMetric &m) {
                if (self)
                    self->chooseMetric(m);
            },
            m_form, true));
        rows.push_back(calcDropdown(v, m_in.configuration.xAxisType, report, QStringLiteral("Calculation Type"),
            QStringLiteral("Select calculation type"), m_form));
    }
    if (box && !child) {
        rows.push_back(graphTypeDropdown(v, report, m_form));
        // Both dropdowns are made without a parent because hrow takes them into its own box, which
        // gives them one shared line.
        rows.push_back(hrow(m_form, {ySideDropdown(v, report, QStringLiteral("Y-Axis"), nullptr),
                                        xSideDropdown(v, report, QStringLiteral("X-Axis"), nullptr)}));
    }
    if (!composite) {
        auto *color = new VelmoraButton(QStringLiteral("Color"), [self] {
            if (self)
                self->openColorDialog();
        }, m_form);
        color->setGlyph(graphGlyph::edit);
        // Uses the shown colour, not the pending one, so a pick that has not been saved does not
        // appear here.
        color->setBackgroundColor(m_shownColor);
        color->setObjectName(QStringLiteral("color_button"));
        rows.push_back(color);
    }
    form->addWidget(new IosSettingsSection({}, {}, rows, m_form));
    if (!child) {
        auto checks = overlayCheckboxes(v, m_in.coordinatesType, report, m_form);
        form->addWidget(new IosSettingsSection(QStringLiteral("Visualizations"), {}, checks, m_form));
    }
    // The limit editor is made once, when first needed, and reused by later rebuilds.
    if (supportsParentOnlyOverlays(v.type) && !child) {
        if (!m_limitEditor) {
            m_limitEditor = new GraphLimitEditor(m_in.limits,
                [self](const std::vector<GraphLimit> &limits) {
                    // Works on the variable of the moment, since the editor outlives the rebuild
                    // in which it was made.
                    if (self)
                        self->report(self->m_in.variable.copyWith({.limits = limits}));
                },
                m_services);
        }
        form->addWidget(new IosSettingsSection(QStringLiteral("Extra Visualizations"), {}, {m_limitEditor.data()}, m_form));
    } else if (m_limitEditor) {
        // The graph type no longer supports limits. The editor was detached above and has no
        // parent to delete it, so it must be deleted here.
        m_limitEditor->deleteLater();
        m_limitEditor = nullptr;
    }
    if (!composite) {
        std::vector<QWidget *> own;
        // Either a row that sets a range or a picker with a clear button is shown, so *v.timeRange
        // below is read only when there is a value.
        if (!v.timeRange) {
            auto *label = new QLabel(QStringLiteral("Use metric specific time"));
            label->setObjectName(QStringLiteral("use_metric_time"));
            own.push_back(new FormRow(label, nullptr, nullptr, [self] {
                if (self)
                    self->pressTimeRow();
            }, m_form));
        } else {
            auto *clear = new VelmoraIconButton(graphGlyph::close, [cb] { if (cb.onClearTimeRange) cb.onClearTimeRange(); },
                QStringLiteral("Clear metric specific time range"), 16);
            own.push_back(new FormRow(new QLabel(QStringLiteral("Metric specific time range")), nullptr, clear, {}, m_form));
            own.push_back(new VelmoraWidgetTimeRangePickerWithSettings(*v.timeRange,
                [v, report](const VelmoraTimeRange &r) { report(v.copyWith({.timeRange = r})); }, true, m_form));
        }
        // The count appears from the first filter on: two filters read "Metric specific filters
        // (2)".
        auto *filterLabel = new QLabel(v.filters.empty()
                ? QStringLiteral("Add metric specific filters")
                : QStringLiteral("Metric specific filters (%1)").arg(v.filters.size()));
        auto *filterRow = new FormRow(filterLabel, nullptr, nullptr, [self] {
            if (self)
                self->toggleFilterPopover();
        }, m_form);
        filterRow->setObjectName(QStringLiteral("filter_row"));
        // Kept as the anchor for the filter popover, which falls back to the card itself when
        // there is no such row.
        m_filterRow = filterRow;
        own.push_back(filterRow);
        if (!v.filters.empty())
            own.push_back(filterChips(v, report, m_form));
        form->addWidget(new IosSettingsSection(QStringLiteral("Metric specific Settings"), {}, own, m_form));
    }
    clipCol->addWidget(m_form);
    clipCol->addStretch(0);
    m_column->addWidget(m_clip);
    // The new clip has no height of its own yet; this gives it the share the old one had, so a
    // rebuild does not open a closed card or disturb a running animation.
    applyAnimation();
}

} // namespace velmora

// ---- GraphDataSelectorMobileLayout ----

namespace velmora {

// The row and the sheet each work on a copy of the variable, so both can show an edit before the
// owner answers. The copies are taken from m_in, which must therefore be declared ahead of them in
// the class.
GraphDataSelectorMobileLayout::GraphDataSelectorMobileLayout(GraphDataSelectorInputs inputs,
    GraphDataSelectorCallbacks callbacks, GraphEditorServices services,
    std::function<void()> onColorPressed, QWidget *parent)
    : QWidget(parent), m_in(std::move(inputs)), m_cb(std::move(callbacks)),
      m_services(std::move(services)), m_onColorPressed(std::move(onColorPressed)),
      m_local(m_in.variable), m_sheetVariable(m_in.variable)
{
    setObjectName(QStringLiteral("graph_data_selector_mobile"));
    m_row = new QVBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    rebuildRow();
}

void GraphDataSelectorMobileLayout::setInputs(GraphDataSelectorInputs inputs)
{
    // Compared with the previous inputs, not with m_local: an update that repeats the old
    // variable, such as a change of limits alone, keeps a local edit that the owner has not
    // returned yet. The sheet's copy is not touched here.
    if (!(inputs.variable == m_in.variable))
        m_local = inputs.variable;
    m_in = std::move(inputs);
    rebuildRow();
}

QString GraphDataSelectorMobileLayout::displayName() const
{
    return mobileVariableDisplayName(m_local, m_in.isSubRangeVariable);
}

// The path for edits made in the sheet. Both copies are set before the owner is told, because the
// owner may call setInputs within onChanged. The row and the sheet are then rebuilt even if the
// owner does not answer.
void GraphDataSelectorMobileLayout::updateVariable(const VelmoraVariable &variable)
{
    m_sheetVariable = variable;
    m_local = variable;
    if (m_cb.onChanged)
        m_cb.onChanged(variable);
    rebuildRow();
    rebuildSheet();
}

// Called by GraphDataSelector::saveColor after it has reported the colour, so onChanged is not
// called a second time. Both copies are updated, otherwise the next edit would carry the old
// colour. The row shows no colour and needs no rebuild.
void GraphDataSelectorMobileLayout::takeSavedColor(const QColor &color)
{
    m_sheetVariable = m_sheetVariable.copyWith({.colorArgb = color.rgba()});
    m_local = m_local.copyWith({.colorArgb = color.rgba()});
    rebuildSheet();
}

// Section 0 is Visualizations, 1 is Extra visualizations and 2 is the metric specific settings.
// The index is not checked, so callers must stay within these three.
void GraphDataSelectorMobileLayout::toggleSection(int section)
{
    m_expanded[size_t(section)] = !m_expanded[size_t(section)];
    rebuildSheet();
}

void GraphDataSelectorMobileLayout::rebuildRow()
{
    clearLayout(m_row);
    auto *line = new QWidget(this);
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    auto cb = m_cb;
    // Captured by value for the remove button, which thus passes the variable as this row shows
    // it, local edits included.
    const VelmoraVariable local = m_local;
    h->addWidget(new QLabel(QString::number(m_local.position + 1), line));
    h->addWidget(new VelmoraIconButton(graphGlyph::arrowUp, [cb] { if (cb.onMoveUp) cb.onMoveUp(); },
        QStringLiteral("Move up"), 16, line));
    h->addWidget(new VelmoraIconButton(graphGlyph::arrowDown, [cb] { if (cb.onMoveDown) cb.onMoveDown(); },
        QStringLiteral("Move down"), 16, line));
    h->addWidget(new VelmoraIconButton(graphGlyph::trash, [cb, local] { if (cb.onRemove) cb.onRemove(local); },
        QStringLiteral("Remove variable"), 16, line));
    auto *name = makeElidedLabel(displayName(), line);
    name->setObjectName(QStringLiteral("mobile_display_name"));
    h->addWidget(name, 1);
    QPointer<GraphDataSelectorMobileLayout> self = this;
    auto *edit = new VelmoraIconButton(graphGlyph::edit, [self] {
        if (self)
            self->showEditBottomSheet();
    }, QStringLiteral("Edit metric"), 16, line);
    edit->setObjectName(QStringLiteral("edit_metric"));
    h->addWidget(edit);
    m_row->addWidget(line);
}

// Opens the sheet with its three sections closed. The content is built by rebuildSheet, which also
// serves later updates while the sheet is open.
void GraphDataSelectorMobileLayout::showEditBottomSheet()
{
    // Local edits that the owner has not handed back yet win over m_in, so reopening the sheet
    // does not lose them.
    m_sheetVariable = m_in.variable == m_local ? m_in.variable : m_local;
    m_expanded = {false, false, false};
    QPointer<GraphDataSelectorMobileLayout> self = this;
    VelmoraPageSheetOptions options;
    options.title = QStringLiteral("Edit Metric");
    options.initialHeightRatio = 0.7;
    options.minHeightRatio = 0.5;
    options.maxHeightRatio = 0.95;
    VelmoraDialog::showPageSheet<bool>(this,
        [self](QWidget *parent, DialogCloser<bool>) -> QWidget * {
            if (!self)
                return nullptr;
            auto *host = new QWidget(parent);
            host->setObjectName(QStringLiteral("edit_metric_sheet"));
            // rebuildSheet casts the host's layout to QVBoxLayout, so the layout has to be in
            // place, and m_sheet set, before it is called.
            new QVBoxLayout(host);
            self->m_sheet = host;
            self->rebuildSheet();
            return host;
        },
        options, [self](std::optional<bool>) {
            if (self)
                self->m_sheet = nullptr;
        });
}

void GraphDataSelectorMobileLayout::rebuildSheet()
{
    if (!m_sheet)
        return;
    // The limit editor is found among the sheet's children and detached before clearing, so the
    // same editor can go into the new content.
    auto *limitEditor = m_sheet->findChild<GraphLimitEditorMobile *>();
    if (limitEditor)
        limitEditor->setParent(nullptr);
    clearLayout(m_sheet->layout());
    auto *col = static_cast<QVBoxLayout *>(m_sheet->layout());
    col->setSpacing(16);
    // A copy, not a reference: updateVariable overwrites m_sheetVariable while handlers built here
    // are still in use.
    const VelmoraVariable v = m_sheetVariable;
    QPointer<GraphDataSelectorMobileLayout> self = this;
    Report report = [self](const VelmoraVariable &n) {
        if (self)
            self->updateVariable(n);
    };
    const bool child = m_in.isSubRangeVariable;
    const bool composite = v.isComposite() && !child;
    const bool box = m_in.coordinatesType == CoordinatesType::box;
    std::vector<QWidget *> rows;
    // The name is left out for a composite parent with children, as in the other two layouts.
    if (!(composite && !v.children.empty()))
        rows.push_back(nameField(v, report, m_sheet));
    if (!composite) {
        const QueryableMetricsSource &s = m_services.metrics();
        const auto options = withCustomMetrics(catalogueMetricOptions(s.isInitialized(), s.availableMetrics(),
                                                   s.allMetrics(), m_in.configuration.xAxisType),
            m_services.customMetrics());
        GraphEditorServices services = m_services;
        rows.push_back(metricPicker(options, v.metric, [self, v, services](const VelmoraQuerableMetric &m) {
            if (!self)
                return;
            // Same colour rule as the desktop row: the metric's theme colour unless overridden,
            // and the present colour if the metric has none.
            uint32_t color = v.colorArgb;
            if (!v.overrideThemeColor)
                if (const auto c = services.colorForMetric(self, m.variable))
                    color = c->rgba();
            self->updateVariable(v.copyWith({.colorArgb = color, .metric = m.variable}));
        }, m_sheet, true));
        rows.push_back(calcDropdown(v, m_in.configuration.xAxisType, report, QStringLiteral("Calculation Type"),
            QStringLiteral("Select calculation type"), m_sheet));
    }
    if (box && !child) {
        rows.push_back(graphTypeDropdown(v, report, m_sheet));
        rows.push_back(ySideDropdown(v, report, QStringLiteral("Y-Axis Side"), m_sheet));
        rows.push_back(xSideDropdown(v, report, QStringLiteral("X-Axis Side"), m_sheet));
    }
    if (box && !composite) {
        // The press goes to GraphDataSelector, which opens the dialog, reports the saved colour
        // and returns it through takeSavedColor; that call rebuilds the sheet and repaints this
        // button.
        auto onColor = m_onColorPressed;
        auto *color = new VelmoraButton(QStringLiteral("Color"), [onColor] { if (onColor) onColor(); }, m_sheet);
        color->setBackgroundColor(QColor::fromRgba(v.colorArgb));
        rows.push_back(color);
    }
    col->addWidget(new IosSettingsSection({}, {}, rows, m_sheet));
    if (!child && !composite) {
        std::vector<QWidget *> checks;
        // The same member pointers as in overlayCheckboxes, but the boxes are made without a
        // parent and handed to the section.
        for (const OverlaySwitch &s : availableOverlaySwitches(v.type, m_in.coordinatesType))
            checks.push_back(new VelmoraCheckbox(v.*(s.field), [v, report, f = s.field](bool on) {
                VelmoraVariable n = v;
                n.*f = on;
                report(n);
            }, s.label));
        col->addWidget(new CollapsibleSection(QStringLiteral("Visualizations"), checks, m_expanded[0],
            [self] { if (self) self->toggleSection(0); }, m_sheet));
    }
    // Limits come from the sheet's own variable here, so an edit shows at once. The handler reads
    // m_sheetVariable when it runs, because the editor lives on through later rebuilds and a
    // captured variable would grow old.
    if (!child && supportsParentOnlyOverlays(v.type)) {
        if (!limitEditor)
            limitEditor = new GraphLimitEditorMobile(v.limits, [self](const std::vector<GraphLimit> &limits) {
                if (self)
                    self->updateVariable(self->m_sheetVariable.copyWith({.limits = limits}));
            }, m_services);
        else
            limitEditor->setLimits(v.limits);
        // Kept while its section is closed, so a value edit still waiting survives.
        std::vector<QWidget *> extra;
        if (m_expanded[1])
            extra.push_back(limitEditor);
        col->addWidget(new CollapsibleSection(QStringLiteral("Extra visualizations"), extra,
            m_expanded[1], [self] { if (self) self->toggleSection(1); }, m_sheet));
        if (!m_expanded[1]) {
            // The closed section does not hold the editor, so the sheet becomes its parent.
            // Without that, findChild would miss it at the next rebuild and nothing would own it.
            limitEditor->setParent(m_sheet);
            limitEditor->hide();
        }
    } else if (limitEditor) {
        // The editor was detached at the top and finds no place in this content, so it is deleted
        // explicitly.
        limitEditor->deleteLater();
    }
    if (!composite) {
        std::vector<QWidget *> own;
        own.push_back(new FormRow(new QLabel(QStringLiteral("Metric specific filters")), nullptr,
            new VelmoraTextButton(QStringLiteral("Use Global Filters"), [v, report] {
                // Clears a copy and reports it, so the sheet is rebuilt with an empty filter input
                // and without chips.
                VelmoraVariable n = v;
                n.filters.clear();
                report(n);
            })));
        own.push_back(new FilterInput(v.filters, [v, report](const std::vector<VelmoraFilter> &f) {
            report(v.copyWith({.filters = f}));
        }, m_services.filters));
        if (!v.timeRange) {
            const auto graphRange = m_in.graphTimeRange;
            // The clock is held by address, so it must live as long as this row can be pressed.
            // The time is read at the press, not when the sheet is built.
            const Clock *clock = &m_services.clockOrSystem();
            auto *label = new QLabel(QStringLiteral("Use metric specific time"));
            label->setObjectName(QStringLiteral("use_metric_time"));
            own.push_back(new FormRow(label, nullptr, nullptr, [v, report, graphRange, clock] {
                report(v.copyWith({.timeRange = newOwnRange(graphRange, *clock)}));
            }));
        } else {
            auto cb = m_cb;
            own.push_back(new FormRow(new QLabel(QStringLiteral("Metric specific time range")), nullptr,
                new VelmoraIconButton(graphGlyph::close, [self, cb] {
                    if (cb.onClearTimeRange)
                        cb.onClearTimeRange();
                    // Checked after the callback, because the owner's reaction may delete this
                    // widget.
                    if (!self)
                        return;
                    VelmoraVariable n = self->m_sheetVariable;
                    n.timeRange.reset();
                    // Both copies lose the range, so the rebuilt sheet offers the row for setting
                    // one again and the next edit does not bring the old range back.
                    self->m_sheetVariable = n;
                    self->m_local = n;
                    self->rebuildSheet();
                }, QStringLiteral("Clear metric specific time range"))));
            own.push_back(new VelmoraWidgetTimeRangePickerWithSettings(*v.timeRange,
                [v, report](const VelmoraTimeRange &r) { report(v.copyWith({.timeRange = r})); }, true));
        }
        if (!v.filters.empty())
            own.push_back(filterChips(v, report, nullptr));
        col->addWidget(new CollapsibleSection(QStringLiteral("Metric specific Settings"), own, m_expanded[2],
            [self] { if (self) self->toggleSection(2); }, m_sheet));
    }
    // Takes up the spare height, so the sections stay at the top of a tall sheet.
    col->addStretch(1);
}

} // namespace velmora
