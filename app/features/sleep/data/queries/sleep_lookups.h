#pragma once

#include "core/foundation/types/result.h"
#include "features/sleep/domain/models/sleep.h"
#include "stores/database/table_row.h"

#include <optional>
#include <vector>

namespace velmora {

class VelmoraDatabase;

/// One night among search results.
struct SleepSessionSearchResult
{
    QString id;
    QString type;
    DateTime date;
    std::optional<DateTime> startTime;
    std::optional<DateTime> endTime;
    int64_t duration = 0; // seconds
    std::optional<int64_t> sleepScore;
    std::optional<int64_t> readinessScore;
    std::optional<int64_t> hrAvg;
    std::optional<int64_t> hrvAvg;
    std::optional<int64_t> remSleepDuration;
    std::optional<int64_t> deepSleepDuration;
    std::optional<int64_t> lightSleepDuration;
    QString integration;
    std::optional<QString> storedProviderKey;
    std::optional<QString> storedProviderLabel;

    QString providerKey() const;
    QString providerLabel() const;
    ValueMap toMap() const;
};

/// Whole nights of the four read sources; intervals.icu nights are not among them. Nights of
/// several sources for one date stay side by side, latest end first. The sample store is
/// not read: nights carry their rows' own series.
Result<std::vector<Sleep>> getSleepForRange(VelmoraDatabase &database, const DateTime &start,
    const DateTime &end, const std::optional<QString> &integration = {},
    bool longSleepOnly = false);
/// The nights of one date: a Polar night under the date it ends on, the other sources as the
/// range lookup selects them for that day.
Result<std::vector<Sleep>> getSleepForDate(VelmoraDatabase &database, const DateTime &date,
    const std::optional<QString> &integration = {});
/// A Polar id may carry its "-polar" suffix when the integration is given; Apple Health
/// nights come with their vitals.
Result<std::optional<Sleep>> getSleepById(
    VelmoraDatabase &database, const QString &id, const std::optional<QString> &integration = {});

Result<QList<TableRow>> getGarminSleepForRange(
    VelmoraDatabase &database, const DateTime &start, const DateTime &end);
Result<std::vector<Sleep>> getPolarSleepForRange(
    VelmoraDatabase &database, const DateTime &start, const DateTime &end);
Result<std::vector<Sleep>> getOuraSleepForRange(VelmoraDatabase &database, const DateTime &start,
    const DateTime &end, bool longSleepOnly = false);
Result<std::vector<Sleep>> getAppleHealthSleepForRange(
    VelmoraDatabase &database, const DateTime &start, const DateTime &end);

Result<std::vector<SleepSessionSearchResult>> getSleepSearchResults(VelmoraDatabase &database);
/// The 28-day means of the given flat-map keys over every source's nights (0 without data).
Result<ValueMap> getAverageForSleepFields(VelmoraDatabase &database, const QStringList &fields,
    const DateTime &now = DateTime::nowLocal());

} // namespace velmora
