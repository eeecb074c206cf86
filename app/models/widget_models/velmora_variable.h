#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/widget_models/graph_limit.h"
#include "models/widget_models/shared_enumerations.h"
#include "models/widget_models/velmora_filter.h"
#include "models/widget_models/velmora_time_range.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velmora {

/// One metric as a graph or calendar shows it and the metric query fetches it: what is queried,
/// how its buckets combine, how it is drawn and, for composite graph types, its members.
/// A plain value: copies never share state that can change.
struct VelmoraVariable
{
    QString key; // identity within its graph; may be empty
    QString metric; // metric variable string, "<domain>.<field>[suffixes]"
    QString name;
    uint32_t colorArgb = 0xFF000000u;
    GraphType type = GraphType::line;
    CalculationType calculationType = CalculationType::sum;
    std::optional<QString> stackedColumn = QString(); // reading never leaves it unset
    int64_t position = 0;
    std::vector<GraphLimit> limits;
    bool showAverage = false;
    bool showLinearTrend = false;
    bool showMovingAverage = false;
    bool showLabel = false;
    bool showMin = false;
    bool showMax = false;
    YAxisSide yAxisSide = YAxisSide::left;
    XAxisSide xAxisSide = XAxisSide::bottom;
    std::vector<VelmoraVariable> children;
    std::vector<VelmoraFilter> filters;
    std::optional<VelmoraTimeRange> timeRange; // absent: the graph's own range
    bool overrideThemeColor = false;

    /// Reads "variable" for a missing "metric" and "rangeMetrics" for missing "children".
    static Result<VelmoraVariable> fromMap(const ValueMap &map);
    static VelmoraVariable read(const ValueMap &map); // throws ModelError
    ValueMap toMap() const;
    QString toJson() const;

    struct Changes
    {
        std::optional<CalculationType> calculationType {};
        std::optional<std::vector<VelmoraVariable>> children {};
        std::optional<uint32_t> colorArgb {};
        std::optional<std::vector<VelmoraFilter>> filters {};
        std::optional<QString> key {};
        std::optional<std::vector<GraphLimit>> limits {};
        std::optional<QString> metric {};
        std::optional<QString> name {};
        std::optional<int64_t> position {};
        std::optional<bool> showAverage {};
        std::optional<bool> showLabel {};
        std::optional<bool> showLinearTrend {};
        std::optional<bool> showMovingAverage {};
        std::optional<VelmoraTimeRange> timeRange {}; // replaces; a range cannot be removed here
        std::optional<GraphType> type {};
        std::optional<XAxisSide> xAxisSide {};
        std::optional<YAxisSide> yAxisSide {};
    };
    VelmoraVariable copyWith(const Changes &changes) const;

    /// Field equality down to the grandchildren; below them only the number of children counts,
    /// which keeps comparisons of deep trees cheap.
    bool operator==(const VelmoraVariable &other) const { return equalsToDepth(other, 2); }
    bool equalsToDepth(const VelmoraVariable &other, int depth) const;
    size_t hash() const;
    QString toString() const;

    bool isComposite() const { return velmora::isComposite(type); }
    /// This variable, then each child's tree in order (depth first, pre-order).
    std::vector<VelmoraVariable> flattenTree() const;
    /// The variables whose data is fetched: the direct children of a composite, else itself.
    std::vector<VelmoraVariable> queryVariables() const;
};

/// The variable's column in series rows: the key when preferred and set, else
/// "<metric>.<calculation>".
QString velmoraVariableSeriesValueKey(const VelmoraVariable &variable, bool preferKey);
/// The variable's column in raw query rows: the key when preferred and set, else the metric.
QString velmoraVariableRawValueKey(const VelmoraVariable &variable, bool preferKey);
/// The running-sum column in raw rows: the raw value key followed by ".cumulative".
QString velmoraVariableCumulativeRawValueKey(const VelmoraVariable &variable, bool preferKey);

/// A deep copy in which every variable of the tree gets a key from newKey; children are
/// renumbered 0, 1, 2... and keep their colours.
VelmoraVariable cloneVelmoraVariableWithFreshKeys(const VelmoraVariable &variable,
    const std::function<QString()> &newKey, std::optional<int64_t> position = std::nullopt,
    std::optional<uint32_t> colorArgb = std::nullopt);

} // namespace velmora
