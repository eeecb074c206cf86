#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/widget_models/shared_enumerations.h"
#include "models/widget_models/velmora_filter.h"
#include "models/widget_models/velmora_time_range.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

/// Where a widget sits on the dashboard grid (in the lane layout: lane, section, order).
struct WidgetLayout
{
    int64_t x = 0;
    int64_t y = 0;
    int64_t z = 0;
    int64_t width = 1;
    int64_t height = 1;
    std::optional<int64_t> smallScreenX;
    std::optional<int64_t> smallScreenY;
    std::optional<int64_t> smallScreenWidth;
    std::optional<int64_t> smallScreenHeight;
    bool hideHeader = false;

    static WidgetLayout read(const ValueMap &map); // throws ModelError
    ValueMap toMap() const;
    bool operator==(const WidgetLayout &) const = default;
    size_t hash() const;

    struct Changes
    {
        std::optional<int64_t> x {}, y {}, z {}, width {}, height {};
        std::optional<int64_t> smallScreenX {}, smallScreenY {}, smallScreenWidth {},
            smallScreenHeight {};
        std::optional<bool> hideHeader {};
    };
    WidgetLayout copyWith(const Changes &c) const;
};

/// Free text of a content widget.
struct WidgetContent
{
    QString text;

    static WidgetContent read(const ValueMap &map); // throws ModelError
    ValueMap toMap() const { return ValueMap {{QStringLiteral("text"), text}}; }
    bool operator==(const WidgetContent &) const = default;
};

/// The size of a new widget, in grid cells.
struct VelmoraWidgetDimensions
{
    int width;
    int height;
    int smallScreenWidth;
    int smallScreenHeight;
    bool operator==(const VelmoraWidgetDimensions &) const = default;
};

/// The widget document, version 2: one self-contained description of a dashboard widget that
/// dashboards store, the assistant edits and widget controllers query from.
class VelmoraWidgetSpecV2
{
public:
    static constexpr int kVersion = 2;

    VelmoraWidgetSpecV2(QString id, QString title, WidgetKind kind, WidgetLayout layout,
        WidgetDataPtr data, WidgetPresentationPtr presentation, VelmoraTimeRange timeRange,
        std::optional<WidgetContent> content = {}, std::vector<VelmoraFilter> filters = {});

    /// Any version is read as version 2. Wrong kinds under known keys fail the whole read.
    static Result<VelmoraWidgetSpecV2> fromMap(const ValueMap &map);
    static VelmoraWidgetSpecV2 read(const ValueMap &map); // throws ModelError
    ValueMap toMap() const;
    QString toJson() const;

    struct Changes
    {
        std::optional<QString> id {};
        std::optional<QString> title {};
        std::optional<WidgetLayout> layout {};
        std::optional<WidgetDataPtr> data {};
        std::optional<WidgetPresentationPtr> presentation {};
        std::optional<WidgetContent> content {};
        std::optional<VelmoraTimeRange> timeRange {};
        std::optional<std::vector<VelmoraFilter>> filters {};
    };
    /// The kind never changes, and content cannot be cleared through a copy.
    VelmoraWidgetSpecV2 copyWith(const Changes &changes) const;
    VelmoraWidgetSpecV2 copyWithLayout(const WidgetLayout::Changes &changes) const;

    static VelmoraWidgetDimensions getDefaultDimensions(WidgetView view);

    int version() const { return kVersion; }
    const QString &id() const { return m_id; }
    const QString &title() const { return m_title; }
    WidgetKind kind() const { return m_kind; }
    const WidgetLayout &layout() const { return m_layout; }
    const WidgetDataPtr &data() const { return m_data; }
    const WidgetPresentationPtr &presentation() const { return m_presentation; }
    const std::optional<WidgetContent> &content() const { return m_content; }
    const VelmoraTimeRange &timeRange() const { return m_timeRange; }
    const std::vector<VelmoraFilter> &filters() const { return m_filters; }
    WidgetView view() const { return m_presentation->view(); }
    int64_t y() const { return m_layout.y; }

    bool operator==(const VelmoraWidgetSpecV2 &other) const;
    size_t hash() const;
    /// "VelmoraWidgetSpecV2(id: <id>, title: <title>, view: WidgetView.<view>)".
    QString toString() const;

private:
    QString m_id;
    QString m_title;
    WidgetKind m_kind;
    WidgetLayout m_layout;
    WidgetDataPtr m_data;
    WidgetPresentationPtr m_presentation;
    std::optional<WidgetContent> m_content;
    VelmoraTimeRange m_timeRange;
    std::vector<VelmoraFilter> m_filters;
};

} // namespace velmora
