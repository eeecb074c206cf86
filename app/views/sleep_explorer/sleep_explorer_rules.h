#pragma once

#include "features/sleep/data/queries/sleep_lookups.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace velmora {

using SleepMonthGroups = std::map<QString, std::vector<SleepSessionSearchResult>>;

/// "polar", "garmin" and "apple_health": the sources listed besides Oura.
const QSet<QString> &sleepExplorerSupportedIntegrations();
/// Oura's main nights ("long_sleep") and every night of the other supported sources; Oura naps
/// and rests and any other source are dropped.
bool sleepExplorerKeepsNight(
    const SleepSessionSearchResult &night, const QSet<QString> &supportedIntegrations);
/// The kept nights, newest date first.
std::vector<SleepSessionSearchResult> sleepExplorerNights(
    std::vector<SleepSessionSearchResult> nights, const QSet<QString> &supportedIntegrations);

/// "2024-03": the year, "-" and the month filled to two digits.
QString sleepMonthKey(const DateTime &date);
/// The nights by month key, each month's nights in the order given.
SleepMonthGroups groupSleepsByMonth(const std::vector<SleepSessionSearchResult> &nights);
/// The keys compared as text; ascending or descending.
QStringList sortedSleepMonthKeys(const SleepMonthGroups &groups, bool ascending);

/// The groups of a query: the months with at least one night whose source key or date text
/// ("2024-03-05 00:00:00.000") contains it, ignoring case; visibleKeys in the sorted order.
struct SleepMonthFilter
{
    SleepMonthGroups groups;
    QStringList visibleKeys;
};
SleepMonthFilter filterSleepMonths(
    const SleepMonthGroups &groups, const QStringList &sortedKeys, const QString &query);
/// What a query is matched against, lowered, per night of each month: made once per load so a
/// keystroke formats no dates.
using SleepMonthSearchIndex = std::map<QString, std::vector<QString>>;
SleepMonthSearchIndex sleepMonthSearchIndex(const SleepMonthGroups &groups);
SleepMonthFilter filterSleepMonths(const SleepMonthGroups &groups,
    const SleepMonthSearchIndex &index, const QStringList &sortedKeys, const QString &query);

/// True when the "Expand/Collapse All" button collapses: every visible month is expanded.
bool sleepExpandAllCollapses(const QStringList &visibleKeys, const std::set<QString> &expanded);

/// "2024 March" of "2024-03"; the key itself when it does not read as a month.
QString sleepMonthTitle(const QString &monthKey);
/// The date label: the theme's date format without its time part ("yyyy-MM-dd" when empty).
QString sleepExplorerDateLabel(const DateTime &date, const QString &themeDateFormat);
/// The pattern the date label formats with.
QString sleepExplorerDatePattern(const QString &themeDateFormat);
/// "7h 32m • Score: 81 • 52 bpm", leaving out what is missing or zero.
QString sleepExplorerMetricsLine(
    int64_t durationSeconds, std::optional<int64_t> sleepScore, std::optional<int64_t> hrAverage);
/// The workbench tab's label: the night's date as "yyyy-MM-dd".
QString sleepWorkbenchTabLabel(const DateTime &date);

} // namespace velmora
