/*
 * Edits a progress calendar's document: header, filters, metric, target, limit type and calendar
 * type. A control's callback builds a changed copy of m_widget and passes it to emitChange, which
 * stores it, refreshes the controls through sync and hands it to m_onChanged. Documents from
 * outside enter through setWidget, which refreshes too but does not call m_onChanged. The
 * controller is optional; when present it supplies the shown metric and calendar type, its change
 * signals run sync, and choosing a calendar type moves its period.
 */
#include "views/calendar_widgets/progress_calendar_editor.h"

#include "core/foundation/l10n/texts/tile_editor_texts.h"

#include "kit/filter_editors/filter_editor_services.h"
#include "kit/filter_editors/filter_input.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "models/widget_models/editor_choice_texts.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "views/calendar_widgets/progress_calendar_controller.h"
#include "views/calendar_widgets/progress_calendar_widget.h"
#include "views/widget_kinds/editor/widget_editor_page.h"
#include "views/widget_kinds/editor/widget_editor_services.h"
#include "views/widget_kinds/editor/widget_header_editor.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace velmora {

namespace {

// An empty or unknown variable gives no entry, and the picker is then told that no metric is
// selected.
std::optional<VelmoraQuerableMetric> catalogueEntry(const QString &variable)
{
    if (variable.isEmpty())
        return std::nullopt;
    for (const VelmoraQuerableMetric &m : queryableMetricCatalogue())
        if (m.variable == variable)
            return m;
    return std::nullopt;
}

// Hands back the block, owned by parent, and through the reference its layout. The constructor
// reuses one pointer for two blocks, so the first block's rows must be added before the second
// call.
QWidget *rowsBlock(QWidget *parent, QVBoxLayout *&layout)
{
    auto *block = new QWidget(parent);
    layout = new QVBoxLayout(block);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    return block;
}

} // namespace

// Returns a copy for the save methods to change and pass back. With another kind of presentation
// or none it is a default one, so saving a field then gives the document a progress calendar
// presentation.
ProgressCalendarPresentation progressCalendarPresentationOf(const VelmoraWidgetSpecV2 &widget)
{
    if (const auto *p
        = dynamic_cast<const ProgressCalendarPresentation *>(widget.presentation().get()))
        return *p;
    return ProgressCalendarPresentation {};
}

// Empty text means a target of 0, while nullopt marks unreadable text. " 12.5 " gives 12.5 and
// "abc" gives nullopt. Parsing uses the C locale, so "1,5" is refused as well.
std::optional<double> progressCalendarTargetFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Both ends are today's midnight, as normalising reads the start alone. 10 February 2024 gives 1
// to 29 February when monthly and 1 January to 31 December when yearly.
DateTimeRange progressCalendarCurrentPeriod(CalendarType type, QDate today)
{
    return normalizeDateRangeForCalendarType(
        {DateTime::fromLocalDate(today), DateTime::fromLocalDate(today)}, type);
}

EditProgressCalendar::EditProgressCalendar(
    std::shared_ptr<ProgressCalendarWithQueryController> controller,
    const WidgetEditorServices &services, VelmoraWidgetSpecV2 widget,
    std::function<void(const VelmoraWidgetSpecV2 &)> onChanged, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_widget(std::move(widget)),
      m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("editProgressCalendar"));
    setMaximumWidth(600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new WidgetEditorPage(this);
    layout->addWidget(page);

    // The header sends a function rather than a document. Applying it to m_widget at that moment
    // keeps what the other controls changed since the header was built.
    m_header = new WidgetHeaderEditor(
        m_widget, [this](const WidgetEdit &edit) { emitChange(edit(m_widget)); }, page);
    page->addBlock(m_header);

    m_filters = new FilterInput(
        resolveWidgetQueryScope(m_widget).filters,
        [this](const std::vector<VelmoraFilter> &f) { saveFilters(f); }, services.filters, page);
    page->addBlock(m_filters, tx(l10n::tkFilters));

    QVBoxLayout *rows = nullptr;
    QWidget *target = rowsBlock(page, rows);
    QuerableMetricsDropdownOptions pick;
    pick.label = tx(l10n::tkMetric);
    pick.showLabel = true;
    pick.width = std::numeric_limits<double>::infinity();
    pick.selectedMetric = catalogueEntry(selectedMetric());
    // A new metric keeps the calculation type, which is read from the document at the time of the
    // pick.
    pick.onMetricSelected = [this](const VelmoraQuerableMetric &m) {
        saveQueryVariable(m.variable, progressCalendarPresentationOf(m_widget).calculationType);
    };
    m_picker = new QuerableMetricsDropdown2(pick, target);
    rows->addWidget(m_picker);
    m_target = new VelmoraTextFieldWithSave(
        progressCalendarValueText(progressCalendarPresentationOf(m_widget).target),
        [this](const QString &text) { saveTarget(text); }, tx(l10n::tkTarget),
        tx(l10n::tkTargetValue), VelmoraTextFieldType::number, std::nullopt, true, target);
    m_target->setObjectName(QStringLiteral("progressCalendarTarget"));
    rows->addWidget(m_target);
    m_targetError = new QLabel(tx(l10n::tkNotANumber), target);
    m_targetError->setObjectName(QStringLiteral("progressCalendarTargetError"));
    QPalette pal = m_targetError->palette();
    pal.setColor(QPalette::WindowText, velmoraWidgetTheme(parent).scheme.error);
    m_targetError->setPalette(pal);
    m_targetError->setFont(velmoraWidgetFont(velmoraWidgetTheme(parent).bodySmall));
    m_targetError->hide();
    rows->addWidget(m_targetError);
    // The value given here, like the one for the calendar type below, is a placeholder until sync
    // sets the real one at the end of the constructor.
    m_limitType = new VelmoraDropdownButton<LimitType>(
        LimitType::lessThan, [this](const LimitType &t) { saveLimitType(t); },
        {LimitType::moreThan, LimitType::lessThan}, tx(l10n::tkType), target);
    m_limitType->setObjectName(QStringLiteral("progressCalendarLimitType"));
    m_limitType->setLabel(tx(l10n::tkType));
    m_limitType->setItemLabel(limitTypeText);
    rows->addWidget(m_limitType);
    page->addBlock(target, tx(l10n::tkTarget));

    QWidget *calendar = rowsBlock(page, rows);
    m_calendarType = new VelmoraDropdownButton<CalendarType>(
        CalendarType::monthly, [this](const CalendarType &t) { chooseCalendarType(t); },
        {CalendarType::monthly, CalendarType::yearly}, tx(l10n::tkCalendarType), calendar);
    m_calendarType->setObjectName(QStringLiteral("progressCalendarType"));
    m_calendarType->setLabel(tx(l10n::tkCalendarType));
    m_calendarType->setItemLabel([](const CalendarType &t) {
        return t == CalendarType::yearly ? tx(l10n::tkYearly) : tx(l10n::tkMonthly);
    });
    rows->addWidget(m_calendarType);
    page->addBlock(calendar, tx(l10n::tkCalendarType));

    // sync reads the metric and calendar type from the controller, so it has to run again when
    // they change there. With this as receiver, Qt drops the connections when the editor is
    // destroyed.
    if (m_controller) {
        connect(m_controller.get(), &ProgressCalendarWithQueryController::configurationChanged,
            this, &EditProgressCalendar::sync);
        connect(m_controller.get(), &AbstractVelmoraWidgetController::widgetChanged, this,
            &EditProgressCalendar::sync);
    }
    // Has to come after the controls are built, since sync uses the picker, the target field and
    // both dropdowns without a null check.
    sync();
}

QString EditProgressCalendar::selectedMetric() const
{
    // The controller's document wins over m_widget, so a newly picked metric shows once the
    // controller has taken the changed document.
    const VelmoraWidgetSpecV2 &w = m_controller ? m_controller->widget() : m_widget;
    const QStringList names = progressCalendarMetricNames(w);
    return names.isEmpty() ? QString() : names.front();
}

void EditProgressCalendar::setWidget(const VelmoraWidgetSpecV2 &widget)
{
    // Also ends the round trip: when the owner passes back the document emitChange has just
    // stored, it compares equal and nothing is refreshed.
    if (widget.id() == m_widget.id() && widget == m_widget)
        return;
    m_widget = widget;
    m_header->setWidget(widget);
    sync();
}

void EditProgressCalendar::sync()
{
    const ProgressCalendarPresentation p = progressCalendarPresentationOf(m_widget);
    m_picker->setSelectedMetric(catalogueEntry(selectedMetric()));
    m_target->setInitialValue(progressCalendarValueText(p.target));
    // A document without a limit type is shown as lessThan, while convertToCalendarInputs still
    // passes the unset limit on to the inputs.
    m_limitType->setValue(p.limitType.value_or(LimitType::lessThan));
    m_calendarType->setValue(
        m_controller ? m_controller->calendarConfig().calendarType : p.calendarType);
}

void EditProgressCalendar::emitChange(const VelmoraWidgetSpecV2 &widget)
{
    // Stored before the callback, so that code run from it, such as a call to setWidget, already
    // meets the new document.
    m_widget = widget;
    sync();
    if (m_onChanged)
        m_onChanged(widget);
}

// Puts a new presentation object into a copy of the document, so other documents sharing the old
// object keep their settings.
void EditProgressCalendar::savePresentation(const ProgressCalendarPresentation &presentation)
{
    emitChange(m_widget.copyWith(
        {.presentation = std::make_shared<ProgressCalendarPresentation>(presentation)}));
}

void EditProgressCalendar::saveFilters(const std::vector<VelmoraFilter> &filters)
{
    emitChange(applyWidgetQueryScope(m_widget, filters));
}

void EditProgressCalendar::saveQueryVariable(const QString &metric, CalculationType type)
{
    // Starting from the held analytics data keeps its other fields; data of another kind gives way
    // to a fresh AnalyticsQueryData.
    const auto *held = dynamic_cast<const AnalyticsQueryData *>(m_widget.data().get());
    AnalyticsQueryData data = held ? *held : AnalyticsQueryData {};
    QueryMetric m;
    m.key = QStringLiteral("pc_metric");
    m.metric = metric;
    m.name = metric;
    m.calculationType = type;
    // Replaces the whole list: a document with three metrics ends with one, the one
    // convertToCalendarInputs draws.
    data.metrics = {m};
    ProgressCalendarPresentation p = progressCalendarPresentationOf(m_widget);
    p.calculationType = type;
    // The calculation type sits in both the metric and the presentation. Changing both in one copy
    // keeps them equal and calls m_onChanged once.
    emitChange(m_widget.copyWith({.data = std::make_shared<AnalyticsQueryData>(std::move(data)),
        .presentation = std::make_shared<ProgressCalendarPresentation>(p)}));
}

void EditProgressCalendar::saveTarget(const QString &text)
{
    const std::optional<double> target = progressCalendarTargetFromText(text);
    // An unreadable text keeps the stored target and says why.
    m_targetError->setVisible(!target);
    // Tests for presence, not value, so a target of 0 is saved. The label was updated first, so a
    // readable text also hides an earlier error.
    if (!target)
        return;
    ProgressCalendarPresentation p = progressCalendarPresentationOf(m_widget);
    p.target = *target;
    savePresentation(p);
}

void EditProgressCalendar::saveLimitType(LimitType limitType)
{
    ProgressCalendarPresentation p = progressCalendarPresentationOf(m_widget);
    p.limitType = limitType;
    savePresentation(p);
}

// Changes the document alone; chooseCalendarType moves the shown period as well.
void EditProgressCalendar::saveCalendarType(CalendarType calendarType)
{
    ProgressCalendarPresentation p = progressCalendarPresentationOf(m_widget);
    p.calendarType = calendarType;
    savePresentation(p);
}

// The document goes out first because updateTimeRange normalises with the controller's own
// configuration. If yearly is chosen on 20 May 2024, the period is 1 January to 31 December; a
// controller still set to monthly would cut it to January.
void EditProgressCalendar::chooseCalendarType(CalendarType calendarType, QDate today)
{
    saveCalendarType(calendarType);
    if (!m_controller)
        return;
    const DateTimeRange period = progressCalendarCurrentPeriod(calendarType, today);
    // Moves the controller's range and its copy of the document; m_widget does not receive this
    // period.
    m_controller->updateTimeRange(
        VelmoraTimeRange(period.start, period.end, VelmoraTimeRangeQuickSelection::custom));
}

} // namespace velmora

#include "moc_progress_calendar_editor.cpp"
