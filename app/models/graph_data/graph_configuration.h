#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/widget_models/shared_enumerations.h"
#include "models/widget_models/velmora_filter.h"
#include "models/widget_models/velmora_time_range.h"
#include "models/widget_models/velmora_variable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

/// The settings of one graph: what it draws, how its x axis buckets and what it shows.
/// A plain value; every change is a new record made by copyWith.
struct GraphConfiguration
{
    QString id;
    BaseGraphType baseGraphType = BaseGraphType::basic;
    CoordinatesType coordinatesType = CoordinatesType::box;
    std::vector<VelmoraVariable> metrics;
    XAxisType xAxisType = XAxisType::date;
    std::optional<QString> xAxis; // the row field of a category axis
    std::optional<QString> stackedColumn;
    bool startYAxisFromZero = true;
    int64_t position = 0;
    bool showLegend = true;
    GraphLegendStyle legendStyle = GraphLegendStyle::compactPills;
    bool showYLabels = true;
    bool showXLabels = true;
    std::vector<VelmoraFilter> filters;
    std::optional<VelmoraTimeRange> timeRange; // absent: the page's or widget's range
    bool periodOverPeriodComparison = false;
    bool showCorrelations = false;
    CorrelationMode correlationMode = CorrelationMode::none;
    QStringList selectedCorrelationMetrics;
    bool showTags = false;
    bool showMissingPoints = false;

    /// Reads "variables" when "metrics" is absent and "datetimerange" when "timeRange" is. A
    /// value of the wrong kind fails with a "type" error naming its key; never throws.
    static Result<GraphConfiguration> fromMap(const ValueMap &map);
    static GraphConfiguration read(const ValueMap &map); // throws ModelError
    /// Every key but "baseGraphType", absent optionals as null.
    ValueMap toMap() const;
    QString toJson() const;

    struct Changes
    {
        std::optional<QString> id {};
        std::optional<std::vector<VelmoraVariable>> metrics {};
        std::optional<XAxisType> xAxisType {};
        std::optional<QString> xAxis {};
        std::optional<bool> startYAxisFromZero {};
        std::optional<int64_t> position {};
        std::optional<bool> showLegend {};
        std::optional<GraphLegendStyle> legendStyle {};
        std::optional<std::vector<VelmoraFilter>> filters {};
        std::optional<VelmoraTimeRange> timeRange {};
        std::optional<bool> periodOverPeriodComparison {};
        std::optional<bool> showCorrelations {};
        std::optional<CorrelationMode> correlationMode {};
        std::optional<QStringList> selectedCorrelationMetrics {};
        std::optional<bool> showTags {};
        std::optional<bool> showMissingPoints {};
    };
    /// Given fields replace, others stay; so xAxis and timeRange cannot be cleared here.
    GraphConfiguration copyWith(const Changes &changes) const;

    bool operator==(const GraphConfiguration &other) const;
    size_t hash() const;
    /// "GraphConfiguration(id: <id>, metrics: <count>, position: <position>)".
    QString toString() const;
};

/// Optional chart features: the context menu is shown only when switched on and given items.
struct GraphContextMenuData
{
    std::optional<DateTime> date; // the x under the pointer; none on category axes
};

struct GraphMenuItem
{
    QString title;
    std::function<void()> onTap;
    char32_t icon = 0; // a glyph of the icon font; 0 draws none
    bool enabled = true; // a disabled entry is shown, not chosen (a header)
};

struct GraphFeatureConfig
{
    bool enableContextMenu = false;
    std::function<void(const GraphContextMenuData &,
        std::function<void(std::optional<std::vector<GraphMenuItem>>)>)>
        contextMenuItemsBuilder;

    bool contextMenuActive() const { return enableContextMenu && bool(contextMenuItemsBuilder); }
};

/// A variable's display name: its name when set, else its metric.
QString getVariableDisplayName(const VelmoraVariable &variable);

} // namespace velmora
