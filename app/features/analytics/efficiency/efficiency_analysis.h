#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class Clock;
class ServiceRegistry;

/// The 10-bpm band of average heart rate in which a sport's sessions were most efficient.
struct OptimalZoneResult
{
    int zoneMinBpm = 0;
    int zoneMaxBpm = 0;
    int dataPointCount = 0;
    double confidence = 0; // 0..1
    QString zoneLabel() const; // "140–150 bpm"
};

struct ZoneDataPoint
{
    int zoneMinBpm = 0;
    int zoneMaxBpm = 0;
    std::optional<double> avgPaceFactor;
    std::optional<double> avgPowerFactor;
    bool isOptimal = false;
};

struct ZoneComparisonResult
{
    std::optional<OptimalZoneResult> allTime;
    std::optional<OptimalZoneResult> recent;
};

/// Reads the stored efficiency factors of training_sessions by heart-rate band.
class EfficiencyZoneAnalyzer
{
public:
    static constexpr int kMinSessionsPerBand = 5;

    explicit EfficiencyZoneAnalyzer(DatabaseExecutor &database);

    /// Both factors are output per beat, so the best band has the highest factor.
    Result<std::optional<OptimalZoneResult>> getOptimalZone(const QString &sport,
        const std::optional<DateTime> &start = {}, const std::optional<DateTime> &end = {});
    Result<std::vector<ZoneDataPoint>> getZoneDistribution(
        std::optional<int> optimalZoneMin, const QString &sport);
    Result<ZoneComparisonResult> compareRecentVsAllTime(const QString &sport, const Clock &clock);

    /// " AND start_time >= ? AND start_time <= ?" for the bounds given; empty for none.
    static QString buildDateFilter(
        const std::optional<DateTime> &start, const std::optional<DateTime> &end);
    /// The bound values in the order of the statement: the sport pattern, then the given bounds.
    static ValueList buildSqlVariables(const QString &sport, const std::optional<DateTime> &start,
        const std::optional<DateTime> &end);

private:
    DatabaseExecutor &m_database;
};

/// The optimal band of a sport in [start, end] as one metric row: {"date": start, "type": sport,
/// "training.optimal_hr_zone_min", "training.optimal_hr_zone_max", "domainType": "training"};
/// no row when there is no band. Reads the registered VelmoraDatabase; errors are passed on.
Result<std::vector<ValueMap>> getOptimalHrZoneForSport(
    const QString &sport, const DateTime &start, const DateTime &end, ServiceRegistry &registry);

enum class EfficiencyTrendDirection { improving, stable, declining, insufficientData };
QString toText(EfficiencyTrendDirection direction);

struct EfficiencyTrendPoint
{
    DateTime time;
    double value = 0;
};

struct EfficiencyTrendAnalysis
{
    EfficiencyTrendDirection direction = EfficiencyTrendDirection::insufficientData;
    double changePercent = 0;
};

class EfficiencyTrendAnalyzer
{
public:
    static EfficiencyTrendAnalysis analyzeTrend(
        std::vector<EfficiencyTrendPoint> points, bool higherIsBetter = true);
};

enum class EfficiencyRecommendationType { breakthrough, declineWarning, decouplingAlert };
QString toText(EfficiencyRecommendationType type);

struct EfficiencyRecommendation
{
    EfficiencyRecommendationType type;
    QString title;
    QString message;
};

class EfficiencyRecommendationGenerator
{
public:
    /// decouplingPercent is positive for cardiac drift.
    static std::vector<EfficiencyRecommendation> generate(
        std::optional<double> decouplingPercent, const EfficiencyTrendAnalysis &trend);
};

} // namespace velmora
