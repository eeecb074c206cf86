#pragma once

#include "models/widget_models/velmora_variable.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"

#include <QHash>
#include <QString>

#include <vector>

namespace velmora {

// A graph's variables split into a widget document's query half (query metrics) and drawing
// half (chart series), and joined again by key. Pure functions.

using QueryMetricLookup = QHash<QString, QueryMetric>;

/// The variables to fetch: composites stand for their children; the first of a key wins.
std::vector<VelmoraVariable> queryVariablesFromVelmoraVariables(
    const std::vector<VelmoraVariable> &variables);
std::vector<QueryMetric> queryMetricsFromVelmoraVariables(
    const std::vector<VelmoraVariable> &variables);
/// One series per variable, in order, with one level of children.
std::vector<ChartSeries> chartSeriesFromVelmoraVariables(
    const std::vector<VelmoraVariable> &variables);
VelmoraVariable velmoraVariableFromChartSeries(
    const QueryMetricLookup &metrics, const ChartSeries &series);
VelmoraVariable velmoraChildVariableFromPresentation(
    const ChartSeriesChild &child, const QueryMetricLookup &metrics);

} // namespace velmora
