#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/widget_models/shared_enumerations.h"
#include "models/widget_models/velmora_filter.h"
#include "models/widget_models/velmora_time_range.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class WidgetData;
using WidgetDataPtr = std::shared_ptr<const WidgetData>;

/// Where a widget's numbers or items come from; one of three immutable kinds chosen by "type".
class WidgetData
{
public:
    enum class Kind { analyticsQuery, entitySelection, staticContent };

    virtual ~WidgetData() = default;
    virtual Kind kind() const = 0;
    virtual ValueMap toMap() const = 0;
    virtual size_t hash() const = 0;
    /// Each kind equals only its own kind.
    virtual bool equals(const WidgetData &other) const = 0;

    /// "type" must be a text naming a kind exactly; otherwise "Unknown WidgetData type: <type>".
    static Result<WidgetDataPtr> fromMap(const ValueMap &map);
    static WidgetDataPtr read(const ValueMap &map); // throws ModelError
};

bool operator==(const WidgetData &a, const WidgetData &b);

/// One metric of an analytics query; chart series refer to it by key.
struct QueryMetric
{
    QString key;
    QString metric;
    QString name;
    CalculationType calculationType = CalculationType::sum;
    std::vector<VelmoraFilter> filters;
    std::optional<VelmoraTimeRange> timeRange;

    static QueryMetric read(const ValueMap &map); // throws ModelError
    ValueMap toMap() const;
    bool operator==(const QueryMetric &o) const = default;
    size_t hash() const;
};

/// A query over metrics.
struct AnalyticsQueryData final : WidgetData
{
    std::optional<QString> dataset;
    std::vector<QueryMetric> metrics;
    std::vector<VelmoraFilter> filters;
    std::optional<VelmoraTimeRange> timeRange;
    std::optional<SourceMergeStrategy> sourceMergeStrategy; // carried, not interpreted here
    bool fillMissingPoints = false;
    bool includeTags = false;

    static AnalyticsQueryData read(const ValueMap &map); // throws ModelError
    Kind kind() const override { return Kind::analyticsQuery; }
    ValueMap toMap() const override;
    size_t hash() const override;
    bool equals(const WidgetData &other) const override;

    struct Changes
    {
        std::optional<std::vector<QueryMetric>> metrics {};
        std::optional<std::vector<VelmoraFilter>> filters {};
        std::optional<VelmoraTimeRange> timeRange {};
    };
    AnalyticsQueryData copyWith(const Changes &changes) const;
};

/// A selection of stored entities by id, such as the templates of a template widget.
struct EntitySelectionData final : WidgetData
{
    QString source;
    std::optional<QStringList> entityIds;
    std::vector<VelmoraFilter> filters;
    std::optional<VelmoraTimeRange> timeRange;
    std::optional<ValueMap> options; // free settings, stored unchanged; not compared

    static EntitySelectionData read(const ValueMap &map); // throws ModelError
    Kind kind() const override { return Kind::entitySelection; }
    ValueMap toMap() const override;
    size_t hash() const override;
    bool equals(const WidgetData &other) const override;

    struct Changes
    {
        std::optional<std::vector<VelmoraFilter>> filters {};
        std::optional<VelmoraTimeRange> timeRange {};
    };
    EntitySelectionData copyWith(const Changes &changes) const;
};

/// No data at all, for notes and other widgets without a query; every instance is equal.
struct StaticContentData final : WidgetData
{
    static WidgetDataPtr shared();
    Kind kind() const override { return Kind::staticContent; }
    ValueMap toMap() const override;
    size_t hash() const override { return 0x5747u; }
    bool equals(const WidgetData &other) const override
    {
        return other.kind() == Kind::staticContent;
    }
};

} // namespace velmora
