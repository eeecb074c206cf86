#pragma once

#include "core/foundation/types/clock.h"
#include "models/widget_models/velmora_filter.h"
#include "models/widget_models/velmora_time_range.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <optional>
#include <vector>

namespace velmora {

class ServiceRegistry;
struct MetricQueryReaders;

/// The clock a tile resolves its range against: the registered `Clock` when there is one (a
/// replay or a test moving the day on), else the system's. Held by the registry.
const Clock &tileClock(ServiceRegistry &registry);

/// The filters and the time range a widget's query uses.
struct WidgetQueryScope
{
    std::vector<VelmoraFilter> filters;
    VelmoraTimeRange timeRange;

    /// The concrete range, resolved against the clock's today at the moment of the call; a
    /// range following the current date is resolved dynamically.
    DateTimeRange toDateTimeRange(const Clock &clock = Clock::system()) const;
    bool operator==(const WidgetQueryScope &) const = default;
};

/// The data source's filters when it has any, else the document's; the same for the range. A
/// static content source always gives the document's own.
WidgetQueryScope resolveWidgetQueryScope(const VelmoraWidgetSpecV2 &widget);

/// A copy with the given filters and/or range written into the document and its data source;
/// what is not given stays as it is.
VelmoraWidgetSpecV2 applyWidgetQueryScope(const VelmoraWidgetSpecV2 &widget,
    std::optional<std::vector<VelmoraFilter>> filters,
    std::optional<VelmoraTimeRange> timeRange = std::nullopt);

/// Whether the query engine knows the metric variable (a catalogue or tag variable, with or
/// without a source in front and rollup or look-back suffixes, or one of the user's own metrics
/// the readers define). The engine reads nothing for an unknown one, so a mistyped key would
/// otherwise show a plain 0.
bool isKnownWidgetMetric(const QString &variable, const MetricQueryReaders &readers);

} // namespace velmora
