/*
 * Reduces query rows to an average and dated extremes, and bundles a variable with its rows and
 * those figures. fromSeries runs fromData over the series rows, once for the variable and once per
 * child of a composite, and stores the results beside the moved-in rows. Equality compares numbers
 * by value and dates by moment, and the hashes are built to agree with it. toMap writes the same
 * state out for storage or JSON.
 */
#include "models/widget_models/metric_statistics.h"

#include "core/foundation/types/json.h"
#include "models/widget_models/iso_date_text.h"
#include "models/widget_models/map_reading.h"
#include "models/widget_models/value_aggregation.h"

#include <algorithm>
#include <limits>

namespace velmora {

using map_reading::hashCombine;
using map_reading::hashOf;

namespace {
// The statistics' own, lenient row date: unreadable values move on to the next key.
std::optional<DateTime> statisticsRowDate(const ValueMap &row)
{
    // The order of the keys is their priority, and the first one that can be read wins. With
    // "date" holding "soon" and "time" holding "2024-03-05", the result comes from "time". An
    // integer outside kMaxEpochMs is passed over too, where epochMillis in the row helpers would
    // raise an error.
    for (const char *key : {"date", "timestamp", "time", "datetime"}) {
        const Value &v = row.value(QString::fromLatin1(key));
        if (v.isDateTime())
            return v.toDateTime();
        if (v.isString()) {
            if (auto parsed = parseIsoDateTimeRollingOver(v.toString()))
                return parsed;
        } else if (v.isInt() && v.toInt() >= -kMaxEpochMs && v.toInt() <= kMaxEpochMs) {
            return DateTime::fromMillisecondsSinceEpoch(v.toInt(), false);
        }
    }
    return std::nullopt;
}

Value isoOrNull(const std::optional<DateTime> &t)
{
    return t ? Value(t->toIso8601String()) : Value();
}
} // namespace

// Makes one pass over the rows, collecting the finite numbers of each and updating sum, count and
// extremes together. Rows without a finite number under key do not count towards the average.
MetricStatistics MetricStatistics::fromData(const std::vector<ValueMap> &rows, QStringView key)
{
    MetricStatistics s;
    double sum = 0.0;
    int64_t count = 0;
    // Starting from the infinities makes the first finite number both the minimum and the maximum,
    // whatever its sign.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (const ValueMap &row : rows) {
        const Value &v = row.value(key);
        ValueList counted;
        // Each part of a split value counts as a number of its own. A row holding {"a": 2, "b": 4}
        // adds 6 to the sum and 2 to the count, so alone it averages 3.0.
        if (v.isMap()) {
            for (const auto &entry : v.toMap())
                if (isFiniteNumber(entry.second))
                    counted.push_back(entry.second);
        } else if (isFiniteNumber(v)) {
            counted.push_back(v);
        }
        for (const Value &n : counted) {
            const double d = n.toDouble();
            sum += d;
            ++count;
            // The strict comparison keeps the first row on a tie; with <= the date would move to
            // the last row holding the same value.
            if (d < lowest) {
                lowest = d;
                // The Value itself is kept, not the double, so an integer minimum is stored as an
                // integer.
                s.min = n;
                // The date is replaced even when this row has none, so it never belongs to an
                // earlier minimum.
                s.minDate = statisticsRowDate(row);
            }
            if (d > highest) {
                highest = d;
                s.max = n;
                s.maxDate = statisticsRowDate(row);
            }
        }
    }
    // Leaving here avoids dividing by zero and keeps the infinities out of the result.
    if (count == 0)
        return empty();
    // The average is held as a real even for whole input: 2 and 4 give 3.0.
    s.average = Value(sum / double(count));
    return s;
}

ValueMap MetricStatistics::toMap() const
{
    return ValueMap {{QStringLiteral("average"), average}, {QStringLiteral("min"), min},
        {QStringLiteral("max"), max}, {QStringLiteral("minDate"), isoOrNull(minDate)},
        {QStringLiteral("maxDate"), isoOrNull(maxDate)}};
}

bool MetricStatistics::operator==(const MetricStatistics &o) const
{
    return valuesEqualByNumber(average, o.average) && valuesEqualByNumber(min, o.min)
        && valuesEqualByNumber(max, o.max) && sameMoment(minDate, o.minDate)
        && sameMoment(maxDate, o.maxDate);
}

size_t MetricStatistics::hash() const
{
    size_t seed = hashOf(average);
    hashCombine(seed, hashOf(min));
    hashCombine(seed, hashOf(max));
    // Hashing the instant rather than its text lets the same moment in two zones hash alike, as
    // sameMoment requires.
    hashCombine(seed, minDate ? size_t(minDate->microsecondsSinceEpoch()) : 1);
    hashCombine(seed, maxDate ? size_t(maxDate->microsecondsSinceEpoch()) : 1);
    return seed;
}

QString MetricStatistics::toString() const
{
    auto date = [](const std::optional<DateTime> &t) {
        return t ? t->toString() : QStringLiteral("null");
    };
    return QStringLiteral(
        "MetricStatistics(average: %1, min: %2, max: %3, minDate: %4, maxDate: %5)")
        .arg(average.toDisplayString(), min.toDisplayString(), max.toDisplayString(), date(minDate),
            date(maxDate));
}

bool rowsShallowEqual(const ValueMap &a, const ValueMap &b)
{
    if (a.size() != b.size())
        return false;
    for (const auto &[key, value] : a) {
        // The contains test is needed because a missing key reads as null: without it {"x": null}
        // would equal {"y": null}.
        if (!b.contains(key) || !valuesEqualByNumber(value, b.value(key)))
            return false;
    }
    return true;
}

namespace {
// Rows are matched by position, so the same rows in another order are not equal.
bool rowListsEqual(const std::vector<ValueMap> &a, const std::vector<ValueMap> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!rowsShallowEqual(a[i], b[i]))
            return false;
    return true;
}

ValueList rowValues(const std::vector<ValueMap> &rows)
{
    ValueList list;
    list.reserve(rows.size());
    for (const ValueMap &row : rows)
        list.push_back(Value(row));
    return list;
}
} // namespace

// Takes its arguments by value and moves them into the result at the end, since the statistics and
// the child keys are read from them first. An empty series gets zero statistics, not unset ones.
VelmoraVariableWithData VelmoraVariableWithData::fromSeries(
    VelmoraVariable variable, std::vector<ValueMap> data, std::vector<ValueMap> seriesData)
{
    VelmoraVariableWithData result;
    result.statistics = seriesData.empty()
        ? MetricStatistics::empty()
        : MetricStatistics::fromData(seriesData, velmoraVariableSeriesValueKey(variable, false));
    // Child statistics stay unset for a plain variable or an empty series, which equality and
    // toMap tell apart from a set but empty list.
    if (variable.isComposite() && !seriesData.empty()) {
        ChildStatistics children;
        for (const VelmoraVariable &child : variable.children) {
            const QString key = velmoraVariableSeriesValueKey(child, true);
            children.emplace_back(key, MetricStatistics::fromData(seriesData, key));
        }
        result.childMetricStatistics = std::move(children);
    }
    result.variable = std::move(variable);
    result.data = std::move(data);
    result.seriesData = std::move(seriesData);
    return result;
}

ValueMap VelmoraVariableWithData::toMap() const
{
    // Stays null unless child statistics are set, so the key is written either way.
    Value children;
    if (childMetricStatistics) {
        ValueMap m;
        for (const auto &[key, stats] : *childMetricStatistics)
            m.insert(key, stats.toMap());
        children = Value(std::move(m));
    }
    return ValueMap {{QStringLiteral("variable"), variable.toMap()},
        {QStringLiteral("data"), rowValues(data)},
        {QStringLiteral("seriesData"), rowValues(seriesData)},
        {QStringLiteral("statistics"), statistics ? Value(statistics->toMap()) : Value()},
        {QStringLiteral("childMetricStatistics"), children},
        {QStringLiteral("dataPointCount"), dataPointCount}};
}

QString VelmoraVariableWithData::toJson() const
{
    return toJsonText(Value(toMap()));
}

bool VelmoraVariableWithData::operator==(const VelmoraVariableWithData &o) const
{
    if (!(variable == o.variable) || !rowListsEqual(data, o.data)
        || !rowListsEqual(seriesData, o.seriesData) || statistics != o.statistics)
        return false;
    if (childMetricStatistics.has_value() != o.childMetricStatistics.has_value())
        return false;
    if (!childMetricStatistics)
        return true;
    if (childMetricStatistics->size() != o.childMetricStatistics->size())
        return false;
    for (const auto &[key, stats] : *childMetricStatistics) {
        // Children are looked up by key, so two records listing them in a different order can
        // still be equal.
        auto it = std::find_if(o.childMetricStatistics->begin(), o.childMetricStatistics->end(),
            [&](const auto &entry) { return entry.first == key; });
        if (it == o.childMetricStatistics->end() || !(it->second == stats))
            return false;
    }
    return true;
}

size_t VelmoraVariableWithData::hash() const
{
    size_t seed = variable.hash();
    // Only the row counts enter the hash. Equal records still hash equally, and records that
    // differ just in cell values share a hash and are separated by operator==.
    hashCombine(seed, data.size());
    hashCombine(seed, seriesData.size());
    hashCombine(seed, statistics ? statistics->hash() : 1);
    // Child entries combine order-free, as the map equality ignores their order.
    size_t childSeed = childMetricStatistics ? childMetricStatistics->size() : 1;
    if (childMetricStatistics)
        for (const auto &[key, stats] : *childMetricStatistics)
            childSeed ^= hashOf(key) * 31 + stats.hash();
    hashCombine(seed, childSeed);
    return seed;
}

QString VelmoraVariableWithData::toString() const
{
    return QStringLiteral("VelmoraVariableWithData(variable: %1, data: %2 items, seriesData: %3 "
                          "items, statistics: %4, dataPointCount: %5)")
        .arg(variable.toString(), QString::number(data.size()), QString::number(seriesData.size()),
            statistics ? statistics->toString() : QStringLiteral("null"),
            QString::number(dataPointCount));
}

} // namespace velmora
