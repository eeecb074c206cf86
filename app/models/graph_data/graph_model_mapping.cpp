/*
 * Splits graph variables into query metrics and chart series, and rebuilds variables from the two
 * halves. Both halves carry the variable's key, which is the only link between them, so a join
 * looks each series and each child up by key. The split drops repeated keys on the query side but
 * keeps every variable on the drawing side.
 */
#include "models/graph_data/graph_model_mapping.h"

#include <QSet>

namespace velmora {

namespace {

template<typename Visit>
void forEachQueryVariable(const std::vector<VelmoraVariable> &variables, Visit &&visit)
{
    // Tracks keys across all variables, not per variable, so a child that shares its key with an
    // earlier variable is not visited again. The order of first appearance is kept.
    QSet<QString> seen;
    for (const VelmoraVariable &v : variables)
        for (const VelmoraVariable &q : v.queryVariables()) {
            if (seen.contains(q.key))
                continue;
            seen.insert(q.key);
            visit(q);
        }
}

void takeQueryHalf(VelmoraVariable &v, const QueryMetric *m)
{
    // With no metric found the query fields are reset to empty values and a sum, so a series
    // without a match still gives a variable with its key and drawing fields.
    v.metric = m ? m->metric : QString();
    v.name = m ? m->name : QString();
    v.calculationType = m ? m->calculationType : CalculationType::sum;
    v.filters = m ? m->filters : std::vector<VelmoraFilter> {};
    v.timeRange = m ? m->timeRange : std::nullopt;
}

const QueryMetric *lookUp(const QueryMetricLookup &metrics, const QString &key)
{
    // The pointer refers into the caller's hash and is valid only while that hash is unchanged;
    // both users copy from it at once.
    auto it = metrics.constFind(key);
    return it == metrics.constEnd() ? nullptr : &it.value();
}

} // namespace

std::vector<VelmoraVariable> queryVariablesFromVelmoraVariables(
    const std::vector<VelmoraVariable> &variables)
{
    std::vector<VelmoraVariable> out;
    forEachQueryVariable(variables, [&](const VelmoraVariable &q) { out.push_back(q); });
    return out;
}

std::vector<QueryMetric> queryMetricsFromVelmoraVariables(
    const std::vector<VelmoraVariable> &variables)
{
    std::vector<QueryMetric> out;
    forEachQueryVariable(variables, [&](const VelmoraVariable &q) {
        QueryMetric m;
        m.key = q.key;
        m.metric = q.metric;
        // The fallback is stored, so a variable with metric "sales" and no name comes back from a
        // split and join with the name "sales".
        m.name = q.name.isEmpty() ? q.metric : q.name;
        m.calculationType = q.calculationType;
        m.filters = q.filters;
        m.timeRange = q.timeRange;
        out.push_back(std::move(m));
    });
    return out;
}

std::vector<ChartSeries> chartSeriesFromVelmoraVariables(
    const std::vector<VelmoraVariable> &variables)
{
    std::vector<ChartSeries> out;
    out.reserve(variables.size());
    for (const VelmoraVariable &v : variables) {
        ChartSeries s;
        s.key = v.key;
        s.graphType = v.type;
        s.colorArgb = v.colorArgb;
        s.yAxisSide = v.yAxisSide;
        s.xAxisSide = v.xAxisSide;
        s.position = v.position;
        s.showAverage = v.showAverage;
        s.showLinearTrend = v.showLinearTrend;
        s.showMovingAverage = v.showMovingAverage;
        s.showLabel = v.showLabel;
        s.showMin = v.showMin;
        s.showMax = v.showMax;
        s.overrideThemeColor = v.overrideThemeColor;
        s.limits = v.limits;
        // Only the child's key, color, position and theme flag are kept; its own children and its
        // other drawing fields are not.
        for (const VelmoraVariable &c : v.children)
            s.children.push_back(
                ChartSeriesChild {c.key, c.colorArgb, c.position, c.overrideThemeColor});
        out.push_back(std::move(s));
    }
    return out;
}

VelmoraVariable velmoraVariableFromChartSeries(
    const QueryMetricLookup &metrics, const ChartSeries &s)
{
    VelmoraVariable v;
    v.key = s.key;
    // The query half lists a composite's children in its place, so the composite's own key usually
    // finds nothing here and its query fields stay empty. The children below are looked up by
    // their own keys.
    takeQueryHalf(v, lookUp(metrics, s.key));
    v.type = s.graphType;
    v.colorArgb = s.colorArgb;
    v.position = s.position;
    v.limits = s.limits;
    v.showAverage = s.showAverage;
    v.showLinearTrend = s.showLinearTrend;
    v.showMovingAverage = s.showMovingAverage;
    v.showLabel = s.showLabel;
    v.showMin = s.showMin;
    v.showMax = s.showMax;
    v.yAxisSide = s.yAxisSide;
    v.xAxisSide = s.xAxisSide;
    v.overrideThemeColor = s.overrideThemeColor;
    v.stackedColumn = QString();
    for (const ChartSeriesChild &c : s.children)
        v.children.push_back(velmoraChildVariableFromPresentation(c, metrics));
    return v;
}

VelmoraVariable velmoraChildVariableFromPresentation(
    const ChartSeriesChild &child, const QueryMetricLookup &metrics)
{
    VelmoraVariable v;
    v.key = child.key;
    takeQueryHalf(v, lookUp(metrics, child.key));
    v.colorArgb = child.colorArgb;
    v.position = child.position;
    v.overrideThemeColor = child.overrideThemeColor;
    // A child stores no drawing fields of its own; these are the fixed ones it reads back with.
    v.type = GraphType::line;
    v.showAverage = true;
    v.showMin = true;
    v.showMax = true;
    v.yAxisSide = YAxisSide::left;
    v.xAxisSide = XAxisSide::bottom;
    v.stackedColumn = QString();
    return v;
}

} // namespace velmora
