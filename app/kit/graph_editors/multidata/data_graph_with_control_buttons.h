#pragma once

#include "kit/graph_editors/metric_list/graph_variable_list.h"
#include "kit/graph_editors/multidata/graph_with_control_buttons_controller.h"
#include "kit/ui_kit/dialog/modal_overlay.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velmora {

class KitFormFollower;
class ModalOverlay;

/// What the graph frame draws; the host rebuilds it with new inputs after each change.
struct DataGraphInputs
{
    GraphConfiguration graphConfiguration;
    std::vector<VelmoraVariable> graphMetrics;
    std::vector<VelmoraVariableWithData> variablesWithData;
    int maxGraphHeight = 440;
    std::vector<VelmoraFilter> globalFilters;
    std::optional<VelmoraTimeRange> globalTimeRange;

    bool operator==(const DataGraphInputs &other) const = default;
};

/// What the frame hands its host; most changes are a whole new configuration.
struct DataGraphCallbacks
{
    std::function<void(const GraphConfiguration &)> onConfigurationChanged;
    std::function<void(const std::vector<VelmoraVariable> &)> onMetricsChanged;
    std::function<void()> onRemoveGraph;
    std::function<void()> onAddToDashboard;
    std::function<void(const std::vector<VelmoraFilter> &)> onGraphFiltersChanged;
    std::function<void()> onClearGraphFilters;
    std::function<void(const VelmoraTimeRange &)> onGraphTimeRangeChanged;
    std::function<void()> onClearGraphTimeRange;
    std::function<void(const QString &key)> onClearVariableTimeRange;
};

/// The algorithms both forms of the frame share: each builds the new value from the inputs and
/// hands it to the host.
class GraphFrameActions
{
public:
    GraphFrameActions(const DataGraphInputs &inputs, const DataGraphCallbacks &callbacks,
        GraphWithControlButtonsController &controller, const GraphEditorServices &services)
        : m_in(inputs), m_cb(callbacks), m_controller(controller), m_services(services)
    {
    }
    void addMetric();
    void copyMetric(const VelmoraVariable &metric);
    void moveMetric(const VelmoraVariable &metric, bool up);
    void copyGraph();
    void useGraphTimeRange();
    void toggleCorrelations();
    void removeFilterChip(const VelmoraFilter &filter);
    void change(const GraphConfiguration::Changes &changes);

private:
    const DataGraphInputs &m_in;
    const DataGraphCallbacks &m_cb;
    GraphWithControlButtonsController &m_controller;
    const GraphEditorServices &m_services;
};

class DataGraphWithControlButtonsMobile;

/// The card of one graph on the metrics page: toolbar, graph-specific time range and filters,
/// the chart, and the metric list. It keeps nothing between builds but its controller's state;
/// below 850 px it shows its narrow form with the same inputs.
class DataGraphWithControlButtons : public QWidget
{
    Q_OBJECT
public:
    DataGraphWithControlButtons(DataGraphInputs inputs, DataGraphCallbacks callbacks,
        GraphWithControlButtonsController *controller, GraphEditorServices services,
        QWidget *parent = nullptr);
    ~DataGraphWithControlButtons() override;

    void setInputs(DataGraphInputs inputs);
    const DataGraphInputs &inputs() const { return m_in; }
    void setCallbacks(DataGraphCallbacks callbacks) { m_cb = std::move(callbacks); }
    bool isMobileForm() const { return m_mobile != nullptr; }
    DataGraphWithControlButtonsMobile *mobileForm() const { return m_mobile; }
    GraphFrameActions actions() { return GraphFrameActions(m_in, m_cb, *m_controller, m_services); }
    GraphVariableList *metricList() const { return m_list; }
    QWidget *filterPopover() const;
    void toggleFilterPopover();
    void openFullScreen();
    /// The full-screen layer while open.
    ModalOverlay *fullScreen() const { return m_fullScreen; }

private:
    void rebuild();
    void buildWide(QVBoxLayout *into);
    void scheduleCorrelationReset();

    DataGraphInputs m_in;
    DataGraphCallbacks m_cb;
    QPointer<GraphWithControlButtonsController> m_controller;
    GraphEditorServices m_services;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_chart; // the wide form's chart, swapped alone when only series change
    DataGraphWithControlButtonsMobile *m_mobile = nullptr;
    QPointer<GraphVariableList> m_list;
    QWidget *m_filterButton = nullptr;
    QPointer<ModalOverlay> m_filterPopover;
    QPointer<ModalOverlay> m_fullScreen;
    KitFormFollower *m_follower = nullptr;
};

/// The narrow form of the graph frame: grouped settings sections and a filter sheet.
class DataGraphWithControlButtonsMobile : public QWidget
{
    Q_OBJECT
public:
    DataGraphWithControlButtonsMobile(DataGraphInputs inputs, DataGraphCallbacks callbacks,
        GraphWithControlButtonsController *controller, GraphEditorServices services,
        QWidget *parent = nullptr);
    void setInputs(DataGraphInputs inputs, DataGraphCallbacks callbacks);
    GraphFrameActions actions() { return GraphFrameActions(m_in, m_cb, *m_controller, m_services); }
    GraphVariableList *metricList() const { return m_list; }
    void showFilterSheet();
    void openFullScreen();
    QWidget *filterSheet() const { return m_sheet; }

private:
    void rebuild();

    DataGraphInputs m_in;
    DataGraphCallbacks m_cb;
    QPointer<GraphWithControlButtonsController> m_controller;
    GraphEditorServices m_services;
    QVBoxLayout *m_column;
    QPointer<GraphVariableList> m_list;
    QPointer<QWidget> m_sheet;
};

/// The chart of a frame or its placeholder, no taller than maxHeight.
QWidget *makeGraphFrameChart(const DataGraphInputs &inputs, QWidget *parent);

} // namespace velmora
