#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QSet>
#include <QWidget>

#include <functional>

namespace velmora {

class QuerableMetricsDropdown2;
struct WidgetEditorServices;
class VelmoraTextFieldWithSave;
class WidgetHeaderEditor;
template<typename T> class VelmoraDropdownButton;

/// "variable" when the document has no analytics source, no metric or an empty first key.
QSet<QString> progressBarInvalidFields(const VelmoraWidgetSpecV2 &widget);
/// The target a saved text gives: 0 for an empty text, the number read, none for anything else.
std::optional<double> progressBarTargetFromText(const QString &text);

/// The settings of a progress bar widget: header, metric, type and target, filters, time range.
/// Every change is validated and handed whole to onChanged.
class ProgressBarEditor : public QWidget
{
    Q_OBJECT
public:
    ProgressBarEditor(const WidgetEditorServices &services, VelmoraWidgetSpecV2 widget,
        std::function<void(const VelmoraWidgetSpecV2 &)> onChanged, QWidget *parent = nullptr);

    const VelmoraWidgetSpecV2 &widget() const { return m_widget; }
    void setWidget(const VelmoraWidgetSpecV2 &widget);
    const QSet<QString> &invalidFields() const { return m_invalid; }
    QuerableMetricsDropdown2 *metricPicker() const { return m_metric; }
    VelmoraTextFieldWithSave *targetField() const { return m_target; }

    void saveVariable(const VelmoraQuerableMetric &metric);
    void saveType(CalculationType type);
    void saveTarget(const QString &text);

private:
    ProgressBarPresentation presentation() const;
    void emitChange(const VelmoraWidgetSpecV2 &widget);
    void validate();

    VelmoraWidgetSpecV2 m_widget;
    std::function<void(const VelmoraWidgetSpecV2 &)> m_onChanged;
    QSet<QString> m_invalid;
    WidgetHeaderEditor *m_header;
    QuerableMetricsDropdown2 *m_metric;
    VelmoraDropdownButton<CalculationType> *m_type;
    VelmoraTextFieldWithSave *m_target;
};

} // namespace velmora
