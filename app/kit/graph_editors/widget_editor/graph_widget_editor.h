#pragma once

#include "kit/graph_editors/metric_list/graph_variable_list.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace velmora {

class GraphWithDataQueryController;

/// The document a configuration makes of a chart widget: a basic chart presentation with the
/// configuration's settings and series, and an analytics query of its metrics, filters and
/// range that keeps the old query's dataset, merge strategy, fill-missing-points and tags.
VelmoraWidgetSpecV2 graphWidgetWithConfiguration(
    const VelmoraWidgetSpecV2 &widget, const GraphConfiguration &configuration);
/// The configuration the editor opens a document with: the chart's, or for any other document
/// a default one under the document's id.
GraphConfiguration graphEditorConfigurationFromWidget(const VelmoraWidgetSpecV2 &widget);

using WidgetChanged = std::function<void(const VelmoraWidgetSpecV2 &)>;

/// The settings pane of a chart widget in the add and edit widget dialog. It works on the
/// configuration of the document and hands the dialog a whole new document after every edit;
/// it saves nothing itself. Its metric list reads the rows of the chart controller registered
/// under the widget id (handed in by whoever builds the editor); it never fetches.
class GraphWidgetEditor : public QWidget
{
    Q_OBJECT
public:
    GraphWidgetEditor(QString widgetId, VelmoraWidgetSpecV2 widget, WidgetChanged onWidgetChanged,
        bool splitGraphMetricsForNarrowLayout,
        std::shared_ptr<GraphWithDataQueryController> controller, GraphEditorServices services,
        QWidget *parent = nullptr);

    /// The dialog's current document; a changed presentation replaces the working configuration.
    void setWidget(const VelmoraWidgetSpecV2 &widget);
    const GraphConfiguration &configuration() const { return m_configuration; }
    const VelmoraWidgetSpecV2 &widget() const { return m_widget; }
    bool isTwoColumns() const { return m_twoColumns; }
    GraphVariableList *metricList() const { return m_list; }
    QLabel *metricsHeader() const { return m_header; }

    // The handlers; each ends in a new document for the dialog.
    void addMetric();
    void saveVariables(const std::vector<VelmoraVariable> &metrics);
    void moveMetric(const VelmoraVariable &metric, bool up);
    void clearVariableTimeRange(const QString &key);
    void copyVariable(const VelmoraVariable &metric);
    void setMobileWidgetHeight(MobileWidgetHeight height);
    void handleGraphConfigChanged(const GraphConfiguration &configuration);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    /// Follows a change made in the editor itself without remaking its controls, which already
    /// show the new value; only a change of what the settings column holds remakes the pane.
    void refreshAfterOwnChange(const GraphConfiguration &previous);
    GraphVariableListInputs listInputs() const;
    GraphVariableListCallbacks listCallbacks();
    QWidget *buildSettings(QWidget *parent);
    QWidget *buildMetrics(QWidget *parent);
    std::vector<VelmoraVariableWithData> fetchedVariables() const;

    QString m_widgetId;
    VelmoraWidgetSpecV2 m_widget;
    WidgetChanged m_onWidgetChanged;
    bool m_split;
    GraphEditorServices m_services;
    GraphConfiguration m_configuration;
    std::shared_ptr<GraphWithDataQueryController> m_controller;
    bool m_twoColumns = false;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    QPointer<GraphVariableList> m_list;
    std::vector<VelmoraVariableWithData> m_listRows;
    QLabel *m_header = nullptr;
};

} // namespace velmora
