/*
 * Builds the single controls and small groups that the metric row's layouts are put together from.
 * Most edit controls capture a copy of the variable; a user's edit changes that copy and sends the
 * whole result out through the report function, so nothing is stored here. A control therefore has
 * to be built again once the variable changes, or its next edit would start from old values.
 * keptNameField is the exception: it asks for the variable at the moment of saving. The remaining
 * helpers arrange finished controls into titled groups, chips and equal rows.
 */
#include "kit/graph_editors/metric_list/graph_data_selector_controls.h"
#include "core/foundation/l10n/texts/graph_editor_texts.h"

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
#include "models/widget_models/editor_choice_texts.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora::graph_selector {

Logger &log()
{
    return getLogger("graphs");
}

// Hands the chosen metric to onChosen instead of reporting a changed variable, because a new
// metric can also bring a new colour and that choice belongs to the caller.
QWidget *metricPicker(const std::vector<VelmoraQuerableMetric> &options, const QString &metric,
    std::function<void(const VelmoraQuerableMetric &)> onChosen, QWidget *parent, bool fullWidth)
{
    QuerableMetricsDropdownOptions o;
    o.label = tx(l10n::geMetric);
    o.showLabel = true;
    o.metrics = options;
    // The variable holds only the metric's name, so the matching option is looked up for the
    // picker to show.
    o.selectedMetric = selectedMetricOption(options, metric);
    o.onMetricSelected = std::move(onChosen);
    // Infinity asks for all the width there is, as in hrow; otherwise the option keeps its default
    // width.
    if (fullWidth)
        o.width = std::numeric_limits<double>::infinity();
    auto *p = new QuerableMetricsDropdown2(o, parent);
    p->setObjectName(QStringLiteral("metric_picker"));
    return p;
}

// The choices depend on the x axis type, so a change of axis type needs a new dropdown. Label and
// placeholder come from the caller because the layouts word them differently.
QWidget *calcDropdown(const VelmoraVariable &v, XAxisType axis, const Report &report,
    const QString &label, const QString &placeholder, QWidget *parent)
{
    auto *d = new VelmoraDropdownButton<CalculationType>(
        v.calculationType,
        [v, report](const CalculationType &c) { report(v.copyWith({.calculationType = c})); },
        availableCalculationTypes(axis), placeholder, parent);
    d->setItemLabel(calculationTypeText);
    d->setLabel(label);
    d->setObjectName(QStringLiteral("calc_type"));
    return d;
}

QWidget *graphTypeDropdown(const VelmoraVariable &v, const Report &report, QWidget *parent)
{
    auto *d = new VelmoraDropdownButton<GraphType>(
        v.type, [v, report](const GraphType &t) { report(v.copyWith({.type = t})); },
        allGraphTypes(), tx(l10n::geGraphTypePlaceholder), parent);
    d->setItemLabel(graphTypeLabel);
    d->setLabel(tx(l10n::geVisualization));
    d->setObjectName(QStringLiteral("graph_type"));
    return d;
}

QWidget *ySideDropdown(
    const VelmoraVariable &v, const Report &report, const QString &label, QWidget *parent)
{
    auto *d = new VelmoraDropdownButton<YAxisSide>(
        v.yAxisSide, [v, report](const YAxisSide &s) { report(v.copyWith({.yAxisSide = s})); },
        {YAxisSide::left, YAxisSide::right}, tx(l10n::geYAxisSide), parent);
    // With two sides on offer, anything other than left reads as right; a further YAxisSide value
    // would need its own text here.
    d->setItemLabel([](const YAxisSide &s) {
        return s == YAxisSide::left ? tx(l10n::geLeft) : tx(l10n::geRight);
    });
    d->setLabel(label);
    d->setObjectName(QStringLiteral("y_axis_side"));
    return d;
}

QWidget *xSideDropdown(
    const VelmoraVariable &v, const Report &report, const QString &label, QWidget *parent)
{
    auto *d = new VelmoraDropdownButton<XAxisSide>(
        v.xAxisSide, [v, report](const XAxisSide &s) { report(v.copyWith({.xAxisSide = s})); },
        {XAxisSide::bottom, XAxisSide::top}, tx(l10n::geXAxisSide), parent);
    d->setItemLabel([](const XAxisSide &s) {
        return s == XAxisSide::bottom ? tx(l10n::geBottom) : tx(l10n::geTop);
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
    if (kept && kept->isEditing()) {
        // Moving the field to the new parent takes it out of the old widget tree, so deleting that
        // tree no longer deletes the field. The caller must call this before the old tree is
        // destroyed; after that kept is null and a new field is made.
        kept->setParent(parent);
        return kept;
    }
    // current is called on saving, not now, since this field can outlive the variable it was built
    // from. If the type changes from A to B while a name is being typed, saving reports the new
    // name with type B; a captured v would bring A back.
    auto *f = new VelmoraSaveableTextField(
        v.name,
        [current, report](const QString &text) { report(current().copyWith({.name = text})); }, 220,
        parent);
    f->setObjectName(QStringLiteral("display_name"));
    f->setToolTip(tx(l10n::geUseCustomName));
    // Remembered so that the next rebuild can find it; being a QPointer, it turns null by itself
    // when the field is deleted.
    kept = f;
    return f;
}

// For a layout that builds a new field each time: text still being typed is not carried over, and
// saving starts from the variable given here.
QWidget *nameField(const VelmoraVariable &v, const Report &report, QWidget *parent)
{
    auto *f = new VelmoraSaveableTextField(
        v.name, [v, report](const QString &text) { report(v.copyWith({.name = text})); }, 220,
        parent);
    f->setObjectName(QStringLiteral("display_name"));
    f->setToolTip(tx(l10n::geUseCustomName));
    return f;
}

std::vector<QWidget *> overlayCheckboxes(
    const VelmoraVariable &v, CoordinatesType coords, const Report &report, QWidget *parent)
{
    std::vector<QWidget *> out;
    for (const OverlaySwitch &s : availableOverlaySwitches(v.type, coords)) {
        // A pointer to a bool member of the variable, which lets one handler serve every switch.
        // It is copied on its own because s refers to an element of a list that is gone when the
        // box is clicked.
        auto field = s.field;
        auto *c = new VelmoraCheckbox(
            v.*field,
            [v, report, field](bool on) {
                // copyWith names its fields in the source, while this one is known only at run
                // time, so a full copy is made and the member is set through the pointer.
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

// The starting value when a metric gets its own time range: it begins with what the graph shows,
// so the data does not jump, and falls back to the last thirty days by the given clock if the
// graph has no range.
VelmoraTimeRange newOwnRange(const std::optional<VelmoraTimeRange> &graphRange, const Clock &clock)
{
    return graphRange ? *graphRange : lastThirtyDays(clock);
}

// close is shared by the icon, the global filters button and the apply button; it has to remain
// callable for as long as this content exists.
QWidget *filterPopoverContent(const VelmoraVariable &v, const Report &report,
    const FilterEditorServices &services, std::function<void()> close, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout();
    head->addWidget(makeSectionTitle(tx(l10n::geOwnFilters), box, false), 1);
    head->addWidget(new VelmoraIconButton(glyph::x, close, tx(l10n::geClose), 16, box));
    col->addLayout(head);
    // Each change goes out at once; the popover's "Apply" only closes.
    auto *input = new FilterInput(
        v.filters,
        [v, report](const std::vector<VelmoraFilter> &filters) {
            report(v.copyWith({.filters = filters}));
        },
        services, box);
    col->addWidget(input);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(new VelmoraTextButton(
        tx(l10n::geUseGlobalFilters),
        [v, report, close] {
            // An empty filter list is what makes the metric follow the graph's filters, so the own
            // filters are cleared rather than marked as off. The report goes out before the
            // popover closes.
            VelmoraVariable n = v;
            n.filters.clear();
            report(n);
            close();
        },
        box));
    buttons->addWidget(new VelmoraButton(tx(l10n::geApply), close, box));
    col->addLayout(buttons);
    return box;
}

QWidget *filterChips(const VelmoraVariable &v, const Report &report, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *wrap = new WrapLayout(box, 6);
    for (const VelmoraFilter &f : v.filters) {
        wrap->addWidget(new VelmoraFilterChip(
            f,
            [v, report, f] {
                VelmoraVariable n = v;
                auto it = std::find(n.filters.begin(), n.filters.end(), f);
                if (it != n.filters.end())
                    n.filters.erase(it);
                report(n);
            },
            {}, box));
    }
    return box;
}

QWidget *detailGroup(
    const QString &title, std::vector<QWidget *> controls, QWidget *footer, QWidget *parent)
{
    // Nothing to show gives null instead of a lone title, so callers must test the result before
    // adding it to a layout.
    if (controls.empty() && !footer)
        return nullptr;
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 4, 0, 4);
    col->addWidget(makeSectionTitle(title, box));
    auto *flow = new QWidget(box);
    auto *wrap = new WrapLayout(flow, 8);
    // The controls were made before this box existed, so each is moved into it; from then on the
    // box owns them.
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

QWidget *hrow(QWidget *parent, std::vector<QWidget *> items)
{
    auto *box = new QWidget(parent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : items) {
        // The row's dropdowns share its width: a narrow editor shrinks them instead of being
        // pushed wider than its column, where its right side would be cut off.
        if (auto *dropdown = qobject_cast<VelmoraDropdownBase *>(w))
            dropdown->setFieldWidth(std::numeric_limits<double>::infinity());
        w->setParent(box);
        // The same stretch for each item: two items get half of the row each, three get a third,
        // as far as their minimum widths allow.
        h->addWidget(w, 1);
    }
    return box;
}

} // namespace velmora::graph_selector
