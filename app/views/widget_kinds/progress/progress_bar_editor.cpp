/*
 * Builds the editor of a progress bar: header, metric with calculation and target, filters and
 * time range. Each control's callback makes a changed copy of m_widget and passes it to
 * emitChange, which stores it, checks it again and tells the owner. Documents from the owner come
 * in through setWidget. m_widget is thus the one state that the controls share, and each edit
 * builds on the one before.
 */
#include "views/widget_kinds/progress/progress_bar_editor.h"

#include "core/foundation/l10n/texts/tile_editor_texts.h"

#include "kit/filter_editors/filter_editor_services.h"
#include "kit/filter_editors/filter_input.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/query_pickers/datetime/widget_time_range_picker.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "models/widget_models/editor_choice_texts.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "views/widget_kinds/editor/widget_editor_page.h"
#include "views/widget_kinds/editor/widget_editor_services.h"
#include "views/widget_kinds/editor/widget_header_editor.h"
#include "views/widget_kinds/query/text_query_editor.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QVBoxLayout>

namespace velmora {

namespace {

// Gives nullopt for an empty key and also for a metric the catalogue does not hold; the picker is
// then given no selection.
std::optional<VelmoraQuerableMetric> catalogueMetric(const QString &variable)
{
    if (variable.isEmpty())
        return std::nullopt;
    for (const VelmoraQuerableMetric &m : queryableMetricCatalogue())
        if (m.variable == variable)
            return m;
    return std::nullopt;
}

QString pickerDecoration(bool invalid)
{
    return invalid ? QStringLiteral("border: 2px solid #F44336; border-radius: 8px;")
                   : QStringLiteral("border: 1px solid #9E9E9E; border-radius: 8px;");
}

} // namespace

QSet<QString> progressBarInvalidFields(const VelmoraWidgetSpecV2 &widget)
{
    // Only a missing metric is invalid. A key that is absent from the catalogue still passes, as
    // do a target of 0 and an empty filter list.
    if (currentQueryMetricKey(widget).isEmpty())
        return {QStringLiteral("variable")};
    return {};
}

// Blank text means a target of 0, while text that is not a number gives nullopt so that the caller
// can ignore it. Parsing follows the C locale whatever the system's language: " 12.5 " gives 12.5,
// but "12,5" gives nullopt.
std::optional<double> progressBarTargetFromText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

ProgressBarEditor::ProgressBarEditor(const WidgetEditorServices &services,
    VelmoraWidgetSpecV2 widget, std::function<void(const VelmoraWidgetSpecV2 &)> onChanged,
    QWidget *parent)
    : QWidget(parent), m_widget(std::move(widget)), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("progressBarEditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new WidgetEditorPage(this);
    layout->addWidget(page);
    // A snapshot for the starting values of the filter and time range controls. Their callbacks
    // work on m_widget instead, so they keep edits made since.
    const WidgetQueryScope scope = resolveWidgetQueryScope(m_widget);

    // The header sends a function rather than a document; applying it to the current m_widget
    // keeps metric, filter and target edits the header's own copy may not have.
    m_header = new WidgetHeaderEditor(
        m_widget, [this](const WidgetEdit &edit) { emitChange(edit(m_widget)); }, page);
    page->addBlock(m_header);

    auto *target = new QWidget(page);
    auto *tl = new QVBoxLayout(target);
    tl->setContentsMargins(12, 8, 12, 8);
    tl->setSpacing(8);
    QuerableMetricsDropdownOptions metricOptions;
    metricOptions.label = tx(l10n::tkMetric);
    metricOptions.showLabel = true;
    metricOptions.selectedMetric = catalogueMetric(currentQueryMetricKey(m_widget));
    metricOptions.onMetricSelected = [this](const VelmoraQuerableMetric &m) { saveVariable(m); };
    m_metric = new QuerableMetricsDropdown2(metricOptions, target);
    tl->addWidget(m_metric);
    m_type = new VelmoraDropdownButton<CalculationType>(
        presentation().calculationType, [this](const CalculationType &t) { saveType(t); },
        {CalculationType::average, CalculationType::min, CalculationType::max, CalculationType::sum,
            CalculationType::cumulative},
        tx(l10n::tkType), target);
    m_type->setLabel(tx(l10n::tkType));
    m_type->setItemLabel(calculationTypeText);
    tl->addWidget(m_type);
    // The target is shown with one decimal, so 60 appears as "60.0".
    m_target = new VelmoraTextFieldWithSave(
        QString::number(presentation().target, 'f', 1),
        [this](const QString &text) { saveTarget(text); }, tx(l10n::tkTarget), QStringLiteral("60"),
        VelmoraTextFieldType::number, std::nullopt, true, target);
    tl->addWidget(m_target);
    page->addBlock(target, tx(l10n::tkTarget));

    page->addBlock(new FilterInput(
                       scope.filters,
                       [this](const std::vector<VelmoraFilter> &filters) {
                           emitChange(applyWidgetQueryScope(m_widget, filters));
                       },
                       services.filters, page),
        tx(l10n::tkFilters));
    page->addBlock(new VelmoraWidgetTimeRangePickerWithSettings(
                       scope.timeRange,
                       [this](const VelmoraTimeRange &r) {
                           emitChange(applyWidgetQueryScope(m_widget, std::nullopt, r));
                       },
                       false, page),
        tx(l10n::tkTimeRange));
    // Needs m_metric to exist, and marks a document that opens without a metric at once.
    validate();
}

// Returns a copy, with default settings when the document has no progress bar presentation. Saving
// a type or target on such a document therefore writes a full presentation: the defaults plus the
// edited field.
ProgressBarPresentation ProgressBarEditor::presentation() const
{
    if (const auto *p
        = dynamic_cast<const ProgressBarPresentation *>(m_widget.presentation().get()))
        return *p;
    return ProgressBarPresentation {};
}

void ProgressBarEditor::setWidget(const VelmoraWidgetSpecV2 &widget)
{
    // emitChange has already stored the document it sends out, so an owner that passes the same
    // one back causes no further work here.
    if (widget == m_widget)
        return;
    // Must come before the calls below, because presentation() and validate() read m_widget and
    // not the parameter.
    m_widget = widget;
    m_header->setWidget(widget);
    m_metric->setSelectedMetric(catalogueMetric(currentQueryMetricKey(widget)));
    m_type->setValue(presentation().calculationType);
    validate();
}

void ProgressBarEditor::validate()
{
    m_invalid = progressBarInvalidFields(m_widget);
    const bool invalid = m_invalid.contains(QStringLiteral("variable"));
    m_metric->setProperty("invalid", invalid);
    // The id selector limits the border to the widget of that name; a bare declaration would also
    // reach its child widgets.
    m_metric->trigger()->setStyleSheet(
        QStringLiteral("#metric_picker_trigger { %1 }").arg(pickerDecoration(invalid)));
    // Takes the selection from the document again, so the picker shows what was stored and not
    // merely what was clicked.
    m_metric->setSelectedMetric(catalogueMetric(currentQueryMetricKey(m_widget)));
}

void ProgressBarEditor::emitChange(const VelmoraWidgetSpecV2 &widget)
{
    // Stored before the owner is told, so a setWidget call from inside the callback compares
    // against the new document.
    m_widget = widget;
    validate();
    if (m_onChanged)
        m_onChanged(widget);
}

void ProgressBarEditor::saveVariable(const VelmoraQuerableMetric &metric)
{
    // Passes the present calculation along, so that choosing another metric does not reset it.
    emitChange(widgetWithSingleMetric(
        m_widget, QStringLiteral("pb_metric"), metric.variable, presentation().calculationType));
}

void ProgressBarEditor::saveType(CalculationType type)
{
    // Puts a changed copy into a new shared object. Other documents may hold the old presentation
    // through the same pointer, so it is not altered in place.
    emitChange(m_widget.copyWith({.presentation = std::make_shared<ProgressBarPresentation>(
                                      presentation().copyWith({.calculationType = type}))}));
}

void ProgressBarEditor::saveTarget(const QString &text)
{
    // Unreadable text such as "abc" leaves the document unchanged and the owner uninformed;
    // cleared text is stored as 0, for which the controller reports a progress of 0.
    const std::optional<double> target = progressBarTargetFromText(text);
    if (!target)
        return;
    emitChange(m_widget.copyWith({.presentation = std::make_shared<ProgressBarPresentation>(
                                      presentation().copyWith({.target = *target}))}));
}

} // namespace velmora

#include "moc_progress_bar_editor.cpp"
