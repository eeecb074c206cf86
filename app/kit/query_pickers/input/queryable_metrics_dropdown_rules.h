#pragma once

#include "query/engine/queryable_metric_catalogue.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

class QueryableMetricsSource;

using MetricList = std::vector<VelmoraQuerableMetric>;

/// The metrics a picker offers: the caller's list when given (even empty); else the source's
/// available metrics, none when it has finished loading with nothing, its loaded list, else the
/// catalogue; the source's user metrics (custom and script metrics) follow any of the three. A
/// source that fails to answer gives the catalogue.
MetricList resolveMetricsOnOffer(
    const std::optional<MetricList> &given, const QueryableMetricsSource *source);

/// The metrics whose variable, name in the interface's language (metricDisplayName) or, when
/// asked, description (as stored or as shown) contains the query, all in lower case, sorted by
/// variable in code-unit order. The query is not trimmed.
MetricList filterMetrics(const MetricList &metrics, const QString &query, bool searchDescriptions);

/// The description the pickers show: the catalogue's own (English) description in English, its
/// Finnish form in Finnish (a made-up "Words (domain)" reads as the metric's name there); any other
/// description (a custom metric's) as it is.
QString metricDescriptionShown(const VelmoraQuerableMetric &metric);
/// The name a person reads for a metric key; a source's own field ("garmin.training.distance")
/// reads as the field's name with the source's after it.
QString metricNameShown(const QString &variable);

/// "All Sources": two-part variables that are not custom ones.
bool isAllSourcesMetric(const QString &variable);
/// "By Integration": three or more parts, or a custom metric of fewer.
bool isByIntegrationMetric(const QString &variable);

enum class MetricRowKind { allSourcesHeader, byIntegrationHeader, metric };

struct MetricListRow
{
    MetricRowKind kind = MetricRowKind::metric;
    /// The metric's index in the filtered list (metric rows only).
    int metric = -1;
    /// The "By Integration" header draws a divider when "All Sources" stands above it.
    bool divider = false;
    bool operator==(const MetricListRow &) const = default;
};

/// The popover's rows: each non-empty group under its header, in the filtered order; variables
/// without a dot are in neither group.
std::vector<MetricListRow> popoverRows(const MetricList &filtered);
/// The filtered-list indexes of the metric rows, in display order.
std::vector<int> metricRowOrder(const std::vector<MetricListRow> &rows);

/// Arrow keys over `count` metric rows: wrapping at both ends, first (down) or last (up) from
/// no highlight, nothing without rows.
std::optional<int> moveHighlight(std::optional<int> current, int count, bool down);

/// True when the empty state shows the no-match texts: the trimmed search text is not empty.
bool showsNoMatchTexts(const QString &query);

/// Where the list scrolls on opening: the remembered offset without a selection, 40 px per
/// position of the selected metric among the filtered ones, none when it is not among them.
std::optional<int> openingScrollOffset(const MetricList &filtered,
    const std::optional<QString> &selectedVariable, int rememberedOffset);

inline constexpr int kMetricRowHeightPx = 40;
inline constexpr int kAllSourcesHeaderHeightPx = 48;
inline constexpr int kByIntegrationHeaderHeightPx = 36;
inline constexpr int kPopoverMaxHeightPx = 400;
inline constexpr int kPopoverSidePanelWidthPx = 200;
inline constexpr int kSheetRowMinHeightPx = 44;
inline constexpr int kDefaultTriggerWidthPx = 260;
inline constexpr int kScrollWaitMs = 50;

int popoverWidth(bool mobile);
int triggerHeight(bool mobile);
int triggerIconSize(bool mobile);
int rowHeight(const MetricListRow &row);
/// The popover's height for its list content: search field and list, at most 400.
int popoverHeight(int listContentHeight);
/// The sheet's limit: 70 % of the window height less the keyboard's.
int sheetMaxHeight(int windowHeight, int keyboardHeight = 0);

} // namespace velmora
