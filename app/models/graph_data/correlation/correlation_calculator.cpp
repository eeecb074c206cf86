/*
 * Lines up metric series on a shared x axis and computes the Pearson coefficient of every pair.
 * prepareDataForCorrelation() turns rows into equally indexed vectors with NaN for gaps,
 * calculateCorrelationMatrix() pairs those vectors, and calculatePearsonCorrelation() skips the
 * positions where either side has a gap. NaN thus means missing data on the way in and an
 * undefined coefficient on the way out.
 */
#include "models/graph_data/correlation/correlation_calculator.h"

#include "core/foundation/utils/enum_parsing.h"
#include "models/graph_data/graph_configuration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <QHash>
#include <QSet>

namespace velmora {

namespace {

// The order is a priority: a row that has both date and category is placed by date.
const QStringList &xKeys()
{
    static const QStringList keys {QStringLiteral("date"), QStringLiteral("week"),
        QStringLiteral("month"), QStringLiteral("time"), QStringLiteral("category")};
    return keys;
}

bool xLess(const Value &a, const Value &b)
{
    if (a.isDateTime() && b.isDateTime())
        return a.toDateTime() < b.toDateTime();
    if (a.isString() && b.isString())
        return a.toString() < b.toString();
    return a.toDisplayString() < b.toDisplayString();
}

/// Identity of an x value for lookups: its kind and its printed form.
QString xIdentity(const Value &v)
{
    // The letter prefix keeps dates apart from the other kinds, whose identity starts with the
    // type number. Without that number, a text and a number that print alike would share one x
    // position.
    if (v.isDateTime())
        return QStringLiteral("t") + QString::number(v.toDateTime().microsecondsSinceEpoch());
    return QString::number(int(v.type())) + v.toDisplayString();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// An unknown name gives nullopt, while a known pair without a defined coefficient gives NaN, so
// callers have to tell the two apart.
std::optional<double> CorrelationMatrix::at(const QString &a, const QString &b) const
{
    for (const auto &[name, row] : correlationMatrix)
        if (name == a)
            for (const auto &[other, value] : row)
                if (other == b)
                    return value;
    return std::nullopt;
}

ValueMap CorrelationMatrix::toMap() const
{
    ValueMap out;
    for (const auto &[name, row] : correlationMatrix) {
        ValueMap entries;
        for (const auto &[other, value] : row)
            entries.insert(other, value);
        out.insert(name, std::move(entries));
    }
    return out;
}

// Works in two passes, because the full x list must be known before any series can be aligned to
// it. With one metric at x 1 and 3 and another at 2 and 3, the list is 1, 2, 3 and the vectors are
// [a, NaN, b] and [NaN, c, d], which share one usable pair.
CorrelationInputData CorrelationCalculator::prepareDataForCorrelation(
    const SeriesByVariable &series)
{
    struct Keys
    {
        std::optional<QString> x;
        std::optional<QString> value;
    };
    std::vector<Keys> keys(series.size());
    std::vector<Value> xValues;
    QSet<QString> seenX;
    for (size_t i = 0; i < series.size(); ++i) {
        const auto &[variable, rows] = series[i];
        if (rows.empty())
            continue;
        // The first row alone decides the keys for the whole series.
        const ValueMap &first = rows.front();
        for (const QString &k : xKeys())
            if (first.contains(k)) {
                keys[i].x = k;
                break;
            }
        const QString valueKey
            = variable.metric + QLatin1Char('.') + enumName(variable.calculationType);
        if (first.contains(valueKey)) {
            keys[i].value = valueKey;
        } else {
            // Without the expected key, the first numeric entry that is not an x key serves as the
            // value.
            for (const auto &[k, v] : first)
                if (v.isNumber() && !xKeys().contains(k)) {
                    keys[i].value = k;
                    break;
                }
        }
        if (keys[i].x)
            for (const ValueMap &row : rows) {
                const Value &x = row.value(*keys[i].x);
                if (x.isNull())
                    continue;
                const QString id = xIdentity(x);
                if (!seenX.contains(id)) {
                    seenX.insert(id);
                    xValues.push_back(x);
                }
            }
    }
    // Sorted only now, after all series have added their x values; values that compare equal keep
    // the order in which they were found.
    std::stable_sort(xValues.begin(), xValues.end(), xLess);

    CorrelationInputData out;
    for (size_t i = 0; i < series.size(); ++i) {
        const auto &[variable, rows] = series[i];
        if (rows.empty() || !keys[i].value)
            continue;
        std::vector<double> values;
        // A series without an x key is taken by row position, so its length can differ from that
        // of the x list; the coefficient with a vector of another length is then NaN.
        if (!keys[i].x) {
            for (const ValueMap &row : rows) {
                const Value &v = row.value(*keys[i].value);
                values.push_back(v.isNumber() ? v.toDouble() : kNaN);
            }
        } else {
            QHash<QString, double> byX;
            for (const ValueMap &row : rows) {
                const Value &x = row.value(*keys[i].x);
                const Value &v = row.value(*keys[i].value);
                // When an x value repeats within a series, the last row with a number replaces the
                // earlier ones.
                if (!x.isNull() && v.isNumber())
                    byX.insert(xIdentity(x), v.toDouble());
            }
            values.reserve(xValues.size());
            for (const Value &x : xValues)
                values.push_back(byX.value(xIdentity(x), kNaN));
        }
        if (values.empty())
            continue;
        const QString name = getVariableDisplayName(variable);
        auto it = std::find_if(out.alignedValues.begin(), out.alignedValues.end(),
            [&](const auto &e) { return e.first == name; });
        // Two variables with the same display name share one entry: the later values win, at the
        // earlier position.
        if (it != out.alignedValues.end())
            it->second = std::move(values);
        else
            out.alignedValues.emplace_back(name, std::move(values));
    }
    return out;
}

CorrelationMatrix CorrelationCalculator::calculateCorrelationMatrix(
    const CorrelationInputData &data)
{
    CorrelationMatrix out;
    for (const auto &[a, xs] : data.alignedValues) {
        std::vector<std::pair<QString, double>> row;
        // The diagonal is 1.0 by name, without looking at the data, so even a constant metric has
        // 1.0 with itself.
        for (const auto &[b, ys] : data.alignedValues)
            row.emplace_back(b, a == b ? 1.0 : calculatePearsonCorrelation(xs, ys));
        out.correlationMatrix.emplace_back(a, std::move(row));
    }
    return out;
}

double CorrelationCalculator::calculatePearsonCorrelation(
    const std::vector<double> &x, const std::vector<double> &y)
{
    if (x.empty() || y.empty() || x.size() != y.size())
        return kNaN;
    std::vector<std::pair<double, double>> pairs;
    pairs.reserve(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i]))
            pairs.emplace_back(x[i], y[i]);
    // Two points always lie on a line and would give 1 or -1 whenever defined, so at least three
    // complete pairs are required.
    if (pairs.size() < 3)
        return kNaN;
    const double n = double(pairs.size());
    double sumX = 0, sumY = 0;
    for (const auto &[a, b] : pairs) {
        sumX += a;
        sumY += b;
    }
    const double meanX = sumX / n, meanY = sumY / n;
    double sxy = 0, sxx = 0, syy = 0;
    for (const auto &[a, b] : pairs) {
        // For x = 1, 2, 3 and y = 2, 4, 7 the sums are sxy = 5, sxx = 2 and syy = 12.67, so the
        // result is 5 / 5.03 = 0.99.
        sxy += (a - meanX) * (b - meanY);
        sxx += (a - meanX) * (a - meanX);
        syy += (b - meanY) * (b - meanY);
    }
    const double denominator = std::sqrt(sxx * syy);
    // A series without spread makes the denominator zero, and the coefficient is undefined.
    if (denominator == 0)
        return kNaN;
    // Rounding can push the quotient slightly past 1 or -1.
    return std::clamp(sxy / denominator, -1.0, 1.0);
}

} // namespace velmora
