#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/types/date_time.h"
#include "models/graph_data/graph_configuration.h"
#include "models/widget_models/metric_statistics.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

/// One tag's markers: a point per tagged row at its day, week or month, stacked per date.
struct GraphTagMarkers
{
    QString name; // "Tag: <name>"
    uint32_t colorArgb = 0;
    std::vector<double> xs; // epoch ms
    std::vector<double> ys;
};

/// What a metric graph draws, typed: the chart neither parses date text nor reads the clock.
struct GraphChartInput
{
    /// Each variable's rows as the chart draws them (a variable without rows keeps none).
    std::vector<VelmoraVariableWithData> variables;
    /// Per variable, each row's x: epoch milliseconds on date-time axes; on category axes the
    /// category when it is a number, else the row's index.
    std::vector<std::vector<double>> xs;
    /// Per variable on category axes, each row's category text.
    std::vector<std::vector<QString>> categories;
    /// The tag markers of date, week and month axes when tags are shown.
    std::vector<GraphTagMarkers> tags;
    /// The configuration the input was built for.
    GraphConfiguration configuration;
};

/// The chart's input from fetched variables: each variable's raw rows processed for the chart
/// (the year overlay and a variable's own range read the clock), every x in epoch
/// milliseconds (date text parsed here; a row without a date at the clock's now) and the tag
/// markers at their day, week or month. Pure; safe on any thread.
GraphChartInput buildGraphChartInput(const GraphConfiguration &configuration,
    const std::vector<VelmoraVariableWithData> &variables, const Clock &clock);

/// A row's x as the chart places it (see GraphChartInput::xs), with its category text.
std::pair<double, QString> graphRowX(
    const ValueMap &row, int index, const GraphConfiguration &configuration, const Clock &clock);

} // namespace velmora
