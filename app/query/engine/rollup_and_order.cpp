/*
 * Rolls query rows up into time buckets and sorts rows by one key. applyRollup reads a date from
 * each row, has rollupBucketStart cut it down to the start of its local period, collects the rows
 * that share a start, and lets aggregate reduce each key of a bucket to one value. orderMapsBy is
 * independent of that path and ranks values through kindRank and compareValues. Nothing is kept
 * between calls.
 */
#include "query/engine/rollup_and_order.h"

#include "core/foundation/logger.h"
#include "models/widget_models/query_row_helpers.h"

#include <QHash>

#include <unordered_map>

#include <algorithm>

namespace velmora {

// Works on local clock fields, so a day, week, month or year starts at local midnight rather than
// at UTC midnight.
DateTime rollupBucketStart(const DateTime &date, RollupTimeframe timeframe)
{
    const DateTime local = date.toLocal();
    const QDate day = local.date();
    const int h = local.hour();
    const int m = local.minute();
    const int s = local.second();
    auto at = [](QDate d, int hh, int mm, int ss) {
        return DateTime::fromLocalDate(d, QTime(hh, mm, ss));
    };
    switch (timeframe) {
    case RollupTimeframe::record:
    case RollupTimeframe::second:
        return at(day, h, m, s);
    case RollupTimeframe::fiveSecond:
        // Subtracting the remainder rounds down to a multiple of five: second 47 gives 47 - 2 =
        // 45.
        return at(day, h, m, s - s % 5);
    case RollupTimeframe::min:
        return at(day, h, m, 0);
    case RollupTimeframe::fiveMin:
        return at(day, h, m - m % 5, 0);
    case RollupTimeframe::hour:
        return at(day, h, 0, 0);
    case RollupTimeframe::day:
        return at(day, 0, 0, 0);
    case RollupTimeframe::week:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so weeks start on Monday: a Wednesday
        // moves by 1 - 3 = -2 days.
        return at(day.addDays(1 - day.dayOfWeek()), 0, 0, 0);
    case RollupTimeframe::month:
        return at(QDate(day.year(), day.month(), 1), 0, 0, 0);
    case RollupTimeframe::year:
        return at(QDate(day.year(), 1, 1), 0, 0, 0);
    }
    return local;
}

namespace {

// Reduces one key over the rows of a bucket. Only numbers take part; `first` is the answer when
// the key holds none, so a name or other text survives the rollup.
Value aggregate(RollupType type, const std::vector<const ValueMap *> &rows, const QString &key,
    const Value &first)
{
    // Counts the rows of the bucket, not the values: with three rows of which one holds the key,
    // the result is 3, and text keys turn into that count too.
    if (type == RollupType::count)
        return Value(int64_t(rows.size()));
    std::vector<Value> nums;
    for (const ValueMap *row : rows) {
        const Value &v = (*row)[key];
        if (v.isNumber())
            nums.push_back(v);
    }
    if (nums.empty())
        return first;
    const bool allWhole
        = std::all_of(nums.begin(), nums.end(), [](const Value &v) { return v.isInt(); });
    switch (type) {
    case RollupType::avg: {
        double sum = 0;
        for (const Value &v : nums)
            sum += v.toDouble();
        // Divides by the numbers found, not by the rows: 10, 20 and a row without the key average
        // to 15.
        return sum / double(nums.size());
    }
    case RollupType::min:
        // Returns the stored value itself, so a whole number stays whole although the comparison
        // uses doubles.
        return *std::min_element(nums.begin(), nums.end(),
            [](const Value &a, const Value &b) { return a.toDouble() < b.toDouble(); });
    case RollupType::max:
        return *std::max_element(nums.begin(), nums.end(),
            [](const Value &a, const Value &b) { return a.toDouble() < b.toDouble(); });
    case RollupType::sum: {
        // Whole numbers are added as integers, because a double loses exactness above 2^53; one
        // fractional value switches the whole sum to double.
        if (allWhole) {
            int64_t sum = 0;
            for (const Value &v : nums)
                sum += v.toInt();
            return sum;
        }
        double sum = 0;
        for (const Value &v : nums)
            sum += v.toDouble();
        return sum;
    }
    case RollupType::count:
        break;
    }
    return first;
}

int kindRank(const Value &v)
{
    if (v.isNumber())
        return 0;
    if (v.isDateTime())
        return 1;
    if (v.isString())
        return 2;
    if (v.isBool())
        return 3;
    return 4;
}

// Negative, zero or positive; unlike kinds order by kind so a mixed column never fails a query.
int compareValues(const Value &a, const Value &b)
{
    const int ra = kindRank(a);
    const int rb = kindRank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 1: {
        const auto c = a.toDateTime() <=> b.toDateTime();
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case 2:
        return a.toString().compare(b.toString());
    case 3:
        return int(a.toBool()) - int(b.toBool());
    default:
        return a.toDisplayString().compare(b.toDisplayString());
    }
}

} // namespace

// With the record timeframe the rows come back untouched: `type` is not applied and rows without a
// date stay in.
Result<QueryRows> applyRollup(const QueryRows &rows, RollupType type, RollupTimeframe timeframe)
{
    // A single row is bucketed like any other so its "date" is the bucket start too.
    if (rows.empty() || timeframe == RollupTimeframe::record)
        return rows;
    // Buckets keep the order in which their first row appears, and `index` maps a bucket start to
    // its position here. The pointers refer into `rows`, which must stay unchanged until the
    // aggregation ends.
    std::vector<std::pair<DateTime, std::vector<const ValueMap *>>> buckets;
    std::unordered_map<int64_t, size_t> index;
    for (const ValueMap &row : rows) {
        auto date = getSuitableDateTimeFromDataPoint(row);
        if (!date)
            return date.error();
        if (!date.value()) {
            getLogger("query").warning(QStringLiteral("Skipping data point without date: [%1]")
                                           .arg(row.keys().join(QStringLiteral(", "))));
            continue;
        }
        const DateTime start = rollupBucketStart(*date.value(), timeframe);
        // The size is taken before the push below, so a new start is mapped to the very slot that
        // push fills.
        auto [it, inserted] = index.try_emplace(start.microsecondsSinceEpoch(), buckets.size());
        if (inserted)
            buckets.push_back({start, {}});
        buckets[it->second].second.push_back(&row);
    }
    QueryRows out;
    out.reserve(buckets.size());
    for (const auto &[start, members] : buckets) {
        // The bucket row holds the union of its rows' keys, in order of first appearance.
        ValueMap bucket;
        for (const ValueMap *row : members)
            for (const auto &[key, value] : *row)
                if (!bucket.contains(key))
                    bucket.insert(key, value);
        for (auto &[key, value] : bucket) {
            // These two keys are not aggregated: "date" is set after the loop, and "domainType"
            // keeps the value of the first row that has it, even for a count.
            if (key == QLatin1String("date") || key == QLatin1String("domainType"))
                continue;
            value = aggregate(type, members, key, value);
        }
        bucket.insert(QStringLiteral("date"), start);
        out.push_back(std::move(bucket));
    }
    return out;
}

void orderMapsBy(const QString &orderBy, OrderType direction, QueryRows &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const ValueMap &a, const ValueMap &b) {
        const Value &va = a[orderBy];
        const Value &vb = b[orderBy];
        // Decided before the direction is looked at, which keeps rows without the key last both
        // ways. Two such rows compare as equal and keep their order.
        if (va.isNull() || vb.isNull())
            return !va.isNull() && vb.isNull();
        const int c = compareValues(va, vb);
        // Descending tests c > 0 instead of negating the ascending result, since equal rows must
        // yield false both ways for the sort to be valid.
        return direction == OrderType::ascending ? c < 0 : c > 0;
    });
}

} // namespace velmora
