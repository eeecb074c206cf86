#pragma once

#include "core/foundation/types/result.h"
#include "query/engine/metric_enums.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace velmora {

/// A metric reference of the form "<type>.<metric>" with optional rollup and look-back
/// suffixes, as the pre-calculated variables of user scripts write it.
struct VelmoraVariableString
{
    QString type;
    QString metric;
    std::optional<RollupType> rollupType;
    std::optional<RollupTimeframe> rollupTimeframe; // set exactly when rollupType is
    std::optional<int64_t> lookbackDays;

    /// Parses "sleep.duration.rollup(avg, week).lookback(28)"; the suffixes may stand in any
    /// order. A failure has kind "format" and says what was wrong.
    static Result<VelmoraVariableString> fromString(const QString &text);
    /// The normal form: rollup before look-back, one blank after the comma.
    QString toString() const;

    bool operator==(const VelmoraVariableString &) const = default;
    size_t hash() const;
};

} // namespace velmora
