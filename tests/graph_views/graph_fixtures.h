/*
 * Builds fixed graph input for tests: coloured variables, daily rows that follow a sine wave, and
 * the two paired up. graphOfType combines the other helpers, giving a composite type one parent
 * whose two children share a row set, and a plain type two variables with a row set each.
 */
#pragma once

#include "kit/graphs/basic_graph_widget.h"

#include <cmath>

namespace velmora::test {

inline VelmoraVariable graphVariable(const QString &key, const QString &metric, GraphType type,
    uint32_t color, const QString &name = {})
{
    VelmoraVariable v;
    v.key = key;
    v.metric = metric;
    v.name = name;
    v.type = type;
    v.colorArgb = color;
    v.overrideThemeColor = true;
    return v;
}

/// Fourteen days of March 2024 with values that rise and fall; `skip` leaves a day out.
inline std::vector<ValueMap> dailyRows(const QStringList &metrics, int skip = -1, double scale = 1)
{
    std::vector<ValueMap> rows;
    for (int d = 1; d <= 14; ++d) {
        // A skipped day has no row at all, not a row with an empty value, so skip 6 gives 13 rows;
        // the default -1 matches no day.
        if (d == skip)
            continue;
        ValueMap row {{"date", DateTime::local(2024, 3, d, 8)}};
        // Metric m is shifted by one radian and raised by 3, so curves differ: at scale 1, day 1
        // gives about 12.88 for the first metric and 18.98 for the second.
        for (int m = 0; m < metrics.size(); ++m)
            row.insert(metrics[m], (10.0 + 6 * std::sin(d / 2.0 + m) + 3 * m) * scale);
        rows.push_back(row);
    }
    return rows;
}

inline VelmoraVariableWithData withRows(VelmoraVariable v, std::vector<ValueMap> rows)
{
    VelmoraVariableWithData out;
    out.variable = std::move(v);
    out.data = std::move(rows);
    return out;
}

/// One graph of each graph type, on a date axis unless named otherwise.
inline std::vector<VelmoraVariableWithData> graphOfType(GraphType type)
{
    if (isComposite(type)) {
        VelmoraVariable parent = graphVariable("p", "", type, 0xFF607D8B, "Split");
        parent.children
            = {graphVariable("lo", "training.hr_min", GraphType::line, 0xFF42A5F5, "Low"),
                graphVariable("hi", "training.hr_max", GraphType::line, 0xFFEF5350, "High")};
        parent.children[1].position = 1;
        if (type == GraphType::range) {
            parent.children[0].position = 1;
            parent.children[1].position = 0;
        }
        std::vector<ValueMap> rows = dailyRows({"training.hr_min", "training.hr_max"});
        for (ValueMap &r : rows) {
            // The same values also go under the child keys, beside the metric names.
            r.insert("lo", r.value(u"training.hr_min"));
            r.insert("hi", r.value(u"training.hr_max"));
        }
        return {withRows(parent, rows)};
    }
    VelmoraVariable a = graphVariable("a", "training.distance", type, 0xFF2196F3, "Distance");
    a.calculationType = CalculationType::sum;
    a.showAverage = true;
    VelmoraVariable b = graphVariable("b", "training.duration", type, 0xFFFF9800, "Duration");
    b.showLinearTrend = type == GraphType::line;
    // Scaled by 0.8, the durations cross this limit: day 1 is about 10.3, day 3 about 12.8.
    b.limits = {GraphLimit("l", 11, 0xFFE53935, LimitType::moreThan)};
    return {withRows(a, dailyRows({"training.distance"}, 6)),
        withRows(b, dailyRows({"training.duration"}, -1, 0.8))};
}

} // namespace velmora::test
