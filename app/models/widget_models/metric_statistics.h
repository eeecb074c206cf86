#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"
#include "models/widget_models/velmora_variable.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace velmora {

/// Average, minimum and maximum of one column of query rows, with the dates of the first
/// occurrence of each extreme.
struct MetricStatistics
{
    Value average = Value(0);
    Value min = Value(0);
    Value max = Value(0);
    std::optional<DateTime> minDate;
    std::optional<DateTime> maxDate;

    /// Integers 0 and no dates.
    static MetricStatistics empty() { return {}; }
    /// Counts finite numbers under key, and each finite number of a map value (split values).
    static MetricStatistics fromData(const std::vector<ValueMap> &rows, QStringView key);

    ValueMap toMap() const;
    /// Numbers by value: the integer 3 equals the real 3.0.
    bool operator==(const MetricStatistics &o) const;
    size_t hash() const;
    QString toString() const;
};

/// A graphed variable with its raw rows, its bucketed series rows and their statistics.
struct VelmoraVariableWithData
{
    using ChildStatistics = std::vector<std::pair<QString, MetricStatistics>>;

    VelmoraVariable variable;
    std::vector<ValueMap> data;
    std::vector<ValueMap> seriesData;
    std::optional<MetricStatistics> statistics;
    std::optional<ChildStatistics> childMetricStatistics; // keyed by the child's series key
    int64_t dataPointCount = 0;

    /// Statistics under the variable's series value key, and per child for a composite.
    static VelmoraVariableWithData fromSeries(
        VelmoraVariable variable, std::vector<ValueMap> data, std::vector<ValueMap> seriesData);

    ValueMap toMap() const;
    QString toJson() const;
    /// dataPointCount takes no part.
    bool operator==(const VelmoraVariableWithData &o) const;
    size_t hash() const;
    QString toString() const;
};

/// Shallow row equality: same number of entries, every key of a present in b, values equal
/// with numbers compared by value.
bool rowsShallowEqual(const ValueMap &a, const ValueMap &b);

} // namespace velmora
