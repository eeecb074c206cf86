/*
 * Decides which filters and time range a widget's query uses, writes new ones into a copy of the
 * widget, and tells whether a metric variable is known. Reading and writing both branch on the
 * concrete type of the widget's data: analytics queries and entity selections carry their own
 * scope, which wins over the document's. For that reason a change goes to both places, or the next
 * resolve would still return the data's old values.
 */
#include "views/widget_kinds/query/widget_query_scope.h"

#include "core/foundation/registry/service_registry.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "query/engine/metric_query.h"
#include "query/engine/queryable_metric_catalogue.h"
#include "query/engine/velmora_variable_string.h"

namespace velmora {

const Clock &tileClock(ServiceRegistry &registry)
{
    const auto registered = registry.tryFind<Clock>();
    return registered ? *registered : Clock::system();
}

DateTimeRange WidgetQueryScope::toDateTimeRange(const Clock &clock) const
{
    // One range type passes true here; any other passes false, whatever dates it holds.
    const bool dynamic
        = timeRange.type() == VelmoraTimeRangeQuickSelection::customDynamicFromCurrentDate;
    return timeRange.toDateTimeRange(dynamic, clock);
}

WidgetQueryScope resolveWidgetQueryScope(const VelmoraWidgetSpecV2 &widget)
{
    auto pick = [&](const std::vector<VelmoraFilter> &filters,
                    const std::optional<VelmoraTimeRange> &range) {
        // Filters are replaced as a whole, never merged: one filter in the data hides two in the
        // document, while an empty list counts as not set and brings those two back. The range
        // falls back on its own, so the result can mix both sources.
        return WidgetQueryScope {
            filters.empty() ? widget.filters() : filters, range ? *range : widget.timeRange()};
    };
    if (const auto *q = dynamic_cast<const AnalyticsQueryData *>(widget.data().get()))
        return pick(q->filters, q->timeRange);
    if (const auto *e = dynamic_cast<const EntitySelectionData *>(widget.data().get()))
        return pick(e->filters, e->timeRange);
    return WidgetQueryScope {widget.filters(), widget.timeRange()};
}

VelmoraWidgetSpecV2 applyWidgetQueryScope(const VelmoraWidgetSpecV2 &widget,
    std::optional<std::vector<VelmoraFilter>> filters, std::optional<VelmoraTimeRange> timeRange)
{
    VelmoraWidgetSpecV2::Changes changes;
    changes.filters = filters ? *filters : widget.filters();
    changes.timeRange = timeRange ? *timeRange : widget.timeRange();
    if (const auto *q = dynamic_cast<const AnalyticsQueryData *>(widget.data().get())) {
        AnalyticsQueryData::Changes c;
        c.filters = filters ? *filters : q->filters;
        // Stays unset when no range is given. Copying the document's range here would pin it into
        // a data source that had none and so far followed the document.
        if (timeRange)
            c.timeRange = *timeRange;
        changes.data = std::make_shared<AnalyticsQueryData>(q->copyWith(c));
    } else if (const auto *e = dynamic_cast<const EntitySelectionData *>(widget.data().get())) {
        EntitySelectionData::Changes c;
        c.filters = filters ? *filters : e->filters;
        if (timeRange)
            c.timeRange = *timeRange;
        changes.data = std::make_shared<EntitySelectionData>(e->copyWith(c));
    }
    return widget.copyWith(changes);
}

bool isKnownWidgetMetric(const QString &variable, const MetricQueryReaders &readers)
{
    if (variable.startsWith(QLatin1String("custom."))) {
        // A custom metric does not fall through to the catalogue: without a reader it is unknown,
        // as it is when planning fails or lists it as missing.
        if (!readers.custom)
            return false;
        const auto plan = readers.custom->plan({variable});
        return plan && plan.value().missing.isEmpty();
    }
    if (isKnownQueryVariable(variable))
        return true;
    // The plain lookup failed, so the variable is taken apart and only type and metric are put
    // together again. Parts "training" and "load" are looked up as "training.load"; text that does
    // not parse is unknown.
    const Result<VelmoraVariableString> parsed = VelmoraVariableString::fromString(variable);
    return parsed
        && isKnownQueryVariable(
            QString(parsed.value().type + QLatin1Char('.') + parsed.value().metric));
}

} // namespace velmora
