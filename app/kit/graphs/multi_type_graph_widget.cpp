/*
 * Decides at construction whether to show a chart or a hint, and keeps that choice for the
 * widget's life. placeChart creates the layout and, when there is nothing to plot, the hint; its
 * result tells the constructor whether to add the chart. Exactly one of m_graph and m_empty is
 * therefore set.
 */
#include "kit/graphs/multi_type_graph_widget.h"

#include "kit/graphs/graph_empty_state.h"

#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

// Short form that passes no start, no end and default chart options to the full constructor.
MultiTypeGraphWidget::MultiTypeGraphWidget(GraphConfiguration configuration,
    std::vector<VelmoraVariableWithData> variables, GraphFeatureConfig featureConfig,
    QWidget *parent)
    : MultiTypeGraphWidget(std::move(configuration), std::move(variables), std::move(featureConfig),
        std::nullopt, std::nullopt, GraphChartOptions {}, parent)
{
}

MultiTypeGraphWidget::MultiTypeGraphWidget(GraphConfiguration configuration,
    std::vector<VelmoraVariableWithData> variables, GraphFeatureConfig featureConfig,
    std::optional<DateTime> start, std::optional<DateTime> end, GraphChartOptions options,
    QWidget *parent)
    : QWidget(parent)
{
    // placeChart must look at the variables before they are moved into the chart, or it would test
    // an emptied vector.
    if (placeChart(variables)) {
        m_graph = new BasicGraphWidget(std::move(configuration), std::move(variables),
            std::move(featureConfig), start, end, std::move(options), this);
        layout()->addWidget(m_graph);
    }
}

MultiTypeGraphWidget::MultiTypeGraphWidget(const std::vector<VelmoraVariableWithData> &variables,
    GraphChartInput chart, GraphFeatureConfig featureConfig, std::optional<DateTime> start,
    std::optional<DateTime> end, GraphChartOptions options, QWidget *parent)
    : QWidget(parent)
{
    // Here the variables only decide between chart and hint; what is plotted comes from the
    // prepared input.
    if (placeChart(variables)) {
        m_graph = new BasicGraphWidget(
            std::move(chart), std::move(featureConfig), start, end, std::move(options), this);
        layout()->addWidget(m_graph);
    }
}

bool MultiTypeGraphWidget::placeChart(const std::vector<VelmoraVariableWithData> &variables)
{
    setObjectName(QStringLiteral("multi_type_graph"));
    // Created on both paths, because the constructors call layout() right after a true result.
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    const bool anySeries = std::any_of(variables.begin(), variables.end(),
        [](const VelmoraVariableWithData &v) { return !v.seriesData.empty(); });
    // One variable with rows is enough; others without rows do not block the chart.
    if (!variables.empty() && anySeries)
        return true;
    // No variables at all asks for a selection, while variables that all lack rows ask for a
    // different one.
    m_message = variables.empty() ? kNoVariables : kNoSeries;
    m_empty = new GraphEmptyState(m_message, this);
    m_empty->setObjectName(QStringLiteral("multi_type_graph_message"));
    col->addWidget(m_empty);
    return false;
}

} // namespace velmora

#include "moc_multi_type_graph_widget.cpp"
