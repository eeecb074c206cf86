/*
 * Turns one variable's raw query rows into chart rows, one map per x axis bucket, with statistics
 * over them. processVariableData settles the time range, writes running totals into the raw rows
 * when the variable is cumulative, and passes them to processRawDataToSeriesData, which picks the
 * grouping for the axis. Totals have to be written before grouping, because a cumulative bucket
 * reads them back instead of adding up values. Date buckets start on local calendar days, and gaps
 * are then filled with null rows or, for cumulative variables, with the last total. An exception
 * during grouping is logged and leaves an empty series.
 */
#include "models/graph_data/series_data_processor.h"

#include "core/foundation/logger.h"
#include "core/foundation/utils/enum_parsing.h"
#include "models/widget_models/query_row_helpers.h"
#include "models/widget_models/value_aggregation.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace velmora {

namespace {

using Rows = SeriesRows;

// These two overloads let the cumulative loop in calculatedValue run over rows held by value or
// through pointers with the same code.
const ValueMap &rowOf(const ValueMap &row)
{
    return row;
}
const ValueMap &rowOf(const ValueMap *row)
{
    return *row;
}

/// A bucket's value by calculation type over its rows, held or pointed at.
template<typename BucketRows>
Value calculatedValue(const VelmoraVariable &v, const BucketRows &rows, bool preferKey)
{
    const QString key = velmoraVariableRawValueKey(v, preferKey);
    switch (v.calculationType) {
    case CalculationType::average:
        return getAverageForVariable(key, rows);
    case CalculationType::min:
        return getMinForVariable(key, rows);
    case CalculationType::max:
        return getMaxForVariable(key, rows);
    case CalculationType::sum:
        return getSumForVariable(key, rows);
    case CalculationType::cumulative: {
        const QString cumulativeKey = velmoraVariableCumulativeRawValueKey(v, preferKey);
        // Takes the largest running total in the bucket: totals of 10, 15 and 25 give 25, the
        // level reached by its end. Rows without a total are skipped, and a bucket with none gives
        // 0.
        Value best(0);
        for (const auto &entry : rows) {
            const Value &value = rowOf(entry).value(cumulativeKey);
            if (value.isNull())
                continue;
            if (!value.isNumber())
                throw ProcessingError("a running total must be a number");
            if (value.toDouble() > best.toDouble())
                best = value;
        }
        return best;
    }
    }
    return Value(0);
}

std::optional<DateTime> rowDate(const ValueMap &row)
{
    // A date that cannot be read is an error, while a row without one gives an empty optional that
    // each caller handles in its own way. The result is in local time, so callers take year, day
    // and hour from it directly.
    Result<std::optional<DateTime>> date = getSuitableDateTimeFromDataPoint(row);
    if (date.isFailure())
        throw ProcessingError(date.error().message.toStdString());
    if (!date.value())
        return std::nullopt;
    return date.value()->toLocal();
}

/// Orders rows by date; a row without a date compares equal when first, later when second.
void sortByDate(Rows &rows)
{
    // Dates are worked out once per row, before sorting, and paired with the row's index. A date
    // that fails to read therefore throws before a row has been moved.
    std::vector<std::pair<std::optional<DateTime>, size_t>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(rowDate(rows[i]), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) {
        if (!a.first)
            return false;
        if (!b.first)
            return false; // the first counts as the later one: never "less"
        return *a.first < *b.first;
    });
    Rows sorted;
    sorted.reserve(rows.size());
    // Each index occurs once among the keys, so no row is read after it has been moved from.
    for (const auto &k : keys)
        sorted.push_back(std::move(rows[k.second]));
    rows = std::move(sorted);
}

bool inRange(
    const DateTime &t, const std::optional<DateTime> &start, const std::optional<DateTime> &end)
{
    // Both ends are inclusive, and an absent end leaves that side open.
    return (!start || !t.isBefore(*start)) && (!end || !t.isAfter(*end));
}

DateTime midnight(const DateTime &t)
{
    return DateTime::fromLocalDate(t.toLocal().date());
}

DateTime mondayOf(const DateTime &t)
{
    const QDate d = t.toLocal().date();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: Wednesday the 15th moves by 1 - 3 = -2
    // days to the 13th, and a Sunday moves back six days.
    return DateTime::fromLocalDate(d.addDays(1 - d.dayOfWeek()));
}

DateTime firstOfMonth(const DateTime &t)
{
    const QDate d = t.toLocal().date();
    return DateTime::fromLocalDate(QDate(d.year(), d.month(), 1));
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/// Adds a running total of two values, keeping whole numbers whole.
Value addNumbers(const Value &a, const Value &b)
{
    if (a.isInt() && b.isInt())
        return Value(a.toInt() + b.toInt());
    return Value(a.toDouble() + b.toDouble());
}

/// Running total under "<metric>.cumulative" over rows already in date order.
void writeRunningTotals(Rows &rows, const std::vector<size_t> &order, const VelmoraVariable &v)
{
    const QString cumulativeKey = v.metric + QStringLiteral(".cumulative");
    // The total follows the index list, so its order decides the result. Rows with no value, a
    // null or a string get no total and leave the sum as it is: 10, null, 5 gives 10, nothing, 15.
    // Other values that are not numbers throw.
    Value total(0);
    for (size_t i : order) {
        ValueMap &row = rows[i];
        const Value &value = row.value(v.metric);
        if (!row.contains(v.metric) || value.isNull() || value.isString())
            continue;
        if (!value.isNumber())
            throw ProcessingError("a cumulative value must be a number");
        total = addNumbers(total, value);
        row.insert(cumulativeKey, total);
    }
}

Rows sortedByBucket(Rows rows, const QString &bucketKey)
{
    // Only two date-times or two strings are compared by value; other pairs count as equal. The
    // stable sort keeps rows of the same bucket in their given order.
    std::stable_sort(rows.begin(), rows.end(), [&](const ValueMap &a, const ValueMap &b) {
        const Value &x = a.value(bucketKey);
        const Value &y = b.value(bucketKey);
        if (x.isDateTime() && y.isDateTime())
            return x.toDateTime() < y.toDateTime();
        if (x.isString() && y.isString())
            return x.toString() < y.toString();
        return false;
    });
    return rows;
}

ValueMap seriesRow(
    const QString &bucketKey, const Value &bucket, const VelmoraVariable &v, const Value &value)
{
    // The value is stored twice, under the variable's series key and under its metric name, so
    // readers can find it by either. When the two names are the same, the second insert just
    // writes the same value again.
    ValueMap row;
    row.reserve(4 + v.children.size());
    row.insert(bucketKey, bucket);
    row.insert(SeriesDataProcessor::seriesValueKey(v), value);
    row.insert(v.metric, value);
    row.insert(QStringLiteral("variable"), v.metric);
    return row;
}

void addChildValues(ValueMap &row, const VelmoraVariable &v, const ValueMapRefs &bucketRows)
{
    if (!v.isComposite())
        return;
    // Each child is calculated from the same rows as its parent, under the key that
    // processVariableData later uses for the child's statistics.
    for (const VelmoraVariable &child : v.children)
        row.insert(
            velmoraVariableSeriesValueKey(child, true), calculatedValue(child, bucketRows, true));
}

ValueMap nullRow(const QString &bucketKey, const DateTime &bucket, const VelmoraVariable &v)
{
    // The null value marks a gap in the series, which hasAnyValue does not count, unlike a 0.
    return seriesRow(bucketKey, Value(bucket), v, Value());
}

/// Each dated row (within [start, end] when clipped) beside its date bucket, in ascending bucket
/// order and, within a bucket, in the order given. The rows are pointed at, never copied: a
/// ten-year query holds tens of thousands of them.
using DatedRows = std::vector<std::pair<DateTime, const ValueMap *>>;

template<typename BucketOf>
DatedRows groupByDate(const Rows &rows, BucketOf bucketOf, bool clipped = false,
    const std::optional<DateTime> &start = {}, const std::optional<DateTime> &end = {})
{
    // The result points into rows, which must stay alive and unchanged for as long as the result
    // is used.
    DatedRows dated;
    dated.reserve(rows.size());
    // Every bucket is a function of the local calendar day; rows come mostly in date order, so
    // most rows reuse the bucket of the one before.
    std::optional<QDate> lastDay;
    DateTime lastBucket;
    for (const ValueMap &row : rows) {
        std::optional<DateTime> date = rowDate(row);
        // Clipping looks at the row's real date, before bucketOf can move it to another year. Rows
        // without a date are dropped even when nothing is clipped.
        if (!date || (clipped && !inRange(*date, start, end)))
            continue;
        const QDate d = date->date();
        if (d != lastDay) {
            lastBucket = bucketOf(*date);
            lastDay = d;
        }
        dated.emplace_back(lastBucket, &row);
    }
    std::stable_sort(
        dated.begin(), dated.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return dated;
}

Rows bucketRows(const DatedRows &dated, const QString &bucketKey, const VelmoraVariable &v)
{
    Rows out;
    ValueMapRefs bucket;
    // Walks runs of equal buckets, so the input has to be sorted as groupByDate leaves it. For
    // Monday, Monday, Tuesday the first pass takes i = 0 to j = 2 and the second starts at 2. The
    // inner loop takes at least the row at i, so the walk moves on each time.
    for (size_t i = 0; i < dated.size();) {
        size_t j = i;
        bucket.clear();
        while (j < dated.size() && (dated[j].first <=> dated[i].first) == 0)
            bucket.push_back(dated[j++].second);
        ValueMap row
            = seriesRow(bucketKey, Value(dated[i].first), v, calculatedValue(v, bucket, false));
        addChildValues(row, v, bucket);
        out.push_back(std::move(row));
        i = j;
    }
    return out;
}

/// The last bucket's total repeated at every later step up to the last bucket of the range.
template<typename Step>
Rows carryForward(Rows rows, const QString &bucketKey, const VelmoraVariable &v,
    const DateTime &lastBucket, Step step)
{
    // Needs at least one row, which callers check first. The last row is copied because push_back
    // below may reallocate the vector and leave a reference dangling.
    const ValueMap last = rows.back();
    const Value total = last.value(SeriesDataProcessor::seriesValueKey(v));
    const DateTime from = last.value(bucketKey).toDateTime();
    // With daily steps, a last bucket on the 3rd and a range ending on the 6th, this adds the 4th,
    // 5th and 6th with the same total. Nothing is added when the last bucket is already at the
    // end. The step has to move forward, or the loop would not finish.
    for (DateTime t = step(from); !t.isAfter(lastBucket); t = step(t)) {
        ValueMap row = seriesRow(bucketKey, Value(t), v, total);
        if (v.isComposite())
            for (const VelmoraVariable &child : v.children) {
                const QString key = velmoraVariableSeriesValueKey(child, true);
                if (last.contains(key))
                    row.insert(key, last.value(key));
            }
        rows.push_back(std::move(row));
    }
    return sortedByBucket(std::move(rows), bucketKey);
}

Value hourValue(CalculationType type, const ValueList &numbers)
{
    switch (type) {
    case CalculationType::average: {
        // The finite values' sum over the count of every number, as the hour profile reads it.
        if (numbers.empty())
            return Value(0);
        // The numbers 2, 4 and NaN give 6 / 3 = 2, not 3, since NaN is left out of the sum but not
        // out of the count.
        double sum = 0;
        for (const Value &n : numbers)
            if (isFiniteNumber(n))
                sum += n.toDouble();
        return Value(sum / double(numbers.size()));
    }
    case CalculationType::min:
        return getMinForNumberList(numbers);
    case CalculationType::max:
        return getMaxForNumberList(numbers);
    case CalculationType::sum:
    case CalculationType::cumulative:
        // Cumulative shares the plain sum here, so hour buckets show the hour's own amount and not
        // the running total.
        return getSumForNumberList(numbers);
    }
    return Value(0);
}

Rows clipTimeRows(
    Rows rows, const std::optional<DateTime> &start, const std::optional<DateTime> &end)
{
    // Sorting comes before the early return, so the rows are in time order whether or not there is
    // a range to clip to.
    rows = sortedByBucket(std::move(rows), QStringLiteral("time"));
    if (!start && !end)
        return rows;
    Rows kept;
    for (ValueMap &row : rows)
        if (inRange(row.value(u"time").toDateTime(), start, end))
            kept.push_back(std::move(row));
    return kept;
}

Rows intraDaySeries(const Rows &raw, const VelmoraVariable &v, const std::optional<DateTime> &start,
    const std::optional<DateTime> &end)
{
    // Here a metric's value is itself a map from timestamps to samples. Samples are gathered by
    // hour of day across all rows and placed on the first day met, making one daily profile: 3 at
    // 09:10 on one day and 5 at 09:40 on the next give a single 09:00 row, which holds 8 for a
    // sum.
    std::optional<QDate> firstDay;
    std::map<int, ValueList> byHour;
    for (const ValueMap &row : raw) {
        const Value &samples = row.value(v.metric);
        if (!samples.isMap())
            continue;
        for (const auto &[key, value] : samples.toMap()) {
            // Zero samples are left out before their key is even parsed, so they do not pull an
            // average or a minimum down: 0 and 4 average to 4.
            if (value.isNumber() && value.toDouble() == 0)
                continue;
            std::optional<DateTime> t = DateTime::tryParse(key);
            if (!t)
                throw ProcessingError("an hour sample key must be a date-time");
            const DateTime local = t->toLocal();
            if (!firstDay)
                firstDay = local.date();
            if (value.isNumber())
                byHour[local.hour()].push_back(value);
        }
    }
    Rows out;
    // firstDay is set before a number is stored, so it holds a day whenever this loop has
    // something to visit.
    for (const auto &[hour, numbers] : byHour)
        out.push_back(seriesRow(QStringLiteral("time"),
            Value(DateTime::fromLocalDate(*firstDay, QTime(hour, 0))), v,
            hourValue(v.calculationType, numbers)));
    return clipTimeRows(std::move(out), start, end);
}

Rows minuteSeries(const Rows &raw, const VelmoraVariable &v, const std::optional<DateTime> &start,
    const std::optional<DateTime> &end)
{
    // Each raw row becomes its own point, with no grouping, so rows with the same time stay
    // separate. A row without a date stops the whole series here, whereas hourSeries passes over
    // it.
    Rows out;
    out.reserve(raw.size());
    for (const ValueMap &row : raw) {
        std::optional<DateTime> date = rowDate(row);
        if (!date)
            throw ProcessingError("a sample row has no date");
        out.push_back(seriesRow(QStringLiteral("time"), Value(*date), v, row.value(v.metric)));
    }
    return clipTimeRows(std::move(out), start, end);
}

Rows hourSeries(const Rows &raw, const VelmoraVariable &v, const std::optional<DateTime> &start,
    const std::optional<DateTime> &end)
{
    // Keyed by day and hour together, so 09:00 on two days makes two rows, unlike the profile of
    // intraDaySeries. The ordered map also yields the hours in ascending order.
    std::map<DateTime, ValueList> byHour;
    for (const ValueMap &row : raw) {
        std::optional<DateTime> date = rowDate(row);
        if (!date)
            continue;
        const Value &value = row.value(v.metric);
        if (!value.isNumber())
            continue;
        byHour[DateTime::fromLocalDate(date->date(), QTime(date->hour(), 0))].push_back(value);
    }
    Rows out;
    for (const auto &[hour, numbers] : byHour)
        out.push_back(seriesRow(
            QStringLiteral("time"), Value(hour), v, hourValue(v.calculationType, numbers)));
    return clipTimeRows(std::move(out), start, end);
}

Rows categorySeries(const Rows &raw, const VelmoraVariable &v, const std::optional<QString> &xAxis)
{
    std::vector<std::pair<QString, const ValueMap *>> grouped;
    grouped.reserve(raw.size());
    for (const ValueMap &row : raw) {
        Result<std::optional<Value>> found
            = findValueFromMap(row, xAxis.value_or(QString()), Value::Type::String);
        // Rows whose category is missing or cannot be read are gathered under "none" instead of
        // being dropped, together with rows that really carry that text.
        QString category = QStringLiteral("none");
        if (found.isSuccess() && found.value())
            category = found.value()->toString();
        grouped.emplace_back(std::move(category), &row);
    }
    // Categories in code-unit order, each one's rows in the order given.
    std::stable_sort(grouped.begin(), grouped.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    Rows out;
    ValueMapRefs bucket;
    // Uses the same walk over runs as bucketRows, which relies on the sort just above to bring
    // equal categories together.
    for (size_t i = 0; i < grouped.size();) {
        size_t j = i;
        bucket.clear();
        while (j < grouped.size() && grouped[j].first == grouped[i].first)
            bucket.push_back(grouped[j++].second);
        ValueMap row = seriesRow(QStringLiteral("category"), Value(grouped[i].first), v,
            calculatedValue(v, bucket, false));
        addChildValues(row, v, bucket);
        out.push_back(std::move(row));
        i = j;
    }
    return out;
}

} // namespace

QString seriesBucketKey(XAxisType axisType)
{
    // The names have to match the keys used when the rows are built. Minute, hour and intraday
    // axes share "time".
    switch (axisType) {
    case XAxisType::date:
        return QStringLiteral("date");
    case XAxisType::week:
        return QStringLiteral("week");
    case XAxisType::month:
        return QStringLiteral("month");
    case XAxisType::category:
        return QStringLiteral("category");
    default:
        return QStringLiteral("time");
    }
}

QString SeriesDataProcessor::seriesValueKey(const VelmoraVariable &variable, bool preferKey)
{
    return velmoraVariableSeriesValueKey(variable, preferKey);
}

bool SeriesDataProcessor::hasAnyValue(const VelmoraVariableWithData &data)
{
    // Child values count too, so a composite has data as soon as one child does. A zero is a
    // value; null, NaN and infinity are not. Where a key holds a map of samples, one finite sample
    // is enough.
    QStringList keys {seriesValueKey(data.variable)};
    for (const VelmoraVariable &child : data.variable.children)
        keys << velmoraVariableSeriesValueKey(child, true);
    const auto finite = [](const Value &v) { return v.isNumber() && std::isfinite(v.toDouble()); };
    for (const ValueMap &row : data.seriesData) {
        for (const QString &key : keys) {
            const Value &v = row.value(key);
            if (finite(v))
                return true;
            if (v.isMap())
                for (const auto &entry : v.toMap())
                    if (finite(entry.second))
                        return true;
        }
    }
    return false;
}

Value SeriesDataProcessor::calculatedValueForVariable(
    const VelmoraVariable &v, const SeriesRows &rows, bool preferKey)
{
    return calculatedValue(v, rows, preferKey);
}

SeriesRows SeriesDataProcessor::calculateCumulativeByYear(
    SeriesRows rows, const VelmoraVariable &variable)
{
    // Sorting has to come first, since the indices collected below refer to the sorted rows and
    // set the order of adding.
    sortByDate(rows);
    std::map<int, std::vector<size_t>> byYear;
    for (size_t i = 0; i < rows.size(); ++i)
        if (std::optional<DateTime> date = rowDate(rows[i]))
            byYear[date->year()].push_back(i);
    for (const auto &[year, order] : byYear)
        writeRunningTotals(rows, order, variable);
    return rows;
}

SeriesRows SeriesDataProcessor::processRawDataToSeriesData(const SeriesRows &raw, bool fill,
    bool normalizeYears, const std::optional<DateTime> &end, const std::optional<DateTime> &start,
    const VelmoraVariable &v, const std::optional<QString> &xAxis, XAxisType axisType,
    const Clock &clock)
{
    const int currentYear = clock.now().year();
    const bool cumulative = v.calculationType == CalculationType::cumulative;
    // Null filling is for plain variables only. Cumulative ones repeat their last total instead,
    // which needs a known end, and rows folded into one year get neither.
    const bool mayFill = fill && !normalizeYears && !cumulative && !v.isComposite();
    const bool mayCarry = !normalizeYears && cumulative && end.has_value();

    // The time-of-day and category axes return straight away, so filling and carrying forward
    // apply only to days, weeks and months.
    switch (axisType) {
    case XAxisType::intraDay:
        return intraDaySeries(raw, v, start, end);
    case XAxisType::minute:
        return minuteSeries(raw, v, start, end);
    case XAxisType::hour:
        return hourSeries(raw, v, start, end);
    case XAxisType::category:
        return categorySeries(raw, v, xAxis);
    case XAxisType::date: {
        const QString key = QStringLiteral("date");
        DatedRows groups;
        if (normalizeYears) {
            groups = groupByDate(
                raw,
                [&](const DateTime &d) {
                    // Dates from different years fall on the same day of the current year and
                    // share a bucket. 29 February does not exist in a common year and would give
                    // an invalid date, so it joins the bucket of the 28th.
                    int day = d.day();
                    if (d.month() == 2 && day == 29 && !isLeapYear(currentYear))
                        day = 28;
                    return DateTime::fromLocalDate(QDate(currentYear, d.month(), day));
                },
                start || end, start, end);
        } else {
            groups = groupByDate(raw, midnight);
        }
        Rows rows = bucketRows(groups, key, v);
        // Without folding, the range is applied to finished buckets by their midnight, so a day is
        // kept or dropped whole. Folded rows were already clipped by their real dates, which their
        // buckets no longer show.
        if (!normalizeYears && (start || end)) {
            Rows kept;
            for (ValueMap &row : rows)
                if (inRange(row.value(key).toDateTime(), start, end))
                    kept.push_back(std::move(row));
            rows = std::move(kept);
        }
        // The last bucket is aligned with midnight in the same way as the rows, so that the steps
        // land on it exactly.
        if (mayCarry && !rows.empty())
            return carryForward(std::move(rows), key, v, midnight(*end),
                [](const DateTime &t) { return t.addDays(1); });
        if (mayFill && !rows.empty())
            return fillMissingDates(std::move(rows), v, start, end);
        return rows;
    }
    case XAxisType::week: {
        const QString key = QStringLiteral("week");
        DatedRows groups;
        if (normalizeYears) {
            groups = groupByDate(
                raw,
                [&](const DateTime &d) { return normalizeWeekToReferenceYear(d, currentYear); },
                start || end, start, end);
        } else {
            groups = groupByDate(raw, mondayOf);
        }
        Rows rows = bucketRows(groups, key, v);
        if (!normalizeYears && (start || end)) {
            Rows kept;
            for (ValueMap &row : rows) {
                const DateTime monday = row.value(key).toDateTime();
                // Keeps weeks that overlap the range even when they begin before it: for a start
                // on Wednesday the 15th, the week of Monday the 13th stays because its Sunday, the
                // 19th, is later. Comparing the Monday alone would lose it.
                if ((!start || monday.addDays(6).isAfter(*start))
                    && (!end || monday.isBefore(*end)))
                    kept.push_back(std::move(row));
            }
            rows = std::move(kept);
        }
        if (mayCarry && !rows.empty())
            return carryForward(std::move(rows), key, v, mondayOf(*end),
                [](const DateTime &t) { return t.addDays(7); });
        if (mayFill && !rows.empty())
            return fillMissingWeeks(std::move(rows), v, start, end);
        return rows;
    }
    case XAxisType::month: {
        const QString key = QStringLiteral("month");
        DatedRows groups;
        if (normalizeYears) {
            groups = groupByDate(
                raw,
                [&](const DateTime &d) {
                    return DateTime::fromLocalDate(QDate(currentYear, d.month(), 1));
                },
                start || end, start, end);
        } else {
            groups = groupByDate(raw, firstOfMonth);
        }
        Rows rows = bucketRows(groups, key, v);
        if (!normalizeYears && (start || end)) {
            Rows kept;
            for (ValueMap &row : rows) {
                const DateTime first = row.value(key).toDateTime();
                // One month on and one day back gives the month's last day whatever its length: 1
                // April goes to 1 May and then to 30 April. A month stays when any of its days
                // touches the range, so a start on 20 April keeps April.
                const DateTime lastDay = first.addMonths(1).addDays(-1);
                if ((!start || !lastDay.isBefore(*start)) && (!end || !first.isAfter(*end)))
                    kept.push_back(std::move(row));
            }
            rows = std::move(kept);
        }
        if (mayCarry && !rows.empty())
            return carryForward(std::move(rows), key, v, firstOfMonth(*end),
                [](const DateTime &t) { return t.addMonths(1); });
        if (mayFill && !rows.empty())
            return fillMissingMonths(std::move(rows), v, start, end);
        return rows;
    }
    }
    return {};
}

VelmoraVariableWithData SeriesDataProcessor::processVariableData(const Range &callerRange,
    bool fill, const GraphConfiguration &configuration, SeriesRows raw, const VelmoraVariable &v,
    const Clock &clock)
{
    const XAxisType axisType = configuration.xAxisType;
    const bool normalizeYears = configuration.periodOverPeriodComparison;

    std::optional<DateTime> start = callerRange.start;
    std::optional<DateTime> end = callerRange.end;
    // The variable's own range goes before the graph's, and the caller's is used only when both
    // are absent. The chosen range replaces both ends together.
    const std::optional<VelmoraTimeRange> &own
        = v.timeRange ? v.timeRange : configuration.timeRange;
    if (own) {
        const DateTimeRange r = own->toDateTimeRange(false, clock);
        start = r.start;
        end = r.end;
    }
    // A composite without its own range is widened to cover its children's: 10 to 20 with a child
    // of 5 to 15 becomes 5 to 20. Its own range, when set, is taken as it stands.
    if (v.isComposite() && !v.timeRange)
        for (const VelmoraVariable &child : v.children) {
            if (!child.timeRange)
                continue;
            const DateTimeRange r = child.timeRange->toDateTimeRange(false, clock);
            if (!start || r.start.isBefore(*start))
                start = r.start;
            if (!end || r.end.isAfter(*end))
                end = r.end;
        }

    VelmoraVariableWithData out;
    out.variable = v;
    // With no rows there is nothing to group, so the axis is laid out with null rows when filling
    // is asked for and both ends are known. The statistics stay empty either way.
    if (raw.empty()) {
        if (fill && start && end)
            out.seriesData = fillEmptyDateRangeWithNullValues(v, axisType, *start, *end);
        out.statistics = MetricStatistics::empty();
        return out;
    }

    // Totals are added up over every given row before the range is applied, so amounts dated
    // before the start still count: 5 before it and 3 after it show as 8 in the first visible
    // bucket. When years are folded, each year starts from zero instead.
    if (v.calculationType == CalculationType::cumulative) {
        if (normalizeYears) {
            raw = calculateCumulativeByYear(std::move(raw), v);
        } else {
            sortByDate(raw);
            // The rows are already sorted, so the order is simply 0, 1, 2 and so on.
            std::vector<size_t> order(raw.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            writeRunningTotals(raw, order, v);
        }
    }

    try {
        out.seriesData = processRawDataToSeriesData(
            raw, fill, normalizeYears, end, start, v, configuration.xAxis, axisType, clock);
    } catch (const std::exception &error) {
        getLogger("graphs").debug(
            QStringLiteral("SeriesDataProcessor: failed to process %1 for %2 axis: %3")
                .arg(v.metric, enumName(axisType), QString::fromUtf8(error.what())));
        // A failure in grouping gives the same outcome as no data: an empty series with empty
        // statistics. The raw rows are still handed on below.
        out.seriesData.clear();
    }
    if (axisType == XAxisType::week && out.seriesData.empty())
        getLogger("graphs").debug(
            QStringLiteral("SeriesDataProcessor: weekly processing produced no series data for "
                           "%1. rawData=%2, rangeStart=%3, rangeEnd=%4, fillMissingPoints=%5, "
                           "normalizeYears=%6")
                .arg(v.metric)
                .arg(raw.size())
                .arg(start ? start->toString() : QStringLiteral("null"),
                    end ? end->toString() : QStringLiteral("null"),
                    fill ? QStringLiteral("true") : QStringLiteral("false"),
                    normalizeYears ? QStringLiteral("true") : QStringLiteral("false")));

    if (out.seriesData.empty()) {
        out.statistics = MetricStatistics::empty();
    } else {
        // Statistics describe the chart rows after grouping, filling and carrying forward, not the
        // raw rows.
        out.statistics = MetricStatistics::fromData(out.seriesData, seriesValueKey(v));
        if (v.isComposite()) {
            VelmoraVariableWithData::ChildStatistics children;
            for (const VelmoraVariable &child : v.children) {
                // Has to be the key addChildValues wrote, or the child's values would not be found
                // in the rows.
                const QString key = velmoraVariableSeriesValueKey(child, true);
                children.emplace_back(key, MetricStatistics::fromData(out.seriesData, key));
            }
            out.childMetricStatistics = std::move(children);
        }
    }
    // Moved last, because the log call above still reads the row count. For cumulative variables
    // these rows now also hold the running totals.
    out.data = std::move(raw);
    return out;
}

namespace {

// The bucket sizes that can be filled; fillEmptyDateRangeWithNullValues returns no rows for other
// axes.
enum class Step { day, week, month };

DateTime firstCandidate(Step step, const DateTime &t)
{
    switch (step) {
    case Step::day:
        return midnight(t);
    case Step::week:
        return mondayOf(t);
    case Step::month:
        return firstOfMonth(t);
    }
    return t;
}

DateTime nextCandidate(Step step, const DateTime &t)
{
    switch (step) {
    case Step::day:
        return t.addDays(1);
    case Step::week:
        // Aligned again after each step, as for months below, so every candidate is the start of a
        // bucket and can be compared with the last one.
        return mondayOf(t.addDays(7));
    case Step::month:
        return firstOfMonth(t.addMonths(1));
    }
    return t;
}

/// Calendar identity of a bucket: the day, or for months the year and month.
int64_t bucketIndex(Step step, const QDate &d)
{
    // Months become consecutive numbers across years: December 2023 is 2023 * 12 + 12 = 24288 and
    // January 2024 is 2024 * 12 + 1 = 24289. Weeks use the day number, which works because their
    // buckets are Mondays.
    return step == Step::month ? int64_t(d.year()) * 12 + d.month() : d.toJulianDay();
}

std::vector<DateTime> candidates(Step step, const DateTime &start, const DateTime &end)
{
    std::vector<DateTime> out;
    // Both ends are moved to the start of their bucket, so the bucket containing the end is
    // included: 20 January to 3 March by month gives January, February and March. An end in an
    // earlier bucket than the start gives none.
    const DateTime last = firstCandidate(step, end);
    for (DateTime t = firstCandidate(step, start); !t.isAfter(last); t = nextCandidate(step, t))
        out.push_back(t);
    return out;
}

SeriesRows fillAround(SeriesRows rows, const VelmoraVariable &v,
    const std::optional<DateTime> &start, const std::optional<DateTime> &end, Step step,
    const QString &key)
{
    // Filling needs both ends; with one missing the rows come back as they were.
    if (rows.empty() || !start || !end)
        return rows;
    // Buckets are matched by calendar day or month and not by exact instant, so a row whose time
    // differs slightly from the candidate's still counts as present. Rows outside the range are
    // kept.
    std::set<int64_t> present;
    for (const ValueMap &row : rows) {
        const Value &bucket = row.value(key);
        if (bucket.isDateTime())
            present.insert(bucketIndex(step, bucket.toDateTime().toLocal().date()));
    }
    const size_t given = rows.size();
    for (const DateTime &candidate : candidates(step, *start, *end))
        if (!present.count(bucketIndex(step, candidate.date())))
            rows.push_back(nullRow(key, candidate, v));
    // An unchanged count means there were no gaps, so the rows keep their given order. Otherwise
    // the null rows sit at the end and have to be sorted into place.
    if (rows.size() == given)
        return rows;
    return sortedByBucket(std::move(rows), key);
}

} // namespace

SeriesRows SeriesDataProcessor::fillMissingDates(SeriesRows rows, const VelmoraVariable &v,
    const std::optional<DateTime> &start, const std::optional<DateTime> &end)
{
    return fillAround(std::move(rows), v, start, end, Step::day, QStringLiteral("date"));
}

SeriesRows SeriesDataProcessor::fillMissingWeeks(SeriesRows rows, const VelmoraVariable &v,
    const std::optional<DateTime> &start, const std::optional<DateTime> &end)
{
    return fillAround(std::move(rows), v, start, end, Step::week, QStringLiteral("week"));
}

SeriesRows SeriesDataProcessor::fillMissingMonths(SeriesRows rows, const VelmoraVariable &v,
    const std::optional<DateTime> &start, const std::optional<DateTime> &end)
{
    return fillAround(std::move(rows), v, start, end, Step::month, QStringLiteral("month"));
}

SeriesRows SeriesDataProcessor::fillEmptyDateRangeWithNullValues(
    const VelmoraVariable &v, XAxisType axisType, const DateTime &start, const DateTime &end)
{
    Step step;
    switch (axisType) {
    case XAxisType::date:
        step = Step::day;
        break;
    case XAxisType::week:
        step = Step::week;
        break;
    case XAxisType::month:
        step = Step::month;
        break;
    default:
        return {};
    }
    SeriesRows out;
    const QString key = seriesBucketKey(axisType);
    // Uses the same candidates as fillAround, so an empty result covers the same buckets as a
    // partly filled one would for that range.
    for (const DateTime &candidate : candidates(step, start, end))
        out.push_back(nullRow(key, candidate, v));
    return out;
}

} // namespace velmora
