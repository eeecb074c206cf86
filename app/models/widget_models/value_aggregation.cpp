/*
 * Reduces lists of numbers, or one column of many rows, to a sum, extreme or mean. The variable
 * functions first flatten the column through contributingValues and then hand the list to the
 * matching list function, so both routes follow the same rules for skipping values and for empty
 * input. Rows may be held directly or through pointers; one template serves both.
 */
#include "models/widget_models/value_aggregation.h"

#include <cmath>
#include <limits>

namespace velmora {

bool isFiniteNumber(const Value &value)
{
    return value.isInt() || (value.isDouble() && std::isfinite(value.toDouble()));
}

Value getSumForNumberList(const ValueList &values)
{
    int64_t intSum = 0;
    double realSum = 0.0;
    bool anyReal = false;
    for (const Value &v : values) {
        if (!isFiniteNumber(v))
            continue;
        // Integers add up exactly until the first real arrives; from then on the integers go to
        // the real sum too. For 1, 2, 0.5 and 4, intSum reaches 3, realSum starts at 3.0 and ends
        // at 7.5.
        if (v.isInt() && !anyReal) {
            intSum += v.toInt();
        } else {
            if (!anyReal) {
                realSum = double(intSum);
                anyReal = true;
            }
            realSum += v.toDouble();
        }
    }
    return anyReal ? Value(realSum) : Value(intSum);
}

namespace {
// Remembers the winning element rather than its double, so an integer comes back as an integer.
// The start value must lose to every finite number, hence the infinities passed in. The comparison
// is strict, so the first of equal values wins.
template<typename Better> Value extreme(const ValueList &values, double start, Better better)
{
    double best = start;
    const Value *found = nullptr;
    for (const Value &v : values) {
        if (isFiniteNumber(v) && better(v.toDouble(), best)) {
            best = v.toDouble();
            found = &v;
        }
    }
    return found ? *found : Value(0);
}
} // namespace

Value getMaxForNumberList(const ValueList &values)
{
    return extreme(
        values, -std::numeric_limits<double>::infinity(), [](double a, double b) { return a > b; });
}

Value getMinForNumberList(const ValueList &values)
{
    return extreme(
        values, std::numeric_limits<double>::infinity(), [](double a, double b) { return a < b; });
}

Value getAverageForNumberList(const ValueList &values)
{
    // Summing in double makes the mean of 1 and 2 come out as 1.5 instead of an integer division.
    double sum = 0.0;
    int64_t count = 0;
    for (const Value &v : values) {
        if (isFiniteNumber(v)) {
            sum += v.toDouble();
            ++count;
        }
    }
    return count == 0 ? Value(0) : Value(sum / double(count));
}

namespace {
const ValueMap &rowOf(const ValueMap &row)
{
    return row;
}
// The pointer is dereferenced unchecked, so a ValueMapRefs must hold no null entries and its rows
// must outlive the call.
const ValueMap &rowOf(const ValueMap *row)
{
    return *row;
}

// Goes one level deep: a map nested inside a category map is skipped. A row split into 6 and 2
// followed by a row of 4 gives three values, so their average is 12 / 3 = 4, not a mean per row.
template<typename Rows> ValueList contributing(const Rows &rows, QStringView key)
{
    ValueList out;
    for (const auto &entry : rows) {
        const Value &v = rowOf(entry).value(key);
        if (v.isMap()) {
            for (const auto &inner : v.toMap())
                if (isFiniteNumber(inner.second))
                    out.push_back(inner.second);
        } else if (isFiniteNumber(v)) {
            out.push_back(v);
        }
    }
    return out;
}
} // namespace

ValueList contributingValues(const std::vector<ValueMap> &rows, QStringView key)
{
    return contributing(rows, key);
}

ValueList contributingValues(const ValueMapRefs &rows, QStringView key)
{
    return contributing(rows, key);
}

Value getSumForVariable(QStringView key, const std::vector<ValueMap> &rows)
{
    return getSumForNumberList(contributingValues(rows, key));
}

Value getMaxForVariable(QStringView key, const std::vector<ValueMap> &rows)
{
    return getMaxForNumberList(contributingValues(rows, key));
}

Value getMinForVariable(QStringView key, const std::vector<ValueMap> &rows)
{
    return getMinForNumberList(contributingValues(rows, key));
}

Value getAverageForVariable(QStringView key, const std::vector<ValueMap> &rows)
{
    return getAverageForNumberList(contributingValues(rows, key));
}

Value getSumForVariable(QStringView key, const ValueMapRefs &rows)
{
    return getSumForNumberList(contributingValues(rows, key));
}

Value getMaxForVariable(QStringView key, const ValueMapRefs &rows)
{
    return getMaxForNumberList(contributingValues(rows, key));
}

Value getMinForVariable(QStringView key, const ValueMapRefs &rows)
{
    return getMinForNumberList(contributingValues(rows, key));
}

Value getAverageForVariable(QStringView key, const ValueMapRefs &rows)
{
    return getAverageForNumberList(contributingValues(rows, key));
}

} // namespace velmora
