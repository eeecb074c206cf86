// The progress calendar's settings panel in the add and edit widget dialog.
#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace velmora {

class FilterInput;
class ProgressCalendarWithQueryController;
class QuerableMetricsDropdown2;
class VelmoraTextFieldWithSave;
class WidgetHeaderEditor;
struct WidgetEditorServices;
template<typename T> class VelmoraDropdownButton;

/// The document's progress calendar presentation, or the defaults for any other kind.
ProgressCalendarPresentation progressCalendarPresentationOf(const VelmoraWidgetSpecV2 &widget);
/// The target a text stands for: 0.0 for an empty one, none for one that is not a number.
std::optional<double> progressCalendarTargetFromText(const QString &text);
/// The first of the current month (or year) to the last day's 23:59:59, around today.
DateTimeRange progressCalendarCurrentPeriod(CalendarType type, QDate today);

/// Edits a progress calendar document: header, filters, the metric, target and its direction,
/// and the calendar type. Every change is handed whole to onChanged; the calendar type also
/// moves the controller's range to the current period at once.
class EditProgressCalendar : public QWidget
{
    Q_OBJECT
public:
    EditProgressCalendar(std::shared_ptr<ProgressCalendarWithQueryController> controller,
        const WidgetEditorServices &services, VelmoraWidgetSpecV2 widget,
        std::function<void(const VelmoraWidgetSpecV2 &)> onChanged, QWidget *parent = nullptr);

    const VelmoraWidgetSpecV2 &widget() const { return m_widget; }
    void setWidget(const VelmoraWidgetSpecV2 &widget);
    /// The metric of the controller's document's first query metric, else "".
    QString selectedMetric() const;

    QuerableMetricsDropdown2 *metricPicker() const { return m_picker; }
    VelmoraTextFieldWithSave *targetField() const { return m_target; }
    /// "Not a number" while the last target text could not be read.
    QLabel *targetError() const { return m_targetError; }
    VelmoraDropdownButton<LimitType> *limitTypeDropdown() const { return m_limitType; }
    VelmoraDropdownButton<CalendarType> *calendarTypeDropdown() const { return m_calendarType; }
    FilterInput *filterInput() const { return m_filters; }

    void saveFilters(const std::vector<VelmoraFilter> &filters);
    void saveQueryVariable(const QString &metric, CalculationType calculationType);
    void saveTarget(const QString &text);
    void saveLimitType(LimitType limitType);
    void saveCalendarType(CalendarType calendarType);
    /// As choosing the calendar type in its drop-down: saved, then the current period shown.
    void chooseCalendarType(CalendarType calendarType, QDate today = QDate::currentDate());

private:
    void emitChange(const VelmoraWidgetSpecV2 &widget);
    void savePresentation(const ProgressCalendarPresentation &presentation);
    void sync();

    std::shared_ptr<ProgressCalendarWithQueryController> m_controller;
    VelmoraWidgetSpecV2 m_widget;
    std::function<void(const VelmoraWidgetSpecV2 &)> m_onChanged;
    WidgetHeaderEditor *m_header = nullptr;
    FilterInput *m_filters = nullptr;
    QuerableMetricsDropdown2 *m_picker = nullptr;
    VelmoraTextFieldWithSave *m_target = nullptr;
    QLabel *m_targetError = nullptr;
    VelmoraDropdownButton<LimitType> *m_limitType = nullptr;
    VelmoraDropdownButton<CalendarType> *m_calendarType = nullptr;
};

} // namespace velmora
