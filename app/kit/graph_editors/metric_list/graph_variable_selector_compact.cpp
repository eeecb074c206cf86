/*
 * Draws one variable as a card: a header with its position, title and action buttons above a form
 * that slides open and shut. Controls build a changed copy of the variable and pass it to
 * report(); the host's answer comes back through setInputs(), which redraws the card unless the
 * new inputs would look the same. rebuild() replaces header and form, while the limit editor, the
 * colours, the collapse flag and the animation live on in members. applyAnimation() then sets the
 * visible height again, as it does on each animation step and change of width.
 */
#include "core/foundation/l10n/texts/graph_editor_texts.h"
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
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

using namespace graph_selector;

// ---- GraphVariableSelectorCompact ----

GraphVariableSelectorCompact::GraphVariableSelectorCompact(GraphDataSelectorInputs inputs,
    GraphDataSelectorCallbacks callbacks, GraphEditorServices services, QWidget *parent)
    : QWidget(parent), m_in(std::move(inputs)), m_cb(std::move(callbacks)),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("graph_variable_selector_compact"));
    // m_pendingColor is the dialog's latest pick and m_shownColor the one the card draws;
    // saveColor() makes them equal again.
    m_pendingColor = m_shownColor = ensureColorNotTransparent(m_in.color);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(250);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { applyAnimation(); });
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(8, 8, 8, 8);
    m_column->setSpacing(4);
    // A plain QWidget subclass paints its style sheet's border only with this attribute. The id
    // selector keeps the border off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#graph_variable_selector_compact { border: 1px solid rgba(128,128,128,0.35);"
        " border-radius: 8px; }"));
    rebuild();
}

GraphVariableSelectorCompact::~GraphVariableSelectorCompact()
{
    // The popover edits this card's filters, so it is closed along with the card.
    if (m_filterPopover)
        m_filterPopover->closeOverlay();
}

void GraphVariableSelectorCompact::setInputs(GraphDataSelectorInputs inputs)
{
    // Inputs that draw the same are still stored, because callbacks read m_in when they run.
    // Skipping the rebuild leaves the widgets, and with them the focus, alone.
    if (m_in.drawsLike(inputs) && brightnessOf(this) == m_drawnIn) {
        m_in = std::move(inputs);
        return;
    }
    // Compared before m_in is replaced. An update that leaves the colour unchanged keeps the
    // user's pending pick.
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
    // Just remembered: the host hears of the colour when the dialog reports that it was saved.
    m_pendingColor = ensureColorNotTransparent(color);
}

void GraphVariableSelectorCompact::saveColor()
{
    // Set before the report, and followed by a rebuild, so the card shows the new colour even if
    // the host does not answer at once.
    m_shownColor = m_pendingColor;
    report(m_in.variable.copyWith({.colorArgb = m_pendingColor.rgba()}));
    rebuild();
}

void GraphVariableSelectorCompact::openColorDialog()
{
    QPointer<GraphVariableSelectorCompact> self = this;
    showGraphColorDialog(
        this, ensureColorNotTransparent(m_in.color),
        [self](const QColor &c) {
            if (self)
                self->pickColor(c);
        },
        [self](bool saved) {
            // Closing the dialog without saving reports nothing, so the variable keeps its colour.
            if (self && saved)
                self->saveColor();
        });
}

void GraphVariableSelectorCompact::toggleCollapse()
{
    m_collapsed = !m_collapsed;
    m_animation->stop();
    // Read before the start value is changed, so that a reversal goes on from where the slide
    // stands. A card tapped at 0.4 while opening runs from 0.4 back to 0, not from 1.
    const double now
        = m_animation->currentValue().isValid() ? m_animation->currentValue().toDouble() : 0.0;
    m_animation->setStartValue(now);
    m_animation->setEndValue(m_collapsed ? 0.0 : 1.0);
    m_animation->start();
    // Redraws the chevron and its tooltip for the new state. The animation and its value survive
    // this, and the new clip takes its height from them.
    rebuild();
}

bool GraphVariableSelectorCompact::eventFilter(QObject *watched, QEvent *event)
{
    // Only a change of width counts: applyAnimation() sets the clip's height itself, and answering
    // that resize would make it call itself again. The width matters because wrapped rows change
    // the height the form needs.
    if (watched == m_clip && event->type() == QEvent::Resize
        && static_cast<QResizeEvent *>(event)->oldSize().width()
            != static_cast<QResizeEvent *>(event)->size().width())
        applyAnimation();
    // A label has no click signal, so the title's left-button release is caught here and consumed.
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The header is rebuilt by the toggle: not from inside the title's own event.
        QPointer<GraphVariableSelectorCompact> self = this;
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->toggleCollapse();
        });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GraphVariableSelectorCompact::applyAnimation()
{
    // Animation steps and resizes can arrive while there is no form to size.
    if (!m_clip || !m_form)
        return;
    // Without a value from the animation, the resting state is used: closed is 0, open is 1.
    const double t = m_animation->currentValue().isValid() ? m_animation->currentValue().toDouble()
                                                           : (m_collapsed ? 0.0 : 1.0);
    // The form's height at the clip's width: wrapped rows (the checkboxes) need more than the
    // plain hint, and a shorter clip squeezed them into each other.
    const int width = m_clip->width() > 0 ? m_clip->width() : this->width();
    int full = std::max(m_form->sizeHint().height(), m_form->minimumSizeHint().height());
    if (m_form->hasHeightForWidth() && width > 0)
        full = std::max(full, m_form->heightForWidth(width));
    // The form keeps its full height and the clip cuts it off. If the hint is 200 and the wrapped
    // rows need 260 at this width, full is 260; at t = 0.5 the clip is 130 px high and shows the
    // upper half, and at 0 nothing.
    m_form->setMinimumHeight(full);
    m_clip->setFixedHeight(int(full * t));
}

void GraphVariableSelectorCompact::toggleFilterPopover()
{
    // The filter row is a switch: pressing it with the popover open closes it.
    if (m_filterPopover) {
        m_filterPopover->closeOverlay();
        return;
    }
    QPointer<GraphVariableSelectorCompact> self = this;
    Report report = [self](const VelmoraVariable &v) {
        if (self)
            self->report(v);
    };
    // Looks m_filterPopover up when called, since it is not assigned until the popover has been
    // opened with this callback inside it.
    auto close = [self] {
        if (self && self->m_filterPopover)
            self->m_filterPopover->closeOverlay();
    };
    m_filterPopover = openAnchoredPopover(m_filterRow ? m_filterRow : this,
        filterPopoverContent(m_in.variable, report, m_services.filters, close, nullptr), 540, false,
        QStringLiteral("metric_filter_popover"));
}

void GraphVariableSelectorCompact::pressTimeRow()
{
    // The new range is worked out from the graph's range and the clock. Once the host hands the
    // variable back with it, rebuild() shows the range picker in place of the row that was
    // pressed.
    report(m_in.variable.copyWith(
        {.timeRange = newOwnRange(m_in.graphTimeRange, m_services.clockOrSystem())}));
}

void GraphVariableSelectorCompact::rebuild()
{
    m_drawnIn = brightnessOf(this);
    // Taken out of the form before the layout is cleared, or it would go with the old widgets and
    // lose its editing state. It has no parent from here on, so the code below must either put it
    // into the new form or delete it.
    if (m_limitEditor) {
        m_limitEditor->setLimits(m_in.limits);
        m_limitEditor->setParent(nullptr);
    }
    clearLayout(m_column);
    // Cleared together, so that applyAnimation() and eventFilter() do not work on the old widgets
    // while the new ones are being built.
    m_header = m_clip = m_form = m_filterRow = m_title = nullptr;
    // A lambda that captures v copies the variable as it is drawn now; one that goes through
    // self->m_in sees later changes.
    const VelmoraVariable &v = m_in.variable;
    QPointer<GraphVariableSelectorCompact> self = this;
    Report report = [self](const VelmoraVariable &n) {
        if (self)
            self->report(n);
    };
    // A composite variable gets no metric, calculation, colour or own settings in this card. A
    // sub-range does not count as composite here, so it shows them whatever its variable says.
    const bool composite = v.isComposite() && !m_in.isSubRangeVariable;
    const bool hideName = composite && !v.children.empty();
    const bool child = m_in.isSubRangeVariable;
    const bool box = m_in.coordinatesType == CoordinatesType::box;
    // The buttons hold a copy of the callbacks, so the function being run is not freed if m_cb is
    // replaced meanwhile.
    auto cb = m_cb;

    m_header = new QWidget(this);
    auto *h = new QHBoxLayout(m_header);
    h->setContentsMargins(0, 0, 0, 0);
    // Positions count from 0 and are shown from 1.
    h->addWidget(new QLabel(QString::number(v.position + 1), m_header));
    h->addWidget(new VelmoraIconButton(
        glyph::arrowUp,
        [cb] {
            if (cb.onMoveUp)
                cb.onMoveUp();
        },
        tx(l10n::geMoveUp), 16, m_header));
    h->addWidget(new VelmoraIconButton(
        glyph::arrowDown,
        [cb] {
            if (cb.onMoveDown)
                cb.onMoveDown();
        },
        tx(l10n::geMoveDown), 16, m_header));
    auto *title = makeElidedLabel(headerTitle(), m_header);
    title->setObjectName(QStringLiteral("compact_title"));
    // The title opens and closes the card too: "Select metric" leads to the metric picker.
    title->setCursor(Qt::PointingHandCursor);
    title->installEventFilter(this);
    m_title = title;
    h->addWidget(title, 1);
    if (!composite)
        h->addWidget(makeColorSwatch(
            m_shownColor, tx(l10n::geChangeColor),
            [self] {
                if (self)
                    self->openColorDialog();
            },
            m_header));
    h->addWidget(new VelmoraIconButton(
        glyph::copy,
        [cb, v] {
            if (cb.onCopy)
                cb.onCopy(v);
        },
        tx(l10n::geCopyMetric), 16, m_header));
    h->addWidget(new VelmoraIconButton(
        glyph::trash2,
        [cb, v] {
            if (cb.onRemove)
                cb.onRemove(v);
        },
        tx(l10n::geRemoveMetric), 16, m_header));
    auto *toggle = new VelmoraIconButton(
        m_collapsed ? glyph::chevronDown : glyph::chevronUp,
        [self] {
            if (self)
                self->toggleCollapse();
        },
        m_collapsed ? tx(l10n::geExpand) : tx(l10n::geCollapse), 16, m_header);
    toggle->setObjectName(QStringLiteral("collapse_toggle"));
    h->addWidget(toggle);
    m_column->addWidget(m_header);

    // The form is built whether or not the card is open; the clip shows a share of it.
    m_clip = new QWidget(this);
    m_clip->setObjectName(QStringLiteral("compact_form_clip"));
    // Needed for the width check in eventFilter().
    m_clip->installEventFilter(this);
    auto *clipCol = new QVBoxLayout(m_clip);
    clipCol->setContentsMargins(0, 0, 0, 0);
    m_form = new QWidget(m_clip);
    m_form->setObjectName(QStringLiteral("compact_form"));
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 4, 0, 0);
    std::vector<QWidget *> rows;
    if (!hideName)
        rows.push_back(keptNameField(
            m_nameField, v, [self] { return self ? self->m_in.variable : VelmoraVariable {}; },
            report, m_form));
    if (!composite) {
        rows.push_back(metricPicker(
            withCustomMetrics(catalogueMetricOptions(m_services.metrics().isInitialized(),
                                  m_services.metrics().availableMetrics(),
                                  m_services.metrics().allMetrics(), m_in.configuration.xAxisType),
                m_services.customMetrics()),
            v.metric,
            [self](const VelmoraQuerableMetric &m) {
                if (self)
                    self->chooseMetric(m);
            },
            m_form, true));
        rows.push_back(calcDropdown(v, m_in.configuration.xAxisType, report,
            tx(l10n::geCalculationType), tx(l10n::geSelectCalculationType), m_form));
    }
    // Graph type and axis sides are offered in box coordinates alone, and not for a sub-range.
    if (box && !child) {
        rows.push_back(graphTypeDropdown(v, report, m_form));
        rows.push_back(hrow(m_form,
            {ySideDropdown(v, report, tx(l10n::geYAxis), nullptr),
                xSideDropdown(v, report, tx(l10n::geXAxis), nullptr)}));
    }
    if (!composite) {
        auto *color = new VelmoraButton(
            tx(l10n::geColor),
            [self] {
                if (self)
                    self->openColorDialog();
            },
            m_form);
        color->setGlyph(glyph::pencil);
        color->setBackgroundColor(m_shownColor);
        color->setObjectName(QStringLiteral("color_button"));
        rows.push_back(color);
    }
    form->addWidget(new IosSettingsSection({}, {}, rows, m_form));
    if (!child) {
        auto checks = overlayCheckboxes(v, m_in.coordinatesType, report, m_form);
        form->addWidget(new IosSettingsSection(tx(l10n::geVisualizations), {}, checks, m_form));
    }
    if (supportsParentOnlyOverlays(v.type) && !child) {
        if (!m_limitEditor) {
            // Created on first need and reused by later rebuilds. Its callback therefore reads
            // self->m_in.variable: a captured v would go stale and undo changes made since the
            // editor was created.
            m_limitEditor = new GraphLimitEditor(
                m_in.limits,
                [self](const std::vector<GraphLimit> &limits) {
                    if (self)
                        self->report(self->m_in.variable.copyWith({.limits = limits}));
                },
                m_services);
        }
        form->addWidget(new IosSettingsSection(
            tx(l10n::geExtraVisualizations), {}, {m_limitEditor.data()}, m_form));
    } else if (m_limitEditor) {
        m_limitEditor->deleteLater();
        // Cleared by hand because deleteLater() leaves the object alive until the event loop runs,
        // and a rebuild before then would put a dying editor into the form.
        m_limitEditor = nullptr;
    }
    if (!composite) {
        std::vector<QWidget *> own;
        // Without a range of its own the variable gets one row that creates it; with one, a
        // heading with a clear button and the picker.
        if (!v.timeRange) {
            auto *label = new QLabel(tx(l10n::geUseOwnTime));
            label->setObjectName(QStringLiteral("use_metric_time"));
            own.push_back(new FormRow(
                label, nullptr, nullptr,
                [self] {
                    if (self)
                        self->pressTimeRow();
                },
                m_form));
        } else {
            auto *clear = new VelmoraIconButton(
                glyph::x,
                [cb] {
                    if (cb.onClearTimeRange)
                        cb.onClearTimeRange();
                },
                tx(l10n::geClearOwnTimeRange), 16);
            own.push_back(
                new FormRow(new QLabel(tx(l10n::geOwnTimeRange)), nullptr, clear, {}, m_form));
            // A new range goes into a copy of the variable as drawn, with its other fields
            // unchanged.
            own.push_back(new VelmoraWidgetTimeRangePickerWithSettings(
                *v.timeRange,
                [v, report](const VelmoraTimeRange &r) { report(v.copyWith({.timeRange = r})); },
                true, m_form));
        }
        auto *filterLabel
            = new QLabel(v.filters.empty() ? tx(l10n::geAddOwnFilters)
                                           : tx(l10n::geOwnFiltersCount).arg(v.filters.size()));
        auto *filterRow = new FormRow(
            filterLabel, nullptr, nullptr,
            [self] {
                if (self)
                    self->toggleFilterPopover();
            },
            m_form);
        filterRow->setObjectName(QStringLiteral("filter_row"));
        // Anchors the filter popover, and is set anew here because the earlier row went with the
        // old form.
        m_filterRow = filterRow;
        own.push_back(filterRow);
        if (!v.filters.empty())
            own.push_back(filterChips(v, report, m_form));
        form->addWidget(new IosSettingsSection(tx(l10n::geOwnSettings), {}, own, m_form));
    }
    clipCol->addWidget(m_form);
    clipCol->addStretch(0);
    m_column->addWidget(m_clip);
    // The new clip has no height limit yet, so without this call a collapsed card would show its
    // whole form. During a slide it takes the current value, and the rebuild causes no jump.
    applyAnimation();
}

} // namespace velmora
