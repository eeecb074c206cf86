#pragma once

#include "core/foundation/registry/service_registry.h"
#include "features/daily/activity/daily_activity.h"
#include "stores/database/database_executor.h"

#include <QStringList>

#include <map>
#include <optional>

namespace velmora {

using DaySamplesMap = std::map<DateTime, ActivitySamplesData>;

/// Per-source readers of the stored days, bounds inclusive. Sample-store reads go through the
/// registry and never fail a reader; a relational error does.
class DailyActivityReaders
{
public:
    DailyActivityReaders(DatabaseExecutor &database, ServiceRegistry &registry);

    /// With samples, each day carries the heart rate of its own local calendar day.
    Result<std::vector<DailyActivity>> getOuraActivitiesForRange(const DateTime &start,
        const DateTime &end, bool includeSamples,
        const std::optional<DaySamplesMap> &duckDbSamplesMap = {});
    /// Days without preloaded samples read their own local day, midnight to next midnight.
    Result<std::vector<DailyActivity>> getPolarDailyActivityForRange(const DateTime &start,
        const DateTime &end, bool includeSamples,
        const std::optional<DaySamplesMap> &duckDbSamplesMap = {},
        const std::optional<QStringList> &integrations = {});
    Result<QList<TableRow>> getGarminActivitiesForRange(const DateTime &start, const DateTime &end);

    /// The days of one local calendar date with their samples: Oura, then Polar, then Garmin, or
    /// only the named source. Sources stay separate records.
    Result<std::vector<DailyActivity>> getDailyActivitySummaryForDate(
        const DateTime &date, const std::optional<QString> &integration = {});
    /// Every source's days of [start, end], the samples of all days read at once per source; a
    /// failing sample read leaves the days without samples, a relational error fails the call.
    Result<std::vector<DailyActivity>> getDailyActivitySummariesForRange(
        const DateTime &start, const DateTime &end);

private:
    DatabaseExecutor &m_database;
    ServiceRegistry &m_registry;
};

} // namespace velmora
