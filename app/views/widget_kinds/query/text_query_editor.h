#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class FilterInput;
class QueryableMetricsSource;
class QuerableMetricsDropdown2;
struct WidgetEditorServices;
class VelmoraWidgetTimeRangePickerWithSettings;
class WidgetHeaderEditor;
template<typename T> class VelmoraDropdownButton;

/// The first metric key of an analytics source, else "".
QString currentQueryMetricKey(const VelmoraWidgetSpecV2 &widget);
/// The document with its data source holding exactly one metric (key, variable, type); an
/// empty source when the document has none.
VelmoraWidgetSpecV2 widgetWithSingleMetric(const VelmoraWidgetSpecV2 &widget, const QString &key,
    const QString &variable, CalculationType type);
/// The metric picker's choice for a key: the metric of that variable among those the picker
/// offers (the user's own among them), none before the provider has loaded.
std::optional<VelmoraQuerableMetric> findQueryableMetricByVariable(
    const QueryableMetricsSource &source, const QString &variable);

/// The settings of a query value widget: header, filters, metric, calculation and period, time
/// range. Every change hands the whole new document to onChanged.
class TextQueryEditor : public QWidget
{
    Q_OBJECT
public:
    TextQueryEditor(const WidgetEditorServices &services, VelmoraWidgetSpecV2 widget,
        std::function<void(const VelmoraWidgetSpecV2 &)> onChanged, QWidget *parent = nullptr);

    const VelmoraWidgetSpecV2 &widget() const { return m_widget; }
    void setWidget(const VelmoraWidgetSpecV2 &widget);
    QuerableMetricsDropdown2 *metricPicker() const { return m_metric; }
    VelmoraDropdownButton<CalculationType> *calculationTypeDropdown() const { return m_type; }
    VelmoraDropdownButton<CalculationTimeType> *timeTypeDropdown() const { return m_timeType; }
    FilterInput *filterInput() const { return m_filters; }

    void chooseMetric(const VelmoraQuerableMetric &metric);
    void chooseCalculationType(CalculationType type);
    void chooseTimeType(CalculationTimeType type);
    void changeTimeRange(const VelmoraTimeRange &range);

private:
    StatCardPresentation presentation() const;
    void emitChange(const VelmoraWidgetSpecV2 &widget);
    void sync();

    VelmoraWidgetSpecV2 m_widget;
    std::function<void(const VelmoraWidgetSpecV2 &)> m_onChanged;
    WidgetHeaderEditor *m_header;
    FilterInput *m_filters;
    QuerableMetricsDropdown2 *m_metric;
    VelmoraDropdownButton<CalculationType> *m_type;
    VelmoraDropdownButton<CalculationTimeType> *m_timeType;
    VelmoraWidgetTimeRangePickerWithSettings *m_range;
};

} // namespace velmora
