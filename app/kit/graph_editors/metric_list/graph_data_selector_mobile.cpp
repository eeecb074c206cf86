/*
 * Shows a metric as one line of text and buttons, and opens a sheet where it is edited. The row
 * draws from m_local and the sheet from m_sheetVariable. An edit passes through updateVariable,
 * which sets both copies, tells the owner and then draws row and sheet again, so the handlers in
 * the new controls start from the newest values. Inputs from the owner redraw only the row. The
 * sheet may close or the row may be deleted while a handler is pending, so both are held through
 * QPointer.
 */
#include "kit/graph_editors/metric_list/graph_data_selector.h"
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

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

using namespace graph_selector;

// The working copies are initialised from m_in, not from inputs, which has been moved from by
// then; this relies on m_in being declared before them in the class.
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
    // Inputs that draw alike are still stored, because handlers read values such as the graph's
    // time range from m_in when tapped. A changed theme forces the redraw even when the inputs
    // match.
    if (m_in.drawsLike(inputs) && brightnessOf(this) == m_drawnIn) {
        m_in = std::move(inputs);
        return;
    }
    // Compared with the owner's previous variable, not with m_local: inputs that change only other
    // things must not undo a colour already taken into the working copy.
    if (!(inputs.variable == m_in.variable))
        m_local = inputs.variable;
    m_in = std::move(inputs);
    rebuildRow();
}

QString GraphDataSelectorMobileLayout::displayName() const
{
    return mobileVariableDisplayName(m_local, m_in.isSubRangeVariable);
}

// Both copies are set before the owner is called, so a setInputs made from inside onChanged
// already finds the row up to date. m_in.variable stays as it was until the owner sends new
// inputs.
void GraphDataSelectorMobileLayout::updateVariable(const VelmoraVariable &variable)
{
    m_sheetVariable = variable;
    m_local = variable;
    if (m_cb.onChanged)
        m_cb.onChanged(variable);
    rebuildRow();
    rebuildSheet();
}

// Changes the working copies without reporting, as the dialog that saved the colour belongs to the
// row editor. The one-line row shows no colour, so only the sheet is drawn again.
void GraphDataSelectorMobileLayout::takeSavedColor(const QColor &color)
{
    m_sheetVariable = m_sheetVariable.copyWith({.colorArgb = color.rgba()});
    m_local = m_local.copyWith({.colorArgb = color.rgba()});
    rebuildSheet();
}

// The section must be 0 for visualizations, 1 for extra visualizations or 2 for the metric's own
// settings. A section takes its open state when it is built, hence the rebuild.
void GraphDataSelectorMobileLayout::toggleSection(int section)
{
    m_expanded[size_t(section)] = !m_expanded[size_t(section)];
    rebuildSheet();
}

void GraphDataSelectorMobileLayout::rebuildRow()
{
    // Noted on each build so that setInputs can tell whether the theme has changed since.
    m_drawnIn = brightnessOf(this);
    clearLayout(m_row);
    auto *line = new QWidget(this);
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    // The buttons keep the callbacks and the variable of this build; callbacks set later reach
    // them with the next rebuildRow.
    auto cb = m_cb;
    const VelmoraVariable local = m_local;
    // Positions count from zero, so position 0 is shown as 1.
    h->addWidget(new QLabel(QString::number(m_local.position + 1), line));
    h->addWidget(new VelmoraIconButton(
        glyph::arrowUp,
        [cb] {
            if (cb.onMoveUp)
                cb.onMoveUp();
        },
        QStringLiteral("Move up"), 16, line));
    h->addWidget(new VelmoraIconButton(
        glyph::arrowDown,
        [cb] {
            if (cb.onMoveDown)
                cb.onMoveDown();
        },
        QStringLiteral("Move down"), 16, line));
    h->addWidget(new VelmoraIconButton(
        glyph::trash2,
        [cb, local] {
            if (cb.onRemove)
                cb.onRemove(local);
        },
        QStringLiteral("Remove variable"), 16, line));
    auto *name = makeElidedLabel(displayName(), line);
    name->setObjectName(QStringLiteral("mobile_display_name"));
    h->addWidget(name, 1);
    QPointer<GraphDataSelectorMobileLayout> self = this;
    auto *edit = new VelmoraIconButton(
        glyph::pencil,
        [self] {
            if (self)
                self->showEditBottomSheet();
        },
        QStringLiteral("Edit metric"), 16, line);
    edit->setObjectName(QStringLiteral("edit_metric"));
    h->addWidget(edit);
    m_row->addWidget(line);
}

void GraphDataSelectorMobileLayout::showEditBottomSheet()
{
    // The sheet starts from the row's working copy, so a colour taken in but not yet sent back by
    // the owner is not lost. All sections start closed.
    m_sheetVariable = m_in.variable == m_local ? m_in.variable : m_local;
    m_expanded = {false, false, false};
    QPointer<GraphDataSelectorMobileLayout> self = this;
    VelmoraPageSheetOptions options;
    options.title = QStringLiteral("Edit Metric");
    options.initialHeightRatio = 0.7;
    options.minHeightRatio = 0.5;
    options.maxHeightRatio = 0.95;
    VelmoraDialog::showPageSheet<bool>(
        this,
        [self](QWidget *parent, DialogCloser<bool>) -> QWidget * {
            // The row can be gone by the time the sheet is built, in which case there is no
            // content.
            if (!self)
                return nullptr;
            auto *host = new QWidget(parent);
            host->setObjectName(QStringLiteral("edit_metric_sheet"));
            // The layout installs itself on host. It has to exist before rebuildSheet, which takes
            // the layout from the sheet and adds to it.
            new QVBoxLayout(host);
            // Set before the rebuild, because rebuildSheet returns at once while m_sheet is null.
            self->m_sheet = host;
            self->rebuildSheet();
            return host;
        },
        options,
        [self](std::optional<bool>) {
            // Cleared on closing, so later edits and colours stop building into a sheet that is no
            // longer shown, even if its widget still exists for a moment.
            if (self)
                self->m_sheet = nullptr;
        });
}

void GraphDataSelectorMobileLayout::rebuildSheet()
{
    if (!m_sheet)
        return;
    // The limit editor is the one control carried over from build to build. It is found by type at
    // any depth and detached first, so that clearing the layout does not take it along.
    auto *limitEditor = m_sheet->findChild<GraphLimitEditorMobile *>();
    if (limitEditor)
        limitEditor->setParent(nullptr);
    clearLayout(m_sheet->layout());
    auto *col = static_cast<QVBoxLayout *>(m_sheet->layout());
    col->setSpacing(16);
    // The handlers below capture this copy. That works because updateVariable and takeSavedColor
    // rebuild the sheet after changing the variable, which replaces the handlers too.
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
    // A composite that has children gets no name field here; one without children still does, and
    // so do plain metrics and child rows.
    if (!(composite && !v.children.empty()))
        rows.push_back(nameField(v, report, m_sheet));
    if (!composite) {
        const QueryableMetricsSource &s = m_services.metrics();
        const auto options
            = withCustomMetrics(catalogueMetricOptions(s.isInitialized(), s.availableMetrics(),
                                    s.allMetrics(), m_in.configuration.xAxisType),
                m_services.customMetrics());
        GraphEditorServices services = m_services;
        rows.push_back(metricPicker(
            options, v.metric,
            [self, v, services](const VelmoraQuerableMetric &m) {
                if (!self)
                    return;
                // A colour the user chose stays with the variable. Otherwise the new metric's
                // colour is taken, and if the services know none, the present colour remains.
                // Metric and colour go out in one report, so the owner sees a single change.
                uint32_t color = v.colorArgb;
                if (!v.overrideThemeColor)
                    if (const auto c = services.colorForMetric(self, m.variable))
                        color = c->rgba();
                self->updateVariable(v.copyWith({.colorArgb = color, .metric = m.variable}));
            },
            m_sheet, true));
        rows.push_back(calcDropdown(v, m_in.configuration.xAxisType, report,
            QStringLiteral("Calculation Type"), QStringLiteral("Select calculation type"),
            m_sheet));
    }
    // Type and axis sides belong to the whole variable, so a child row leaves them out while a
    // composite keeps them. They apply to box coordinates only.
    if (box && !child) {
        rows.push_back(graphTypeDropdown(v, report, m_sheet));
        rows.push_back(ySideDropdown(v, report, QStringLiteral("Y-Axis Side"), m_sheet));
        rows.push_back(xSideDropdown(v, report, QStringLiteral("X-Axis Side"), m_sheet));
    }
    // The reverse of the group above: a child has its own colour, a composite does not. The button
    // only asks for the dialog; the result returns through takeSavedColor.
    if (box && !composite) {
        auto onColor = m_onColorPressed;
        auto *color = new VelmoraButton(
            QStringLiteral("Color"),
            [onColor] {
                if (onColor)
                    onColor();
            },
            m_sheet);
        color->setBackgroundColor(QColor::fromRgba(v.colorArgb));
        rows.push_back(color);
    }
    col->addWidget(new IosSettingsSection({}, {}, rows, m_sheet));
    if (!child && !composite) {
        std::vector<QWidget *> checks;
        for (const OverlaySwitch &s : availableOverlaySwitches(v.type, m_in.coordinatesType))
            checks.push_back(new VelmoraCheckbox(
                v.*(s.field),
                [v, report, f = s.field](bool on) {
                    VelmoraVariable n = v;
                    n.*f = on;
                    report(n);
                },
                s.label));
        col->addWidget(new CollapsibleSection(
            QStringLiteral("Visualizations"), checks, m_expanded[0],
            [self] {
                if (self)
                    self->toggleSection(0);
            },
            m_sheet));
    }
    // Composites are included here, unlike in the section above; what counts is whether the graph
    // type supports these overlays.
    if (!child && supportsParentOnlyOverlays(v.type)) {
        if (!limitEditor)
            limitEditor = new GraphLimitEditorMobile(
                v.limits,
                [self](const std::vector<GraphLimit> &limits) {
                    // Reads m_sheetVariable at the time of the edit instead of capturing v, since
                    // this editor and its handler outlive the build they were made in. If the name
                    // is changed after the editor was created, a captured v would send the old
                    // name along with the new limits.
                    if (self)
                        self->updateVariable(self->m_sheetVariable.copyWith({.limits = limits}));
                },
                m_services);
        else
            limitEditor->setLimits(v.limits);
        // Kept while its section is closed, so a value edit still waiting survives.
        std::vector<QWidget *> extra;
        if (m_expanded[1])
            extra.push_back(limitEditor);
        col->addWidget(new CollapsibleSection(
            QStringLiteral("Extra visualizations"), extra, m_expanded[1],
            [self] {
                if (self)
                    self->toggleSection(1);
            },
            m_sheet));
        // Parked under the sheet, hidden and outside the layout, where findChild meets it again on
        // the next rebuild.
        if (!m_expanded[1]) {
            limitEditor->setParent(m_sheet);
            limitEditor->hide();
        }
    } else if (limitEditor) {
        // The present graph type has no limits to edit. The editor was detached above and has no
        // parent left to delete it, so it is released here.
        limitEditor->deleteLater();
    }
    if (!composite) {
        std::vector<QWidget *> own;
        own.push_back(new FormRow(new QLabel(QStringLiteral("Metric specific filters")), nullptr,
            new VelmoraTextButton(QStringLiteral("Use Global Filters"), [v, report] {
                VelmoraVariable n = v;
                n.filters.clear();
                report(n);
            })));
        own.push_back(new FilterInput(
            v.filters,
            [v, report](
                const std::vector<VelmoraFilter> &f) { report(v.copyWith({.filters = f})); },
            m_services.filters));
        if (!v.timeRange) {
            // The graph's range as it is when tapped: a range change keeps this sheet.
            const Clock *clock = &m_services.clockOrSystem();
            auto *label = new QLabel(QStringLiteral("Use metric specific time"));
            label->setObjectName(QStringLiteral("use_metric_time"));
            // Only the clock's address is kept, so the clock must live as long as this row of the
            // sheet. Without a range on the graph, the last thirty days by that clock are used.
            own.push_back(new FormRow(label, nullptr, nullptr, [self, v, report, clock] {
                if (self)
                    report(
                        v.copyWith({.timeRange = newOwnRange(self->m_in.graphTimeRange, *clock)}));
            }));
        } else {
            auto cb = m_cb;
            own.push_back(
                new FormRow(new QLabel(QStringLiteral("Metric specific time range")), nullptr,
                    new VelmoraIconButton(
                        glyph::x,
                        [self, cb] {
                            // Clearing goes through its own callback, not through onChanged, so
                            // the working copies are updated by hand below. cb is a copy and can
                            // be called even if the row is gone.
                            if (cb.onClearTimeRange)
                                cb.onClearTimeRange();
                            // Tested after the callback, because the owner may delete this row
                            // while handling it.
                            if (!self)
                                return;
                            // Taken from the sheet's current variable, so just the time range is
                            // dropped and other edits stay.
                            VelmoraVariable n = self->m_sheetVariable;
                            n.timeRange.reset();
                            self->m_sheetVariable = n;
                            self->m_local = n;
                            self->rebuildSheet();
                        },
                        QStringLiteral("Clear metric specific time range"))));
            own.push_back(new VelmoraWidgetTimeRangePickerWithSettings(
                *v.timeRange,
                [v, report](const VelmoraTimeRange &r) { report(v.copyWith({.timeRange = r})); },
                true));
        }
        if (!v.filters.empty())
            own.push_back(filterChips(v, report, nullptr));
        col->addWidget(new CollapsibleSection(
            QStringLiteral("Metric specific Settings"), own, m_expanded[2],
            [self] {
                if (self)
                    self->toggleSection(2);
            },
            m_sheet));
    }
    // Takes up the spare height, so the sections stay together at the top of the sheet.
    col->addStretch(1);
}

} // namespace velmora
