#pragma once

#include "kit/graphs/basic_graph_widget.h"
#include "models/graph_data/graph_configuration.h"
#include "models/widget_models/metric_statistics.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace velmora {

class GraphEmptyState;

/// Where a chart goes: the chart when at least one variable has series rows, else the bike with
/// a short hint. The chart gets every input unchanged.
class MultiTypeGraphWidget : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kNoVariables = QStringLiteral("try to select a metric to display");
    static inline const QString kNoSeries = QStringLiteral("try to modify the selected metrics");

    MultiTypeGraphWidget(GraphConfiguration configuration,
        std::vector<VelmoraVariableWithData> variables, GraphFeatureConfig featureConfig = {},
        QWidget *parent = nullptr);
    MultiTypeGraphWidget(GraphConfiguration configuration,
        std::vector<VelmoraVariableWithData> variables, GraphFeatureConfig featureConfig,
        std::optional<DateTime> start, std::optional<DateTime> end, GraphChartOptions options,
        QWidget *parent = nullptr);
    /// As above, with the chart's series built on the data side (buildGraphChartInput).
    MultiTypeGraphWidget(const std::vector<VelmoraVariableWithData> &variables,
        GraphChartInput chart, GraphFeatureConfig featureConfig, std::optional<DateTime> start,
        std::optional<DateTime> end, GraphChartOptions options, QWidget *parent = nullptr);
    BasicGraphWidget *graph() const { return m_graph; }
    GraphEmptyState *emptyState() const { return m_empty; }
    /// The hint shown instead of a chart; empty while the chart is shown.
    QString emptyMessage() const { return m_message; }

private:
    /// The chart when a variable has series rows; else the hint.
    bool placeChart(const std::vector<VelmoraVariableWithData> &variables);

    BasicGraphWidget *m_graph = nullptr;
    GraphEmptyState *m_empty = nullptr;
    QString m_message;
};

} // namespace velmora
