#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

/// The date-time of a query row: "time", "week", "month", "date" first (a text that is no date
/// fails with a "format" error), then any key that is or ends in ".date", ".start_time", ".time",
/// ".created_at" or ".timestamp" (unreadable texts there are passed over). None when nothing fits.
Result<std::optional<DateTime>> getSuitableDateTimeFromDataPoint(const ValueMap &row);

/// The value of the first key, in row order, whose lower-case form contains the fragment.
/// Wanting a text turns any value into its text form ("null" for null); wanting another kind
/// fails with a "type" error when the value is of a different kind.
Result<std::optional<Value>> findValueFromMap(
    const ValueMap &row, QStringView keyFragment, Value::Type wanted);

/// The rows grouped by key, groups in order of first appearance, rows in input order.
template<typename Key, typename KeyOf>
std::vector<std::pair<Key, std::vector<ValueMap>>> groupBy(
    const std::vector<ValueMap> &rows, KeyOf keyOf)
{
    std::vector<std::pair<Key, std::vector<ValueMap>>> groups;
    std::map<Key, size_t> index;
    for (const ValueMap &row : rows) {
        Key key = keyOf(row);
        auto [it, inserted] = index.try_emplace(key, groups.size());
        if (inserted)
            groups.emplace_back(std::move(key), std::vector<ValueMap> {});
        groups[it->second].second.push_back(row);
    }
    return groups;
}

/// The name of the row's id column.
QString getIdKey(const ValueMap &row);

constexpr uint32_t kDefaultTagColorArgb = 0xFF2196F3u;

/// The shared reader of stored hex colours (without "0x"): ARGB, and six digits are opaque.
std::optional<uint32_t> parseHexArgb(const QString &digits);

/// Tag names found in rows with their colours, in order of first appearance (the first colour
/// of a name wins). Bad colours give the default blue; a six-digit colour is opaque.
/// Fails with a "type" error only when "_tagObjects" is neither a list nor null.
Result<std::vector<std::pair<QString, uint32_t>>> getUniqueTags(const std::vector<ValueMap> &rows);

/// Local midnight of the Monday of the date's week.
DateTime weekOnly(const DateTime &date);
/// Local midnight of the Monday of ISO week `week` of ISO week-based year `year`.
DateTime getMondayOfIsoWeek(int week, int year);
/// The Monday of the same ISO week number in the reference year.
DateTime normalizeWeekToReferenceYear(const DateTime &date, int referenceYear);
/// ISO 8601 (week number, week-based year) of the date's calendar day.
std::pair<int, int> getIsoWeekAndYear(const DateTime &date);

} // namespace velmora
