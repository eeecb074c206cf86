#pragma once

// Small helpers shared by the files of BasicGraphWidget; not for other widgets.

#include "core/foundation/common/charts/chart_hover_bus.h"
#include "models/graph_data/graph_chart_input.h"
#include "models/graph_data/graph_chart_rules.h"

#include <QColor>

#include <memory>

namespace velmora {

class BasicGraphWidget;

namespace basic_graph {

inline QColor argb(uint32_t v)
{
    return QColor::fromRgba(v);
}

inline QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

inline bool isDateTimeAxis(XAxisType t)
{
    return t != XAxisType::category;
}

inline QString formatValue(
    const GraphPlotSeries &s, double value, const std::vector<VelmoraVariable> &vars)
{
    return trackballValueText(s.name, value, vars);
}

/// The trackball other charts drive; it holds the graph weakly.
std::shared_ptr<ChartTrackball> makeGraphTrackball(BasicGraphWidget *graph);

} // namespace basic_graph
} // namespace velmora
