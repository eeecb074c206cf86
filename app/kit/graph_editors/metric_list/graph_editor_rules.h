#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/utils/enum_parsing.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "models/graph_data/graph_configuration.h"
#include "models/widget_models/velmora_variable.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

// The rules the graph editors share: pure functions on values, tested in tables.

/// Which form a metric row takes; the list passes desktop or compact by its width.
enum class VariableSelectorLayoutType { mobile, compact, desktop };
VELMORA_ENUM_NAMES(VariableSelectorLayoutType, "mobile", "compact", "desktop")

/// The small-screen height of a widget.
enum class MobileWidgetHeight { compact, normal, tall };
VELMORA_ENUM_NAMES(MobileWidgetHeight, "compact", "normal", "tall")

inline constexpr double kVariableListDesktopWidthPx = 900.0;
inline constexpr double kRowDetailsWidthPx = 1200.0;
inline constexpr double kWidgetEditorTwoColumnWidthPx = 980.0;
inline constexpr uint32_t kNewLimitColorArgb = 0xFF448AFFu; // blue accent
inline constexpr int kLimitDebounceMs = 500;

VariableSelectorLayoutType variableListLayoutType(double width);

/// Whether a desktop row shows its details after being laid out at width: the width decides
/// the first time and whenever it crosses 1200; otherwise the user's choice stands.
bool rowDetailsShown(std::optional<double> recordedWidth, double width, bool shownNow);

/// An opaque colour of uniformly drawn red, green and blue.
uint32_t createRandomColorWithOpacity();
/// A colour with alpha exactly 0 becomes opaque; any other stays.
QColor ensureColorNotTransparent(const QColor &color);
uint32_t ensureColorNotTransparent(uint32_t argb);

bool isIntraDayAxis(XAxisType type);
bool isDateKindAxis(XAxisType type); // date, week, month
std::vector<CalculationType> availableCalculationTypes(XAxisType type);
QString graphTypeLabel(GraphType type);
std::vector<GraphType> allGraphTypes();
std::vector<XAxisType> allXAxisTypes();

/// "Range (2 range metrics)", "Stacked bar (1 child metric)".
QString compositeParentTitle(const VelmoraVariable &variable);
/// The compact header's title: a composite parent with children by its type, else the name,
/// the metric or "Select metric".
QString compactSelectorTitle(const VelmoraVariable &variable, bool isChildRow);
/// The mobile row's text: a composite parent with children by its type, else name or metric.
QString mobileVariableDisplayName(const VelmoraVariable &variable, bool isChildRow);

/// One overlay switch of a metric row.
struct OverlaySwitch
{
    QString label;
    bool VelmoraVariable::*field;
};
/// The switches shown for a graph type on a coordinate system, in order.
std::vector<OverlaySwitch> availableOverlaySwitches(GraphType type, CoordinatesType coordinates);
/// How many shown switches are on.
int visualizationCount(const VelmoraVariable &variable, CoordinatesType coordinates);

/// A limit's value text: a decimal number with a point, blanks around it allowed, an optional
/// sign and exponent; none for anything else (a decimal comma included).
std::optional<double> parseLimitValue(const QString &text);
/// 5 shows as "5.0", 12.5 as "12.5".
QString limitValueText(double value);

/// The catalogue part of a row's metric options.
std::vector<VelmoraQuerableMetric> catalogueMetricOptions(bool initialized,
    const std::vector<VelmoraQuerableMetric> &available,
    const std::vector<VelmoraQuerableMetric> &all, XAxisType axis);
/// The options with one entry per custom metric appended; duplicates dropped, first kept.
std::vector<VelmoraQuerableMetric> withCustomMetrics(
    std::vector<VelmoraQuerableMetric> options, const QStringList &customMetricNames);
std::optional<VelmoraQuerableMetric> selectedMetricOption(
    const std::vector<VelmoraQuerableMetric> &options, const QString &metric);

/// A new top-level metric as the graph frames and the widget editor add it.
VelmoraVariable newGraphMetric(const QString &key, int64_t position, uint32_t colorArgb);
/// A new child of a composite metric.
VelmoraVariable newChildVariable(
    const VelmoraVariable &parent, const QString &key, int64_t position, uint32_t colorArgb);
bool canAddChild(const VelmoraVariable &parent);

/// Swaps the metric of that key with its neighbour, exchanging positions; none when it is at
/// the edge or absent (nothing to send).
std::optional<std::vector<VelmoraVariable>> moveVariableByKey(
    const std::vector<VelmoraVariable> &list, const QString &key, bool up);
/// Swaps by index, the moved one taking index ∓ 1 as position and the other index.
std::optional<std::vector<VelmoraVariable>> moveChildAt(
    const std::vector<VelmoraVariable> &children, size_t index, bool up);

/// The last 30 days ending now, a custom range.
VelmoraTimeRange lastThirtyDays(const Clock &clock);

MobileWidgetHeight mobileWidgetHeightOf(std::optional<int64_t> smallScreenHeight);
int64_t mobileWidgetHeightRows(MobileWidgetHeight height);
QString mobileWidgetHeightLabel(MobileWidgetHeight height);

/// A correlation checkbox label of a metric: its name, else its metric; empty for none.
QString correlationLabel(const VelmoraVariable &variable);

/// The distinct non-empty metric fields of the metrics' queried variables, first kept.
QStringList graphMetricNames(const std::vector<VelmoraVariable> &metrics);

/// Makes one-shot timers; the editors take one so tests can move time by hand.
using TimerFactory = std::function<std::unique_ptr<ToastTimer>()>;
TimerFactory interfaceThreadTimers();

/// Holds at most one pending action and runs it once after the delay; a new run replaces it.
class Debouncer
{
public:
    explicit Debouncer(std::unique_ptr<ToastTimer> timer, int delayMs = kLimitDebounceMs);
    ~Debouncer();
    void run(std::function<void()> action);
    bool isPending() const { return bool(m_action); }
    /// Runs the pending action now, if any.
    void flush();
    void cancel();

private:
    std::unique_ptr<ToastTimer> m_timer;
    int m_delayMs;
    std::function<void()> m_action;
};

} // namespace velmora
