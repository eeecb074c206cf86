/*
 * Groups a sport's stored sessions into 10-bpm bands of average heart rate to find the most
 * efficient one, and separately judges whether a series of values is improving or declining and
 * words advice from that. The band queries share one SELECT, to which each method adds its own
 * grouping and order, and getOptimalZone also a date filter. Placeholders and bound values are
 * built by two functions that must stay in step. The trend result is the input of the
 * recommendation generator. No state is kept besides the database reference.
 */
#include "features/analytics/efficiency/efficiency_analysis.h"

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/clock.h"
#include "stores/database/velmora_database.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The sport is matched as plain text: LIKE wildcards in it stand for themselves.
const char *kBandSelect
    = "SELECT CAST(hr_average / 10 AS INTEGER) * 10 AS zone_min_bpm, "
      "AVG(hr_pace_factor) AS avg_pace_factor, AVG(hr_power_factor) AS avg_power_factor, "
      "COUNT(*) AS data_point_count FROM training_sessions "
      "WHERE LOWER(type) LIKE LOWER(?) ESCAPE '\\' AND hr_average IS NOT NULL "
      "AND (hr_pace_factor IS NOT NULL OR hr_power_factor IS NOT NULL)";

// The backslash must be escaped first: done later, it would double the ones added for the
// wildcards. The sport run_5 becomes %run\_5%, which matches that text anywhere in the type.
QString likePattern(const QString &sport)
{
    QString escaped = sport;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

QString OptimalZoneResult::zoneLabel() const
{
    // The upper end is not part of the band: an average of exactly 150 falls into the one that
    // starts at 150.
    return QString::number(zoneMinBpm) + QChar(0x2013) + QString::number(zoneMaxBpm)
        + QStringLiteral(" bpm");
}

EfficiencyZoneAnalyzer::EfficiencyZoneAnalyzer(DatabaseExecutor &database) : m_database(database)
{
}

// The start comes before the end here and in buildSqlVariables. The placeholders are positional,
// so changing the order in one place alone would swap the dates.
QString EfficiencyZoneAnalyzer::buildDateFilter(
    const std::optional<DateTime> &start, const std::optional<DateTime> &end)
{
    QStringList conditions;
    if (start)
        conditions << QStringLiteral("start_time >= ?");
    if (end)
        conditions << QStringLiteral("start_time <= ?");
    if (conditions.isEmpty())
        return {};
    // The leading AND lets the text be appended straight to the WHERE clause that ends
    // kBandSelect.
    return QStringLiteral(" AND ") + conditions.join(QStringLiteral(" AND "));
}

ValueList EfficiencyZoneAnalyzer::buildSqlVariables(
    const QString &sport, const std::optional<DateTime> &start, const std::optional<DateTime> &end)
{
    ValueList params {likePattern(sport)};
    if (start)
        params.push_back(*start);
    if (end)
        params.push_back(*end);
    return params;
}

Result<std::optional<OptimalZoneResult>> EfficiencyZoneAnalyzer::getOptimalZone(
    const QString &sport, const std::optional<DateTime> &start, const std::optional<DateTime> &end)
{
    // An average of 147 lands in band 140, and bands with fewer than five sessions are left out.
    // The IS NULL terms sort bands without a factor last. The power factor decides only between
    // bands whose pace factor is equal or missing, as for a sport that is measured by power alone.
    QString sql = QString::fromLatin1(kBandSelect) + buildDateFilter(start, end);
    const ValueList params = buildSqlVariables(sport, start, end);
    // Efficiency is output per beat for both factors: the best band holds the highest one.
    sql += QStringLiteral(" GROUP BY zone_min_bpm HAVING COUNT(*) >= 5 ORDER BY "
                          "(avg_pace_factor IS NULL), avg_pace_factor DESC, "
                          "(avg_power_factor IS NULL), avg_power_factor DESC LIMIT 1");
    auto rows = m_database.select(sql, params);
    if (!rows)
        return rows.error();
    // No band with enough sessions is a success without a value, not an error.
    if (rows.value().isEmpty())
        return std::optional<OptimalZoneResult> {};
    const auto &row = rows.value().first();
    OptimalZoneResult result;
    result.zoneMinBpm = int(row["zone_min_bpm"].toInt());
    result.zoneMaxBpm = result.zoneMinBpm + 10;
    result.dataPointCount = int(row["data_point_count"].toInt());
    // Grows with the number of sessions and is full from 30 on: 12 sessions give 0.4.
    result.confidence = std::clamp(result.dataPointCount / 30.0, 0.0, 1.0);
    return std::optional<OptimalZoneResult> {result};
}

Result<std::vector<ZoneDataPoint>> EfficiencyZoneAnalyzer::getZoneDistribution(
    std::optional<int> optimalZoneMin, const QString &sport)
{
    const QString sql = QString::fromLatin1(kBandSelect)
        + QStringLiteral(" GROUP BY zone_min_bpm HAVING COUNT(*) >= 5 ORDER BY zone_min_bpm ASC");
    auto rows = m_database.select(sql, buildSqlVariables(sport, {}, {}));
    if (!rows)
        return rows.error();
    std::vector<ZoneDataPoint> out;
    for (const auto &row : rows.value()) {
        ZoneDataPoint point;
        point.zoneMinBpm = int(row["zone_min_bpm"].toInt());
        point.zoneMaxBpm = point.zoneMinBpm + 10;
        point.avgPaceFactor = row["avg_pace_factor"].asNumber();
        point.avgPowerFactor = row["avg_power_factor"].asNumber();
        // Compares lower bounds, so optimalZoneMin must be the start of a band, such as 140;
        // without it no band is marked.
        point.isOptimal = optimalZoneMin && *optimalZoneMin == point.zoneMinBpm;
        out.push_back(point);
    }
    return out;
}

Result<ZoneComparisonResult> EfficiencyZoneAnalyzer::compareRecentVsAllTime(
    const QString &sport, const Clock &clock)
{
    // Read once, so both ends of the 90-day range come from the same instant. The recent sessions
    // count in the all-time band as well.
    const DateTime now = clock.now();
    auto allTime = getOptimalZone(sport);
    if (!allTime)
        return allTime.error();
    auto recent = getOptimalZone(sport, now.subtract(Duration::hours(24 * 90)), now);
    if (!recent)
        return recent.error();
    return ZoneComparisonResult {allTime.value(), recent.value()};
}

Result<std::vector<ValueMap>> getOptimalHrZoneForSport(
    const QString &sport, const DateTime &start, const DateTime &end, ServiceRegistry &registry)
{
    auto database = registry.tryFind<VelmoraDatabase>();
    if (!database)
        return Failure(QStringLiteral("VelmoraDatabase is not registered"), FailureKind::state);
    EfficiencyZoneAnalyzer analyzer(*database);
    auto zone = analyzer.getOptimalZone(sport, start, end);
    if (!zone)
        return zone.error();
    std::vector<ValueMap> rows;
    if (const auto &found = zone.value()) {
        rows.push_back(ValueMap {{"date", Value(start)}, {"type", Value(sport)},
            {"training.optimal_hr_zone_min", Value(int64_t(found->zoneMinBpm))},
            {"training.optimal_hr_zone_max", Value(int64_t(found->zoneMaxBpm))},
            {"domainType", Value(QStringLiteral("training"))}});
    }
    return rows;
}

QString toText(EfficiencyTrendDirection direction)
{
    // Indexed by the enum's number, so the names must keep the order of the enumerators.
    static const char *names[] = {"improving", "stable", "declining", "insufficientData"};
    return QStringLiteral("EfficiencyTrendDirection.") + QLatin1String(names[int(direction)]);
}

QString toText(EfficiencyRecommendationType type)
{
    static const char *names[] = {"breakthrough", "declineWarning", "decouplingAlert"};
    return QStringLiteral("EfficiencyRecommendationType.") + QLatin1String(names[int(type)]);
}

EfficiencyTrendAnalysis EfficiencyTrendAnalyzer::analyzeTrend(
    std::vector<EfficiencyTrendPoint> points, bool higherIsBetter)
{
    // Fewer than five points give the default result, insufficientData with a change of 0.
    if (points.size() < 5)
        return {};
    std::stable_sort(
        points.begin(), points.end(), [](const auto &a, const auto &b) { return a.time < b.time; });
    // With an odd count the middle point goes to the later half: five points split into two and
    // three.
    const size_t half = points.size() / 2;
    double earlier = 0, later = 0;
    for (size_t k = 0; k < points.size(); ++k)
        (k < half ? earlier : later) += points[k].value;
    earlier /= double(half);
    later /= double(points.size() - half);
    // A change in percent needs a base other than zero, so this keeps the division below defined.
    if (earlier == 0)
        return {EfficiencyTrendDirection::stable, 0};
    // Means of 2.0 and then 2.3 give +15, which is improving when higherIsBetter is set and
    // declining when it is not.
    const double change = (later - earlier) / earlier * 100.0;
    if (std::abs(change) < 10)
        return {EfficiencyTrendDirection::stable, change};
    const bool better = higherIsBetter ? change > 0 : change < 0;
    return {
        better ? EfficiencyTrendDirection::improving : EfficiencyTrendDirection::declining, change};
}

std::vector<EfficiencyRecommendation> EfficiencyRecommendationGenerator::generate(
    std::optional<double> decouplingPercent, const EfficiencyTrendAnalysis &trend)
{
    std::vector<EfficiencyRecommendation> out;
    // Without a usable trend no advice is given, not even on decoupling.
    if (trend.direction == EfficiencyTrendDirection::insufficientData)
        return out;
    const double m = std::abs(trend.changePercent);
    if (trend.direction == EfficiencyTrendDirection::improving && m > 10) {
        out.push_back(
            {EfficiencyRecommendationType::breakthrough, QStringLiteral("Efficiency Breakthrough"),
                QStringLiteral("Your efficiency has improved by %1% recently. Keep up the current "
                               "training approach!")
                    .arg(m, 0, 'f', 1)});
    }
    // A decline of 10 to 15 % shows in the trend but brings no warning.
    if (trend.direction == EfficiencyTrendDirection::declining && m > 15) {
        out.push_back(
            {EfficiencyRecommendationType::declineWarning, QStringLiteral("Efficiency Decline"),
                QStringLiteral("Your efficiency has dropped by %1% recently. Consider more aerobic "
                               "base work or check "
                               "for overtraining.")
                    .arg(m, 0, 'f', 1)});
    }
    // Does not depend on the direction of the trend, so this alert can stand alone or follow one
    // of the messages above.
    if (decouplingPercent && *decouplingPercent > 10) {
        out.push_back(
            {EfficiencyRecommendationType::decouplingAlert, QStringLiteral("High Cardiac Drift"),
                QStringLiteral("Decoupling of %1% exceeds the 10% threshold. Consider reducing "
                               "intensity or building "
                               "more aerobic base.")
                    .arg(*decouplingPercent, 0, 'f', 1)});
    }
    return out;
}

} // namespace velmora
