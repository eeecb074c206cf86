/*
 * Rebuilds typed correlation results from the loosely typed map that a controller keeps as its
 * state. The three sections are read independently, so a missing one leaves its own list empty and
 * the others intact; the matrix section goes through the nested-map converter, which can also be
 * called alone. Entries keep the order in which the maps are iterated.
 */
#include "models/graph_data/correlation/correlation_display_data.h"

#include <limits>

namespace velmora {

CorrelationMatrix correlationMatrixFromMap(const ValueMap &map)
{
    CorrelationMatrix out;
    for (const auto &[name, row] : map) {
        if (!row.isMap())
            continue;
        std::vector<std::pair<QString, double>> entries;
        // A value that is not a number keeps its place as NaN, so a row has as many entries as its
        // map.
        for (const auto &[other, value] : row.toMap())
            entries.emplace_back(other,
                value.isNumber() ? value.toDouble() : std::numeric_limits<double>::quiet_NaN());
        out.correlationMatrix.emplace_back(name, std::move(entries));
    }
    return out;
}

std::optional<CorrelationDisplayData> CorrelationDisplayData::fromCorrelationState(
    const ValueMap &state)
{
    if (state.isEmpty())
        return std::nullopt;
    CorrelationDisplayData out;
    const Value &matrix = state.value(u"correlationMatrix");
    if (matrix.isMap())
        out.correlationMatrix = correlationMatrixFromMap(matrix.toMap());
    const Value &colors = state.value(u"variableColors");
    if (colors.isMap())
        for (const auto &[name, value] : colors.toMap())
            if (value.isNumber())
                out.variableColors.emplace_back(name, uint32_t(value.toInt()));
    const Value &points = state.value(u"variableDataPoints");
    if (points.isMap())
        for (const auto &[name, value] : points.toMap()) {
            std::vector<double> values;
            // NaN holds the slot here too, so later points keep their index.
            for (const Value &v : value.toList())
                values.push_back(
                    v.isNumber() ? v.toDouble() : std::numeric_limits<double>::quiet_NaN());
            out.variableDataPoints.emplace_back(name, std::move(values));
        }
    return out;
}

} // namespace velmora
