/*
 * Turns raw values and query rows into the labelled, coloured points of a simple graph.
 * simpleGraphDataFromRows filters and sorts rows into a shared point list; buildSimpleGraphSeries
 * turns such a list into one series, with simpleGraphXLabel making the labels and
 * simpleGraphNumber reading the values. A value that cannot be read as a number drops its row in
 * the first step, but stays as a gap in the second.
 */
#include "kit/graph_views/simple/simple_graph_data.h"

#include "core/foundation/utils/date_utils.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "models/widget_models/query_row_helpers.h"
#include "models/widget_models/value_formatting.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace velmora {

namespace {

constexpr int64_t kEpochMillisecondsAbove = 1000000000000;

std::optional<DateTime> epochMilliseconds(const Value &v)
{
    // Only integers qualify, so a double of the same size stays a plain number, and so does an
    // integer of exactly 1000000000000 or less.
    if (v.isInt() && v.toInt() > kEpochMillisecondsAbove)
        return DateTime::fromMillisecondsSinceEpoch(v.toInt());
    return std::nullopt;
}

std::optional<double> parsedNumber(const QString &text)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

} // namespace

QString simpleGraphFieldTitle(const QString &field)
{
    // The pattern is anchored, so only the leading prefix goes: "a.b.c" keeps "b.c". Empty parts
    // are skipped below, so "avg__HR" becomes "Avg Hr".
    static const QRegularExpression prefix(QStringLiteral("^\\w+\\."));
    QString name = field;
    name.remove(prefix);
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    QStringList words;
    for (const QString &w : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words << w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

std::optional<double> simpleGraphNumber(const Value &y)
{
    if (y.isInt() || y.isDouble())
        return y.toDouble();
    if (y.isString()) {
        const QString t = y.toString();
        if (t.isEmpty() || t == u"-")
            return std::nullopt;
        return parsedNumber(t.trimmed());
    }
    return std::nullopt;
}

QString simpleGraphXLabel(const Value &x, const SimpleGraphXLabelFormatter &formatter)
{
    // Null is settled before the formatter, which is therefore not handed one from here.
    if (x.isNull())
        return {};
    if (formatter)
        return formatter(x);
    if (auto t = epochMilliseconds(x))
        return dateOnly(*t).toString();
    if (x.isDateTime())
        return dateOnly(x.toDateTime()).toString();
    return x.toDisplayString();
}

SimpleGraphXLabelFormatter simpleGraphDateOnlyFormatter(const QString &dateTimePattern)
{
    static const QRegularExpression time(QStringLiteral("\\s*HH:mm.*$"));
    QString pattern = dateTimePattern.isEmpty() ? QStringLiteral("yyyy-MM-dd") : dateTimePattern;
    // "dd.MM.yyyy HH:mm:ss" is cut to "dd.MM.yyyy". The lambda holds its own copy of the result,
    // since it outlives this call.
    pattern.remove(time);
    return [pattern](const Value &x) -> QString {
        if (x.isNull())
            return {};
        std::optional<DateTime> t;
        if (x.isDateTime())
            t = x.toDateTime();
        else if (auto ms = epochMilliseconds(x))
            t = ms;
        else if (x.isString()) {
            // A text that does not parse as a date is returned unchanged, so named categories keep
            // their names.
            t = DateTime::tryParse(x.toString());
            if (!t)
                return x.toString();
        }
        return t ? formatDate(*t, pattern) : x.toDisplayString();
    };
}

std::vector<SimpleGraphSeries> buildSimpleGraphSeries(
    const SimpleGraphData &data, const SimpleGraphXLabelFormatter &formatter)
{
    if (data.yField.isEmpty())
        return {};
    SimpleGraphSeries series {
        simpleGraphFieldTitle(data.yField), generateSeededColor(data.yField), {}};
    if (data.points) {
        series.points.reserve(data.points->size());
        for (const SimpleGraphDataPoint &p : *data.points) {
            QColor color = series.color;
            if (data.pointColors) {
                // The key is the raw x text, not the label, which the formatter may have changed.
                // Without an entry the point keeps the series colour.
                if (auto it = data.pointColors->find(p.x.toDisplayString());
                    it != data.pointColors->end())
                    color = it->second;
            }
            // A point without a number is still added, so its category keeps its place on the
            // axis.
            series.points.push_back(
                {simpleGraphXLabel(p.x, formatter), simpleGraphNumber(p.y), color});
        }
    }
    return {std::move(series)};
}

SimpleGraphData simpleGraphDataFromRows(const std::vector<ValueMap> &rows, const QString &metric)
{
    std::vector<std::pair<DateTime, double>> kept;
    for (const ValueMap &row : rows) {
        auto date = getSuitableDateTimeFromDataPoint(row);
        if (date.isFailure() || !date.value())
            continue;
        const Value &v = row.value(metric);
        std::optional<double> y;
        if (v.isInt() || v.isDouble())
            y = v.toDouble();
        else if (v.isString())
            y = parsedNumber(v.toString().trimmed());
        if (y)
            kept.emplace_back(*date.value(), *y);
    }
    // Stable, so rows of the same instant keep their query order; they are not merged.
    std::stable_sort(
        kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    auto points = std::make_shared<std::vector<SimpleGraphDataPoint>>();
    points->reserve(kept.size());
    for (const auto &[t, y] : kept)
        points->push_back({Value(t), Value(y)});
    return SimpleGraphData {std::move(points), QStringLiteral("date"), metric, nullptr};
}

} // namespace velmora
