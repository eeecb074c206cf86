#pragma once

#include "core/foundation/training_load/daily_effort_aggregator.h"
#include "core/foundation/training_load/training_load_snapshot.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "stores/settings/models/athlete_settings.h"
#include "stores/training/model/training_session.h"
#include "views/session_graph/graph/power_curve_chart.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The pure rules of the session details view: what each section shows, as values, so the
// widgets only lay them out and the rules are tested without a window.
namespace velmora::session_details {

// ---- general formatting -------------------------------------------------------------------

/// "m:ss" of a pace in decimal minutes; "-" when not above 0.
QString formatPace(double minutes);
/// Hours (not wrapped), minutes and seconds, two digits each: 36 h gives "36:00:00".
QString formatClockDuration(Duration d);
/// Fixed decimals when above 0, else "-".
QString positiveFixed(double value, int decimals);
/// The metric keys whose samples any lap has, in graph order.
QStringList availableMetrics(const TrainingSession &session);

// ---- statistics table ---------------------------------------------------------------------

struct StatisticRow
{
    QString metric;
    QString min;
    QString max;
    QString avg;
    QString unit;
    bool operator==(const StatisticRow &) const = default;
};

/// The minimum of a metric over the laps' positive samples, with the fallbacks of the table.
double minValueFromLaps(const TrainingSession &session, const QString &key);
/// Pace means nothing on a bike: a cycling session shows no pace row and no pace zones.
bool showsPace(const TrainingSession &session);
/// The rows of the statistics table. With miles, pace and speed are converted to per mile. The
/// pace row's Min and Max are the paces of the lowest and highest speed, its average the
/// session's pace over the time in motion.
std::vector<StatisticRow> statisticRows(const TrainingSession &session, SpeedUnit unit);

// ---- key figures --------------------------------------------------------------------------

struct KeyFigure
{
    QString label;
    QString value;
    std::optional<QString> unit;
};
/// The page's key figures; the source named as the sessions table names it.
std::vector<KeyFigure> keyFigures(const TrainingSession &session, SpeedUnit unit);

// ---- zone graphs --------------------------------------------------------------------------

struct ZoneBar
{
    QString label;
    Duration duration;
    double percentage = 0;
    QString durationText; ///< "<hh:mm:ss>  <pct>%"
};
/// One bar per zone; the share is of the time the zones hold together (of `total` when they
/// hold none), so the shares add up to 100 %.
std::vector<ZoneBar> heartRateZoneBars(
    const ZoneMap<Duration> &durations, Duration total, const ZoneList<HeartRateZone> &zones);
std::vector<ZoneBar> paceZoneBars(
    const ZoneMap<Duration> &durations, Duration total, const ZoneList<PaceZone> &zones);
std::vector<ZoneBar> powerZoneBars(
    const ZoneMap<Duration> &durations, Duration total, const ZoneList<PowerZone> &zones);
/// Time in each power zone (percent of FTP) from the laps' power samples: each gap between two
/// samples (at most 10 s) goes to the zone of the earlier sample (powerZoneIndex: every reading
/// has one zone). Empty without power samples, zones or a positive FTP.
ZoneMap<Duration> powerDurationInZones(
    const TrainingSession &session, const ZoneList<PowerZone> &zones, int64_t ftp);

// ---- biomechanics -------------------------------------------------------------------------

struct BiomechanicsTile
{
    QString label;
    QString value;
    bool isOptimal = false;
    bool isWarning = false;
};
struct BiomechanicsBlocks
{
    std::optional<std::vector<BiomechanicsTile>> running; ///< present when the block is shown
    std::optional<std::vector<BiomechanicsTile>> cycling;
    bool empty() const { return !running && !cycling; }
};
bool isBiomechanicsRunning(const QString &type);
bool isBiomechanicsCycling(const QString &type);
BiomechanicsBlocks biomechanicsBlocks(const TrainingSession &session);
/// 0xFFFF9800 for a warning, else 0xFF4CAF50 when optimal, else 0xFFFFC107.
uint32_t biomechanicsTileColor(bool isOptimal, bool isWarning);

// ---- training load ------------------------------------------------------------------------

/// When a session starts and ends, as stored.
struct SessionSpan
{
    DateTime start;
    DateTime end;
    bool operator==(const SessionSpan &) const = default;
};
struct EffortSnapshots
{
    std::optional<TrainingLoadSnapshot> before;
    std::optional<TrainingLoadSnapshot> after;
};
/// Before: the stored load of the last day before the session's day, so this session is not in
/// it. After: that history with the session's day counted once (its stored effort when the
/// store already holds the session, else the day's stored effort plus this session's).
EffortSnapshots effortSnapshots(const TrainingLoadData &stored, const DateTime &sessionStart,
    double sessionEffort, bool storedDayHoldsSession);
struct EffortKind
{
    uint32_t color;
    QString label;
};
EffortKind effortKind(const TrainingSession &session);
struct RecoveryRecommendation
{
    uint32_t color;
    QString text;
    int level; ///< 0 high, 1 moderate, 2 light
};
RecoveryRecommendation recoveryRecommendation(double effort, std::optional<double> tsbAfter);
/// "+1.5" when rising, "0.0" or "-2.0" otherwise.
QString impactChangeText(double before, double after);

// ---- laps table ---------------------------------------------------------------------------

struct LapColumn
{
    QString id;
    QString header;
    bool fixed = false;
};
/// The fourteen columns in order; the headers follow the unit.
std::vector<LapColumn> lapColumns(bool imperial);
bool lapColumnAvailable(const QString &id, const std::vector<const Lap *> &laps);
QString lapCell(const QString &id, const Lap &lap, int index, bool imperial);
QStringList defaultLapColumns(bool narrow, const std::vector<const Lap *> &laps);

// ---- power curve --------------------------------------------------------------------------

// The chart's own rules (power_curve_chart.h), named here for the details sections.
using velmora::closestPowerDuration;
using velmora::powerAxisLabel;
using velmora::powerDurationLabel;
using velmora::PowerValue;
using velmora::powerValue;

// ---- efficiency ---------------------------------------------------------------------------

/// The HR-pace factor's unit and value in the athlete's unit (per mile converted by 0.621371).
struct PaceFactorDisplay
{
    double value;
    QString unit;
};
PaceFactorDisplay paceFactorDisplay(double factorPerKm, SpeedUnit unit);
/// "First half: 12m 05s → Second half: 11m 58s".
QString splitHalvesText(double firstSeconds, double secondSeconds);
/// A split's difference with its sign as the interface writes a share: "+0.1%", "+0,1 %".
QString signedPercentText(double percent);

// ---- linked planned session ---------------------------------------------------------------

/// "5/3/2025": day, month and year without leading zeros.
QString plannedDateText(QDate date);

} // namespace velmora::session_details
