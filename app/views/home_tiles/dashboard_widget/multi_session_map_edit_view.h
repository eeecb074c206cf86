#pragma once

#include "models/widget_models/velmora_filter.h"
#include "models/widget_models/velmora_time_range.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "views/widget_kinds/editor/widget_editor_services.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace velmora {

class FilterInput;
class VelmoraCheckbox;
class VelmoraWidgetTimeRangePickerWithSettings;
class WidgetHeaderEditor;

/// The editor of a session map widget: header, filters, time range and the two colouring
/// options. Every change is handed whole to onWidgetChanged as a new document.
class MultiSessionMapEditView : public QWidget
{
    Q_OBJECT
public:
    MultiSessionMapEditView(WidgetEditorServices services, VelmoraWidgetSpecV2 widget,
        std::function<void(const VelmoraWidgetSpecV2 &)> onWidgetChanged,
        QWidget *parent = nullptr);

    /// A document from the dialog: a different one reloads the filters, range and options
    /// from the controller registered under its id (from the document when there is none).
    void setWidget(const VelmoraWidgetSpecV2 &widget);
    const VelmoraWidgetSpecV2 &widget() const { return m_widget; }

    const std::vector<VelmoraFilter> &filters() const { return m_filters; }
    const VelmoraTimeRange &timeRange() const { return m_timeRange; }
    const SessionMapPresentation &mapOptions() const { return m_mapOptions; }
    VelmoraCheckbox *tagColorsCheckbox() const { return m_tagColors; }
    VelmoraCheckbox *typeColorsCheckbox() const { return m_typeColors; }
    FilterInput *filterInput() const { return m_filterInput; }
    VelmoraWidgetTimeRangePickerWithSettings *timeRangePicker() const { return m_timePicker; }

    void setUseTagsColors(bool on);
    void setUseSessionTypeColors(bool on);
    void saveFilters(const std::vector<VelmoraFilter> &filters);
    void saveTimeRange(const VelmoraTimeRange &range);

private:
    void saveMapOptions();
    void emitChange(const VelmoraWidgetSpecV2 &widget);
    void syncChecks();

    WidgetEditorServices m_services;
    VelmoraWidgetSpecV2 m_widget;
    std::function<void(const VelmoraWidgetSpecV2 &)> m_onChanged;
    std::vector<VelmoraFilter> m_filters;
    VelmoraTimeRange m_timeRange;
    SessionMapPresentation m_mapOptions;
    WidgetHeaderEditor *m_header;
    FilterInput *m_filterInput;
    VelmoraWidgetTimeRangePickerWithSettings *m_timePicker;
    VelmoraCheckbox *m_tagColors;
    VelmoraCheckbox *m_typeColors;
};

} // namespace velmora
