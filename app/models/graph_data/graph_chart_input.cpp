/*
 * Turns fetched variables into what the chart draws: processed rows, an x for each row, category
 * texts and tag markers. Raw rows go through SeriesDataProcessor first, and the x values are taken
 * from its output, not from the raw rows. Tag markers come last because they read the processed
 * variables, including the lowest value of the first one. The result's lists run parallel by
 * variable index.
 */
#include "models/graph_data/graph_chart_input.h"

#include "models/graph_data/graph_chart_rules.h"
#include "models/graph_data/series_data_processor.h"
#include "models/widget_models/query_row_helpers.h"

#include <algorithm>
#include <map>

namespace velmora {

namespace {

// Takes the first source that applies. A category axis tries the configured column, then
// "category", then the row's index; having the key is enough, whatever its value. Other axes try
// the bucket key as a date-time, then as date text, then fall back to the clock.
Value rowXValue(const ValueMap &row, int index, const GraphConfiguration &c, const Clock &clock)
{
    if (c.xAxisType == XAxisType::category) {
        if (c.xAxis && row.contains(*c.xAxis))
            return row.value(*c.xAxis);
        if (row.contains(u"category"))
            return row.value(u"category");
        return Value(index);
    }
    const Value &v = row.value(seriesBucketKey(c.xAxisType));
    if (v.isDateTime())
        return Value(v.toDateTime().millisecondsSinceEpoch());
    if (v.isString())
        if (auto parsed = DateTime::tryParse(v.toString()))
            return Value(parsed->millisecondsSinceEpoch());
    return Value(clock.now().millisecondsSinceEpoch());
}

// The rows of all the variables are pooled, so a date tagged in the rows of two variables gets a
// marker for each.
std::vector<GraphTagMarkers> tagMarkers(
    const GraphConfiguration &c, const std::vector<VelmoraVariableWithData> &prepared)
{
    std::vector<GraphTagMarkers> out;
    std::vector<ValueMap> rows;
    for (const VelmoraVariableWithData &v : prepared)
        rows.insert(rows.end(), v.data.begin(), v.data.end());
    if (rows.empty())
        return out;
    const Result<std::vector<std::pair<QString, uint32_t>>> tags = getUniqueTags(rows);
    if (tags.isFailure())
        return out;
    double lowest = 0;
    if (!prepared.empty()) {
        const QString key = velmoraVariableSeriesValueKey(prepared.front().variable, false);
        // Lets the first value replace the initial 0: a series of 5 and 3 gives 3, where a plain
        // minimum would give 0.
        bool any = false;
        for (const ValueMap &r : prepared.front().seriesData)
            if (auto y = seriesYValue(r, key)) {
                lowest = any ? std::min(lowest, *y) : *y;
                any = true;
            }
    }
    // Declared outside the tag loop so that the count carries on from one tag to the next: a row
    // with two tags gets n of 1 and then 2, which keeps the second marker above the first.
    std::map<int64_t, int> perDate;
    for (const auto &[name, colour] : tags.value()) {
        GraphTagMarkers s;
        s.name = QStringLiteral("Tag: ") + name;
        s.colorArgb = colour;
        for (const ValueMap &row : rows) {
            bool carries = false;
            for (const Value &e : row.value(u"_tagObjects").toList()) {
                const Value &n = e.toMap().value(u"customName").isNull()
                    ? e.toMap().value(u"tagTypeCode")
                    : e.toMap().value(u"customName");
                carries = carries || n == Value(name);
            }
            for (const Value &t : row.value(u"tags").toList())
                carries = carries || t == Value(name);
            for (const char *field : {"tag.tag", "tag.abstractTagId", "tag.abstract_tag_id"})
                if (!row.value(QString::fromLatin1(field)).isNull()) {
                    carries = carries
                        || row.value(QString::fromLatin1(field)).toDisplayString() == name;
                    // The first field that is not null decides, even when its text is another
                    // tag's name.
                    break;
                }
            if (!carries)
                continue;
            Result<std::optional<DateTime>> date = getSuitableDateTimeFromDataPoint(row);
            if (date.isFailure() || !date.value())
                continue;
            const DateTime d = date.value()->toLocal();
            DateTime bucket = DateTime::fromLocalDate(d.date());
            // Steps back to the day numbered 1: from weekday 3 the shift is 1 - 3, two days
            // earlier.
            if (c.xAxisType == XAxisType::week)
                bucket = bucket.addDays(1 - d.weekday());
            else if (c.xAxisType == XAxisType::month)
                bucket = bucket.startOfMonth();
            const int n = ++perDate[d.microsecondsSinceEpoch()];
            s.xs.push_back(double(bucket.millisecondsSinceEpoch()));
            s.ys.push_back(tagMarkerY(lowest, n));
        }
        if (!s.xs.empty())
            out.push_back(std::move(s));
    }
    return out;
}

} // namespace

std::pair<double, QString> graphRowX(
    const ValueMap &row, int index, const GraphConfiguration &c, const Clock &clock)
{
    const Value x = rowXValue(row, index, c, clock);
    if (c.xAxisType != XAxisType::category)
        return {x.toDouble(), QString()};
    // A category of 7 is placed at x 7, while a text category in the third row is placed at its
    // index, 2. The text is returned in both cases.
    return {x.isNumber() ? x.toDouble() : double(index), x.toDisplayString()};
}

GraphChartInput buildGraphChartInput(const GraphConfiguration &c,
    const std::vector<VelmoraVariableWithData> &variables, const Clock &clock)
{
    GraphChartInput out;
    out.configuration = c;
    for (const VelmoraVariableWithData &v : variables) {
        // A variable without rows is still added, with its definition and statistics, so that its
        // index stays the same in every list.
        if (v.data.empty()) {
            VelmoraVariableWithData empty;
            empty.variable = v.variable;
            empty.statistics = v.statistics;
            out.variables.push_back(std::move(empty));
        } else {
            out.variables.push_back(SeriesDataProcessor::processVariableData(
                {}, c.showMissingPoints, c, v.data, v.variable, clock));
        }
        const SeriesRows &rows = out.variables.back().seriesData;
        std::vector<double> xs;
        std::vector<QString> categories;
        for (size_t i = 0; i < rows.size(); ++i) {
            auto [x, category] = graphRowX(rows[i], int(i), c, clock);
            xs.push_back(x);
            if (c.xAxisType == XAxisType::category)
                categories.push_back(std::move(category));
        }
        // Both lists grow once per variable, even when empty, because readers pair them with the
        // variables by index. On date-time axes the category list is an empty one.
        out.xs.push_back(std::move(xs));
        out.categories.push_back(std::move(categories));
    }
    if (c.showTags
        && (c.xAxisType == XAxisType::date || c.xAxisType == XAxisType::week
            || c.xAxisType == XAxisType::month))
        out.tags = tagMarkers(c, out.variables);
    return out;
}

} // namespace velmora
