// The basic calendar's settings panel in the add and edit widget dialog.
#pragma once

#include "models/widget_models/calendar_configurations.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;

namespace velmora {

class BasicCalendarQueryController;
class FilterInput;
class QuerableMetricsDropdown2;
class VelmoraCheckbox;
class VelmoraIconButton;
class VelmoraTextFieldWithSave;
class WidgetHeaderEditor;
struct WidgetEditorServices;
template<typename T> class VelmoraDropdownButton;

/// The metric a pick adds: a new key, the description (else the variable) as its name, and the
/// calendar's fixed drawing defaults.
VelmoraVariable basicCalendarVariableOf(const VelmoraQuerableMetric &metric, int64_t position);
/// "MONTH", "WEEK", "DAY".
QString basicCalendarViewModeText(BasicCalendarViewMode mode);

/// One selected metric: its variable, reset and remove buttons, and its display name.
class BasicCalendarMetricEditor : public QWidget
{
    Q_OBJECT
public:
    BasicCalendarMetricEditor(const VelmoraVariable &variable,
        std::function<void(const QString &name)> onRename, std::function<void()> onReset,
        std::function<void()> onRemove, QWidget *parent = nullptr);

    /// Shown only while the display name differs from the variable.
    VelmoraIconButton *resetButton() const { return m_reset; }
    VelmoraIconButton *removeButton() const { return m_remove; }
    VelmoraTextFieldWithSave *nameField() const { return m_name; }

private:
    VelmoraIconButton *m_reset = nullptr;
    VelmoraIconButton *m_remove = nullptr;
    VelmoraTextFieldWithSave *m_name = nullptr;
};

/// Edits a basic calendar document: header, filters, which sessions show, the day metrics and
/// their names, the view mode and the first day of the week. Every change is handed whole to
/// onChanged; the settings shown are the controller's once it holds the document.
class BasicCalendarEditor : public QWidget
{
    Q_OBJECT
public:
    BasicCalendarEditor(std::shared_ptr<BasicCalendarQueryController> controller,
        const WidgetEditorServices &services, VelmoraWidgetSpecV2 widget,
        std::function<void(const VelmoraWidgetSpecV2 &)> onChanged, QWidget *parent = nullptr);

    const VelmoraWidgetSpecV2 &widget() const { return m_widget; }
    void setWidget(const VelmoraWidgetSpecV2 &widget);
    /// The settings the editor shows and changes.
    BasicCalendarConfiguration configuration() const;

    VelmoraCheckbox *showCompletedBox() const { return m_showCompleted; }
    VelmoraCheckbox *showPlannedBox() const { return m_showPlanned; }
    VelmoraCheckbox *startOnMondayBox() const { return m_startOnMonday; }
    VelmoraDropdownButton<BasicCalendarViewMode> *viewModeDropdown() const { return m_viewMode; }
    QuerableMetricsDropdown2 *metricPicker() const { return m_picker; }
    FilterInput *filterInput() const { return m_filters; }
    QList<BasicCalendarMetricEditor *> metricEditors() const;

    void addMetric(const VelmoraQuerableMetric &metric);
    void updateVariableName(const VelmoraVariable &variable, const QString &name);
    void resetVariableNameToDefault(const VelmoraVariable &variable);
    void removeVariable(const VelmoraVariable &variable);
    void saveConfiguration(const BasicCalendarConfiguration &configuration);
    void saveFilters(const std::vector<VelmoraFilter> &filters);

private:
    void emitChange(const VelmoraWidgetSpecV2 &widget);
    void sync();

    std::shared_ptr<BasicCalendarQueryController> m_controller;
    VelmoraWidgetSpecV2 m_widget;
    std::function<void(const VelmoraWidgetSpecV2 &)> m_onChanged;
    WidgetHeaderEditor *m_header = nullptr;
    FilterInput *m_filters = nullptr;
    VelmoraCheckbox *m_showCompleted = nullptr;
    VelmoraCheckbox *m_showPlanned = nullptr;
    QuerableMetricsDropdown2 *m_picker = nullptr;
    QWidget *m_metricList = nullptr;
    QVBoxLayout *m_metricLayout = nullptr;
    std::vector<VelmoraVariable> m_shownMetrics;
    QList<BasicCalendarMetricEditor *> m_editors;
    bool m_metricsBuilt = false;
    VelmoraDropdownButton<BasicCalendarViewMode> *m_viewMode = nullptr;
    VelmoraCheckbox *m_startOnMonday = nullptr;
};

} // namespace velmora
