// The clock graph kind: its query controller over the sleep rows, its body and its editor.
#pragma once

#include "core/foundation/types/integration_with_method.h"
#include "models/widget_models/velmora_time_range.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class ClockGraphWithQueryController;
class FilterInput;
class ServiceRegistry;
struct WidgetEditorServices;
class VelmoraWidgetTimeRangePickerWithSettings;
class WidgetHeaderEditor;
template<typename T> class VelmoraDropdownButton;

/// Loads the signed-in user's integrations and hands them to done on the interface thread
/// (while context lives); an empty list without a user.
using ActiveIntegrationsLoader = std::function<void(
    QObject *context, std::function<void(std::vector<IntegrationWithMethod>)> done)>;
/// The loader over the registered sign-in holder; none when no holder is registered.
ActiveIntegrationsLoader activeIntegrationsLoaderFromRegistry(ServiceRegistry &registry);

/// The clock graph presentation of a document, or the default one.
ClockGraphPresentation currentClockGraphPresentation(const VelmoraWidgetSpecV2 &widget);
/// The editor's texts of the view and display modes.
QString clockGraphViewModeText(ClockGraphViewMode mode);
QString clockGraphDisplayModeText(ClockGraphDisplayMode mode);

/// The settings of a clock graph widget: header, filters, time range, source integration, view
/// mode and display mode. Every change is handed whole to onChanged; nothing is saved here.
class ClockGraphEditor : public QWidget
{
    Q_OBJECT
public:
    /// The controller is the one registered under the document's id (the dialog's preview).
    ClockGraphEditor(std::shared_ptr<ClockGraphWithQueryController> controller,
        const WidgetEditorServices &services, VelmoraWidgetSpecV2 widget,
        std::function<void(const VelmoraWidgetSpecV2 &)> onChanged,
        ActiveIntegrationsLoader loadActiveIntegrations, QWidget *parent = nullptr);

    const VelmoraWidgetSpecV2 &widget() const { return m_widget; }
    /// A new document from the dialog: the filters and range are taken again from the
    /// controller, the range as its concrete dates.
    void setWidget(const VelmoraWidgetSpecV2 &widget);

    const std::shared_ptr<ClockGraphWithQueryController> &controller() const
    {
        return m_controller;
    }
    const std::vector<IntegrationWithMethod> &activeIntegrations() const { return m_integrations; }
    const VelmoraTimeRange &timeRange() const { return m_timeRange; }
    VelmoraDropdownButton<QString> *integrationDropdown() const { return m_integration; }
    VelmoraDropdownButton<ClockGraphViewMode> *viewModeDropdown() const { return m_viewMode; }
    VelmoraDropdownButton<ClockGraphDisplayMode> *displayModeDropdown() const
    {
        return m_displayMode;
    }
    VelmoraWidgetTimeRangePickerWithSettings *timeRangePicker() const { return m_timePicker; }
    FilterInput *filterInput() const { return m_filterInput; }

    void saveDisplayMode(ClockGraphDisplayMode mode);
    void saveViewMode(ClockGraphViewMode mode);
    /// The empty key is "All": no integration.
    void saveIntegration(const QString &key);
    void saveTimeRange(const VelmoraTimeRange &range);
    void saveFilters(const std::vector<VelmoraFilter> &filters);

private:
    void savePresentation(const ClockGraphPresentation &presentation);
    void emitChange(const VelmoraWidgetSpecV2 &widget);
    void syncChoices();
    void setIntegrations(std::vector<IntegrationWithMethod> integrations);

    VelmoraWidgetSpecV2 m_widget;
    std::function<void(const VelmoraWidgetSpecV2 &)> m_onChanged;
    std::shared_ptr<ClockGraphWithQueryController> m_controller;
    std::vector<VelmoraFilter> m_filters;
    VelmoraTimeRange m_timeRange;
    std::vector<IntegrationWithMethod> m_integrations;
    WidgetHeaderEditor *m_header;
    FilterInput *m_filterInput;
    VelmoraWidgetTimeRangePickerWithSettings *m_timePicker;
    VelmoraDropdownButton<QString> *m_integration;
    VelmoraDropdownButton<ClockGraphViewMode> *m_viewMode;
    VelmoraDropdownButton<ClockGraphDisplayMode> *m_displayMode;
};

} // namespace velmora
