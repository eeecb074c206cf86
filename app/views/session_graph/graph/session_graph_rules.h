#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "features/analytics/efficiency/efficiency_analysis.h"
#include "models/widget_models/shared_enumerations.h"
#include "stores/settings/models/athlete_settings.h"
#include "stores/training/model/training_session.h"
#include "stores/training/models/threshold_line.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <map>
#include <optional>
#include <span>
#include <vector>

// The rules of the session sample graphs that the views draw from: chart rows, variables,
// bands, statistics, tooltips and axis texts. Pure functions, tested without a window.
namespace velmora::session_graph {

/// The variable keys, always in this order.
inline const QStringList &variableKeys()
{
    static const QStringList keys {QStringLiteral("hr"), QStringLiteral("speed"),
        QStringLiteral("pace"), QStringLiteral("power"), QStringLiteral("cadence"),
        QStringLiteral("distance"), QStringLiteral("altitude")};
    return keys;
}
/// Position of a key in variableKeys(), or -1.
int variableIndex(const QString &key);

/// One sample time of one lap: the lap's value of each variable at exactly that time.
struct ChartRow
{
    DateTime timestamp;
    std::array<std::optional<double>, 7> values; // in variableKeys() order
    int lapIndex = 0;

    std::optional<double> value(const QString &key) const;
    std::optional<double> value(int index) const { return values[size_t(index)]; }
};
using ChartRows = std::vector<ChartRow>;

/// Rows of every lap of every sub-session, one per sample time per lap, sorted by time (stable:
/// a time found in two laps gives two rows, in lap order).
ChartRows prepareChartData(const TrainingSession &session);
/// The keys some lap holds a non-empty sample map of, in key order.
QStringList availableVariables(const TrainingSession &session);

struct DefaultSelection
{
    QStringList unselected; // every available key but heart rate and speed
    bool speedOnRight = false;
};
DefaultSelection defaultSelection(const QStringList &available);

/// Height of the chart area when the host gives no height.
int mainGraphHeight(bool multiGraphMode, int selectedCount);
/// Minutes between time-axis ticks: 1, 5, 10 or 15 by the rows' span.
int xAxisIntervalMinutes(const ChartRows &rows);
int xAxisIntervalMinutes(const DateTime &first, const DateTime &last);
/// "<m>:<ss>" elapsed since start; on desktop sizes followed by " (<HH:mm:ss>)".
QString timeAxisLabel(const DateTime &t, const DateTime &start, bool mobile);
/// "HH:MM:SS" with at least two hour digits.
QString elapsedText(Duration elapsed);
QString clockText(const DateTime &t); // "HH:mm:ss" local
/// Minutes per kilometre as "m:ss" (5.1 → 5:06, 5.999 → 6:00).
QString paceText(double minutesPerKm);
/// Nearest whole number, halves away from zero.
QString roundedText(double value);

/// Index range [first, last) of the rows strictly inside (start, end).
std::pair<size_t, size_t> rowsStrictlyInside(
    const ChartRows &rows, const DateTime &start, const DateTime &end);
/// Index of the row nearest to t (ties: the earlier); none without rows.
std::optional<size_t> nearestRowIndex(const ChartRows &rows, const DateTime &t);
/// The first row whose time equals t.
std::optional<size_t> rowAtTime(const ChartRows &rows, const DateTime &t);

/// One statistic: label, value text, unit.
struct Statistic
{
    QString label;
    QString value;
    QString unit;
    bool operator==(const Statistic &) const = default;
};
using Statistics = std::vector<Statistic>;
/// The statistics of the rows for the variables (in their order), then "Duration"; empty
/// without rows.
Statistics sampleStatistics(
    std::span<const ChartRow> rows, const QStringList &variables, Duration span);

// Bands of the time axis and of the value axis.
struct TimeBand
{
    DateTime start;
    DateTime end;
    QColor fill;
    QColor border;
    double borderWidth = 0;
    enum class Kind { trim, lap, selection } kind = Kind::lap;
};
struct ValueBand
{
    double start = 0;
    double end = 0;
    QColor fill;
    QColor border;
    double borderWidth = 0;
    QVector<qreal> dash; // empty: solid
    QString label;
    QColor labelColor; // invalid: the theme's small body text colour
    bool labelAtEnd = false; // horizontal text alignment
    int labelPx = 0; // 0: small body text
    QString labelFamily;
    int labelWeight = 400;
};
struct LapLabel
{
    DateTime time;
    QString text;
    QColor fill;
};

QColor lapColor(const std::vector<QColor> &lapColors, int lapIndex);
std::vector<TimeBand> trimBands(const TrainingSession &session,
    const std::optional<DateTime> &trimStart, const std::optional<DateTime> &trimEnd,
    const QColor &primary);
std::vector<TimeBand> lapBands(
    const TrainingSession &session, const std::vector<QColor> &lapColors);
std::vector<TimeBand> selectionBands(const std::optional<DateTime> &start,
    const std::optional<DateTime> &end, const QColor &primary);
std::vector<LapLabel> lapLabels(
    const TrainingSession &session, const std::vector<QColor> &lapColors);
/// The badges to draw, from horizontal spans (left, right) in lap order: a badge that would
/// reach into the last kept one, or come closer than gapPx, is skipped, so dense laps thin out
/// to readable badges instead of a merged strip.
std::vector<std::size_t> spacedBadges(
    const std::vector<std::pair<double, double>> &spans, double gapPx);
/// The two trim edges, only when both are set.
std::vector<DateTime> trimLines(
    const std::optional<DateTime> &trimStart, const std::optional<DateTime> &trimEnd);

const std::map<int, QColor> &hrZoneColors();
const std::map<int, QColor> &paceZoneColors();

/// One zero-height band per line, its border the line.
std::vector<ValueBand> thresholdBands(const std::vector<ThresholdLine> &lines);

struct ZoneInputs
{
    const AthleteSettings *settings = nullptr;
    const OptimalZoneResult *optimalZone = nullptr;
    bool showHRZones = false;
    bool showPaceZones = false;
    bool showPowerZones = false;
    bool showOptimalHRZone = false;
    bool showThresholdLines = false;
};
std::vector<ValueBand> heartRateZoneBands(const AthleteSettings *settings);
std::vector<ValueBand> paceZoneBands(const AthleteSettings *settings);
/// Power zones in watts (percent of FTP times FTP).
std::vector<ValueBand> powerZoneBands(const AthleteSettings *settings);
std::optional<ValueBand> optimalZoneBand(const OptimalZoneResult *zone);
/// The primary-axis bands of the single chart: heart-rate, pace and power zones, the optimal
/// band, then the threshold lines of each shown variable.
std::vector<ValueBand> singleChartZoneBands(const ZoneInputs &inputs,
    const QStringList &shownVariables,
    const std::function<const std::vector<ThresholdLine> &(const QString &)> &thresholds);
/// The bands of the stacked chart of one variable.
std::vector<ValueBand> multiChartZoneBands(const ZoneInputs &inputs, const QString &variable,
    const std::function<const std::vector<ThresholdLine> &(const QString &)> &thresholds);
/// The pace chart's inverted range: 0 to ceil(last zone's upper bound) + 20.
double paceAxisMaximum(const AthleteSettings *settings);

// Tooltips.
struct TooltipLine
{
    enum class Style { small, smallBold, label, labelBold };
    std::optional<QColor> dot;
    QString label;
    QString value;
    Style style = Style::small;
    std::optional<QColor> color;
};
using Tooltip = std::vector<TooltipLine>;
/// Lap, elapsed time and clock time of a row.
Tooltip tooltipHeader(
    const ChartRow &row, const DateTime &start, const std::vector<QColor> &lapColors);
/// The single chart: the header and one line per shown variable that has a value.
Tooltip singleChartTooltip(const ChartRow &row, const QStringList &shownVariables,
    const DateTime &start, const std::vector<QColor> &lapColors);
/// A stacked chart: the header and the chart's own variable.
Tooltip multiChartTooltip(const ChartRow &row, const QString &variable, const DateTime &start,
    const std::vector<QColor> &lapColors);
/// The mini chart: clock time, then every variable with its unit or "N/A".
Tooltip miniChartTooltip(const ChartRow &row, const QStringList &variables);
/// The samples graph: elapsed and clock time, then each visible variable.
Tooltip samplesGraphTooltip(
    const ChartRow &row, const DateTime &firstTime, const QStringList &visible);
QString formatSamplesTooltipValue(const QString &key, double value);

// Texts.
QString variableDisplayName(const QString &key); // "Heart Rate" …; others unchanged
QString unitForVariable(const QString &key); // "bpm" …; others empty
QString axisTitle(const QString &key); // "Heart Rate (bpm)" …; others the key
QString menuVariableLabel(const QString &key); // "Hr"

// Zoom of the View menu.
inline constexpr double kMinZoomLevel = 1.0;
inline constexpr double kMaxZoomLevel = 10.0;
double clampZoomLevel(double level);
/// "Zoom: <whole percent>%".
QString zoomEntryText(double level);
/// The time range shown at a zoom level, centred on the centre of the current range and kept
/// inside the full range.
std::pair<double, double> zoomedRange(
    double fullMin, double fullMax, double currentMin, double currentMax, double level);

} // namespace velmora::session_graph
