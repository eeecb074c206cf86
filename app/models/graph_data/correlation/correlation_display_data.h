#pragma once

#include "core/foundation/types/value.h"
#include "models/graph_data/correlation/correlation_calculator.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

/// The correlation results a chart hands to its legend, keyed by display name.
struct CorrelationDisplayData
{
    CorrelationMatrix correlationMatrix;
    std::vector<std::pair<QString, uint32_t>> variableColors; // ARGB, in variable order
    std::vector<std::pair<QString, std::vector<double>>> variableDataPoints;

    /// Read from a controller's correlation state: "correlationMatrix", "variableColors" and
    /// "variableDataPoints", each empty when missing or of another kind. None for an empty state.
    static std::optional<CorrelationDisplayData> fromCorrelationState(const ValueMap &state);
};

/// The nested map form (name → name → coefficient) back as a matrix; entries that are not
/// numbers read as NaN, rows that are not maps are left out.
CorrelationMatrix correlationMatrixFromMap(const ValueMap &map);

} // namespace velmora
