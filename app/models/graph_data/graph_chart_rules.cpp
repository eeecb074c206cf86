/*
 * Computes the chart's labels, colours, names and shapes from plain arguments, without keeping
 * state between calls; only the texts also depend on the current interface language. Date labels
 * pass through coerceToDateTime, and an x that is no date falls back to the caller's text. The
 * series names built here are read back by metricForSeriesName to choose a value's format, so the
 * two must change together. The geometry functions take points in the order given and do not sort
 * them, so callers supply them by ascending x.
 */
#include "models/graph_data/graph_chart_rules.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/chart_texts.h"
#include "core/foundation/l10n/texts/comparison_texts.h"
#include "core/foundation/utils/enum_parsing.h"
#include "models/graph_data/graph_date_helpers.h"
#include "models/graph_data/series_data_processor.h"
#include "models/widget_models/query_row_helpers.h"
#include "models/widget_models/value_aggregation.h"
#include "models/widget_models/value_formatting.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace velmora {

std::optional<QString> getGraphAxisDateFormat(XAxisType type, const std::optional<QString> &user)
{
    switch (type) {
    case XAxisType::intraDay:
        return user ? *user : QStringLiteral("HH:mm:ss");
    case XAxisType::minute:
    case XAxisType::hour:
        return user ? *user : QStringLiteral("HH:mm");
    case XAxisType::date:
        // Only the day axis passes the user's pattern through getDateOnlyFormat; the finer axes
        // above use it as it stands.
        return user ? graph_dates::getDateOnlyFormat(*user) : QStringLiteral("MMM dd");
    default:
        return std::nullopt;
    }
}

std::optional<DateTime> coerceToDateTime(const Value &value)
{
    if (value.isDateTime())
        return value.toDateTime();
    if (value.isInt())
        return DateTime::fromMillisecondsSinceEpoch(value.toInt());
    // NaN and infinity are turned away before the cast, since converting them to an integer is
    // undefined. Fractions are dropped: 1500.9 becomes 1500 ms.
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return DateTime::fromMillisecondsSinceEpoch(int64_t(std::trunc(value.toDouble())));
    return std::nullopt;
}

QString formatWeekLabel(const DateTime &date)
{
    return tx(l10n::chartWeekLabel).arg(graph_dates::getIsoWeekAndYear(date));
}

QString formatMonthLabel(const DateTime &date)
{
    return tx(l10n::chartMonthLabel).arg(date.toLocal().month());
}

QString formatGraphXAxisValue(
    const Value &value, XAxisType type, const QString &fallback, const std::optional<QString> &user)
{
    const std::optional<DateTime> date = coerceToDateTime(value);
    if (!date)
        return fallback;
    const QDateTime local = date->toLocal().toQDateTime();
    // Month names in the interface's language; Finnish writes a date day first in digits.
    const bool fi = AppLocalizations::current().language() == AppLocalizations::Language::fi;
    static const QLocale finnish(QLocale::Finnish, QLocale::Finland);
    const QLocale locale = fi ? finnish : QLocale::c();
    auto format = [&](const QString &pattern) { return locale.toString(local, pattern); };
    switch (type) {
    case XAxisType::month:
        return formatMonthLabel(*date);
    case XAxisType::week:
        return formatWeekLabel(*date);
    case XAxisType::category:
        // A category that can be read as a date is formatted as one only when the user has set a
        // pattern; otherwise a numeric category would turn into a date.
        return user ? format(*user) : fallback;
    case XAxisType::date:
        return format(user ? graph_dates::getDateOnlyFormat(*user)
                : fi       ? QStringLiteral("d.M.yyyy")
                           : QStringLiteral("MMM dd, yyyy"));
    case XAxisType::intraDay:
        return format(user ? *user : QStringLiteral("HH:mm:ss"));
    case XAxisType::minute:
    case XAxisType::hour:
        return format(user ? *user : QStringLiteral("HH:mm"));
    }
    return fallback;
}

// Widens the range to whole months or weeks in local time. Each bound is set only when its input
// is present, and other axis types get neither.
std::pair<std::optional<DateTime>, std::optional<DateTime>> dateAxisRange(XAxisType type,
    const std::optional<DateTime> &start, const std::optional<DateTime> &end, bool overlay)
{
    if (overlay)
        return {};
    std::optional<DateTime> min, max;
    if (type == XAxisType::month) {
        if (start)
            min = start->toLocal().startOfMonth();
        // Goes to the first of the next month and back one day, which fits any month length: 15
        // February 2023 gives 1 March, then 28 February.
        if (end)
            max = end->toLocal().startOfMonth().addMonths(1).addDays(-1);
    } else if (type == XAxisType::week) {
        // With weekdays numbered 1 to 7, a start on day 3 moves back 2 days to day 1, and an end
        // on day 3 moves forward 4 days to day 7.
        if (start)
            min = start->toLocal().addDays(1 - start->toLocal().weekday());
        if (end)
            max = end->toLocal().addDays(7 - end->toLocal().weekday());
    }
    return {min, max};
}

std::optional<double> seriesYValue(const ValueMap &row, const QString &valueKey)
{
    const Value &v = row.value(valueKey);
    if (!isFiniteNumber(v))
        return std::nullopt;
    return v.toDouble();
}

// The variable's own colour is also the fallback when there is no theme lookup or the theme has no
// colour for the metric.
uint32_t resolvedSeriesColor(const VelmoraVariable &variable,
    const std::function<std::optional<uint32_t>(const QString &)> &themeColor)
{
    if (variable.overrideThemeColor || !themeColor)
        return variable.colorArgb;
    return themeColor(variable.metric).value_or(variable.colorArgb);
}

uint32_t getPointColor(
    const VelmoraVariable &variable, std::optional<double> value, uint32_t fallback)
{
    if (variable.limits.empty() || !value)
        return fallback;
    // Sorts a copy, as the variable is const. The sort is stable, so of two matching limits with
    // the same value the one configured later wins.
    std::vector<GraphLimit> limits = variable.limits;
    std::stable_sort(limits.begin(), limits.end(),
        [](const GraphLimit &a, const GraphLimit &b) { return a.value() < b.value(); });
    uint32_t color = fallback;
    // Runs through all the limits without stopping, so the highest matching one decides. A value
    // of 160 over limits of 100 and 150 takes the colour of 150; a value of 40 under limits of 50
    // and 80 takes that of 80.
    for (const GraphLimit &limit : limits) {
        const bool matches
            = limit.type() == LimitType::lessThan ? *value < limit.value() : *value > limit.value();
        if (matches)
            color = limit.colorArgb();
    }
    return color;
}

QString seriesName(const VelmoraVariable &v)
{
    // An unnamed variable is known by its value key, which metricForSeriesName also recognises.
    return v.name.isEmpty() ? velmoraVariableSeriesValueKey(v, false) : v.name;
}

QString averageSeriesName(const VelmoraVariable &v)
{
    return seriesName(v) + QStringLiteral(".average");
}

std::vector<VelmoraVariable> childrenByPosition(const VelmoraVariable &v)
{
    std::vector<VelmoraVariable> children = v.children;
    std::stable_sort(children.begin(), children.end(),
        [](const VelmoraVariable &a, const VelmoraVariable &b) { return a.position < b.position; });
    return children;
}

QString rangeSeriesName(const VelmoraVariable &v)
{
    // Any other number of children yields a name that states the problem, so the code below can
    // index both children.
    if (v.children.size() != 2)
        return (v.name.isEmpty() ? v.metric : v.name)
            + QStringLiteral(" (invalid: needs 2 range vars)");
    const std::vector<VelmoraVariable> sorted = childrenByPosition(v);
    auto label = [](const VelmoraVariable &c) {
        return (c.name.isEmpty() ? c.metric : c.name) + QLatin1Char('.')
            + enumName(c.calculationType);
    };
    // The second child in position order comes first in the text, because the lowest position
    // holds the high value.
    return label(sorted[1]) + QStringLiteral(" <-> ") + label(sorted[0]);
}

namespace {

// Strips the "0x" prefix before the hex digits are parsed. The removal is case-sensitive, so an
// upper-case "0X" goes only when bothCases is set. Values that are not text give none, and callers
// then use the default colour.
std::optional<uint32_t> tagColor(const Value &text, bool bothCases)
{
    if (!text.isString())
        return std::nullopt;
    QString digits = text.toString();
    digits.remove(QStringLiteral("0x"));
    if (bothCases)
        digits.remove(QStringLiteral("0X"));
    return parseHexArgb(digits);
}

// The linear search keeps the tags in the order they were first met, as well as their first
// colour.
void addTag(std::vector<std::pair<QString, uint32_t>> &tags, const QString &name, uint32_t argb)
{
    for (const auto &t : tags)
        if (t.first == name)
            return;
    tags.emplace_back(name, argb);
}

QString rowXKey(const GraphConfiguration &c)
{
    switch (c.xAxisType) {
    case XAxisType::intraDay:
        return QStringLiteral("time");
    case XAxisType::minute:
        return QStringLiteral("minute");
    case XAxisType::hour:
        return QStringLiteral("hour");
    case XAxisType::category:
        return c.xAxis.value_or(QString());
    default:
        return seriesBucketKey(c.xAxisType);
    }
}

} // namespace

std::vector<std::pair<QString, uint32_t>> tagsForXValue(
    const std::vector<ValueMap> &rows, const GraphConfiguration &c, const Value &x)
{
    std::vector<std::pair<QString, uint32_t>> tags;
    const QString key = rowXKey(c);
    const std::optional<DateTime> xDate = coerceToDateTime(x);
    for (const ValueMap &row : rows) {
        const Value &own = row.value(key);
        bool matches = false;
        // On a date axis two times on the same local day match, so a row at 20:00 belongs to an x
        // at midnight. Elsewhere the row's value must equal x itself.
        if (c.xAxisType == XAxisType::date && own.isDateTime() && xDate)
            matches = own.toDateTime().toLocal().date() == xDate->toLocal().date();
        else
            matches = own == x;
        if (!matches)
            continue;
        for (const Value &entry : row.value(u"_tagObjects").toList()) {
            if (!entry.isMap())
                continue;
            const ValueMap &m = entry.toMap();
            QString name;
            // The first non-empty text in this order names the tag; an entry with none of the
            // three is skipped.
            for (const char *field : {"customName", "abstractTagId", "tagTypeCode"})
                if (m.value(QString::fromLatin1(field)).isString()
                    && !m.value(QString::fromLatin1(field)).toString().isEmpty()) {
                    name = m.value(QString::fromLatin1(field)).toString();
                    break;
                }
            if (name.isEmpty())
                continue;
            addTag(tags, name, tagColor(m.value(u"color"), true).value_or(kDefaultTagColorArgb));
        }
        // The flat fields are read after the tag objects, so when both name the same tag the
        // object's colour stays.
        QString name;
        for (const char *field : {"tag.tag", "tag.abstractTagId", "tag.abstract_tag_id"})
            if (!row.value(QString::fromLatin1(field)).isNull()) {
                name = row.value(QString::fromLatin1(field)).toDisplayString();
                break;
            }
        if (name.isEmpty())
            continue;
        uint32_t color = kDefaultTagColorArgb;
        // The first colour field that is not null is final: if it cannot be parsed, the default is
        // used and the remaining fields are not tried.
        for (const char *field : {"tag.color", "tag.tagColor", "tag.tag_color"})
            if (!row.value(QString::fromLatin1(field)).isNull()) {
                color = tagColor(row.value(QString::fromLatin1(field)), false)
                            .value_or(kDefaultTagColorArgb);
                break;
            }
        addTag(tags, name, color);
    }
    return tags;
}

double tagMarkerY(double lowestValue, int n)
{
    // The base is never above 0. A lowest value of 20 puts the first two markers at 1 and 1.5, and
    // a lowest value of -4 puts them at -3 and -2.5.
    return std::min(lowestValue, 0.0) + 1.0 + 0.5 * double(n - 1);
}

std::vector<std::vector<QPointF>> splitAtGaps(const std::vector<std::optional<QPointF>> &points)
{
    std::vector<std::vector<QPointF>> segments;
    std::vector<QPointF> run;
    for (const auto &p : points) {
        if (p) {
            // Consecutive gaps produce no empty segments: a, b, gap, gap, c gives {a, b} and {c}.
            run.push_back(*p);
        } else if (!run.empty()) {
            segments.push_back(std::move(run));
            // A moved-from vector is only guaranteed to be in some valid state, so it is emptied
            // explicitly before the next run.
            run.clear();
        }
    }
    // The last run has no gap after it to close it.
    if (!run.empty())
        segments.push_back(std::move(run));
    return segments;
}

// Fits the line around the mean point. For (0,1), (2,3), (4,8) the mean is (2,4), the sums are 8
// and 14 and the slope is 1.75, so the line runs from (0,0.5) to (4,7.5).
std::optional<std::pair<QPointF, QPointF>> linearTrend(const std::vector<QPointF> &points)
{
    if (points.size() < 2)
        return std::nullopt;
    double sx = 0, sy = 0;
    for (const QPointF &p : points) {
        sx += p.x();
        sy += p.y();
    }
    const double n = double(points.size());
    // Working with distances from the mean keeps the squares small; squared epoch milliseconds
    // would exceed the digits a double can hold exactly.
    const double mx = sx / n, my = sy / n;
    double sxx = 0, sxy = 0;
    for (const QPointF &p : points) {
        sxx += (p.x() - mx) * (p.x() - mx);
        sxy += (p.x() - mx) * (p.y() - my);
    }
    // All points share one x, so the slope would divide by zero.
    if (sxx == 0)
        return std::nullopt;
    const double slope = sxy / sxx;
    // The line ends at the x of the first and last points, so it spans the data only when they are
    // in x order.
    const double x0 = points.front().x(), x1 = points.back().x();
    return std::pair {QPointF(x0, my + slope * (x0 - mx)), QPointF(x1, my + slope * (x1 - mx))};
}

std::vector<QPointF> movingAverage(const std::vector<QPointF> &points, int period)
{
    std::vector<QPointF> out;
    // Starts at the first point that has a full window, so the result is period - 1 points
    // shorter: y values 2, 4, 9 with a period of 2 give 3 and 6.5, at the second and third x. With
    // fewer points than the period the result is empty.
    for (size_t i = size_t(period - 1); i < points.size(); ++i) {
        double sum = 0;
        for (int k = 0; k < period; ++k)
            sum += points[i - size_t(k)].y();
        out.emplace_back(points[i].x(), sum / period);
    }
    return out;
}

// Works in three passes: the slope of each segment, a tangent at each point limited by the slopes
// beside it, then samples of the cubic between neighbouring points. Fewer than three points come
// back unchanged, as there is nothing to smooth.
std::vector<QPointF> monotoneSpline(const std::vector<QPointF> &p, int steps)
{
    const size_t n = p.size();
    if (n < 3)
        return p;
    // Fritsch-Carlson tangents keep each segment within its two data values.
    std::vector<double> d(n - 1), m(n);
    for (size_t i = 0; i + 1 < n; ++i) {
        const double h = p[i + 1].x() - p[i].x();
        // Two points with the same x count as flat, which avoids a division by zero.
        d[i] = h == 0 ? 0 : (p[i + 1].y() - p[i].y()) / h;
    }
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    // Where the slope changes sign or is flat the tangent is 0, so a peak in the data stays the
    // peak of the curve. Slopes of 2 and 4 give 3; slopes of 2 and -1 give 0.
    for (size_t i = 1; i + 1 < n; ++i)
        m[i] = (d[i - 1] * d[i] <= 0) ? 0 : (d[i - 1] + d[i]) / 2;
    for (size_t i = 0; i + 1 < n; ++i) {
        // Equal neighbours need level tangents at both ends, or the curve would bulge between
        // them. This also keeps the divisions by the slope below from dividing by zero.
        if (d[i] == 0) {
            m[i] = m[i + 1] = 0;
            continue;
        }
        const double a = m[i] / d[i], b = m[i + 1] / d[i];
        const double s = a * a + b * b;
        // Scales both tangents back onto a circle of radius 3, measured in units of the segment's
        // slope. Segment slopes of 7, 1 and 5 give the middle one tangents of 4 and 3; s is 25 and
        // t is 0.6, so they become 2.4 and 1.8.
        if (s > 9) {
            const double t = 3 / std::sqrt(s);
            m[i] = t * a * d[i];
            m[i + 1] = t * b * d[i];
        }
    }
    std::vector<QPointF> out;
    // Each segment adds its samples and the last point is added once: 4 points at 8 steps make 25.
    out.reserve((n - 1) * size_t(steps) + 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const double h = p[i + 1].x() - p[i].x();
        // Stops short of t = 1, because that point is the next segment's t = 0 and would appear
        // twice.
        for (int s = 0; s < steps; ++s) {
            const double t = double(s) / steps;
            const double t2 = t * t, t3 = t2 * t;
            // The cubic Hermite form: the end values and tangents are blended by weights in t. The
            // factor h converts the tangents from slope per x to slope per t.
            const double y = (2 * t3 - 3 * t2 + 1) * p[i].y() + (t3 - 2 * t2 + t) * h * m[i]
                + (-2 * t3 + 3 * t2) * p[i + 1].y() + (t3 - t2) * h * m[i + 1];
            out.emplace_back(p[i].x() + t * h, y);
        }
    }
    out.push_back(p.back());
    return out;
}

// The input is indexed by child, then bucket, and so is the result. A missing value adds nothing
// to the stack: a bucket of 20, 30 and none gives tops of 20, 50 and 50, or 40, 100 and 100 as
// percentages.
std::vector<std::vector<double>> stackedTops(
    const std::vector<std::vector<std::optional<double>>> &values, bool percent)
{
    std::vector<std::vector<double>> tops(values.size());
    if (values.empty())
        return tops;
    // The first child sets the number of buckets, and the others are indexed without a check, so
    // each must have at least as many.
    const size_t buckets = values.front().size();
    for (size_t b = 0; b < buckets; ++b) {
        double total = 0;
        for (const auto &child : values)
            total += child[b].value_or(0);
        double running = 0;
        for (size_t c = 0; c < values.size(); ++c) {
            double v = values[c][b].value_or(0);
            // A bucket that sums to 0 has no shares to divide, so its tops stay at 0.
            if (percent)
                v = total == 0 ? 0 : v / total * 100.0;
            running += v;
            tops[c].push_back(running);
        }
    }
    return tops;
}

QString trackballHeader(
    const Value &x, const GraphConfiguration &c, const std::optional<QString> &userFormat)
{
    if (c.xAxisType == XAxisType::category)
        return x.isNull() ? QString() : x.toDisplayString();
    // An x that cannot be read as a date shows its own display text, and a null one shows nothing.
    return formatGraphXAxisValue(
        x, c.xAxisType, x.isNull() ? QString() : x.toDisplayString(), userFormat);
}

QString metricForSeriesName(const QString &name, const std::vector<VelmoraVariable> &variables)
{
    // The variables are tried before any suffix is cut, because a variable's own name may end in
    // ".sum" or the like. The first match wins.
    for (const VelmoraVariable &v : variables) {
        if (!v.name.isEmpty() && name == v.name)
            return v.metric;
        if (name == velmoraVariableSeriesValueKey(v, false))
            return v.metric;
        if (!v.name.isEmpty() && name == v.name + QStringLiteral(".average"))
            return v.metric;
    }
    // At most one suffix is removed: "steps.sum" gives "steps", and a name without a known suffix
    // is returned whole.
    for (const char *suffix : {".average", ".sum", ".max", ".min", ".cumulative"}) {
        const QString s = QString::fromLatin1(suffix);
        if (name.endsWith(s))
            return name.chopped(s.size());
    }
    return name;
}

QString trackballValueText(
    const QString &name, std::optional<double> value, const std::vector<VelmoraVariable> &variables)
{
    if (!value)
        return tx(l10n::cmpValueNotAvailable);
    const QString metric = metricForSeriesName(name, variables);
    // Without a metric there is no formatter to choose, so the value is shown with two decimals.
    if (metric.isEmpty())
        return decimalText(*value, 2);
    return attemptToFormatVariableData(metric, Value(*value));
}

// Asks the formatter itself instead of keeping a list of metrics: 3661 seconds is one hour, one
// minute and one second, so a clock format must give 01:01:01.
bool formatsAsDuration(const QString &metric)
{
    return !metric.isEmpty()
        && attemptToFormatVariableData(metric, Value(3661.0)) == QLatin1String("01:01:01");
}

// Picks the smallest step that covers the range in the wanted number of intervals, then widens
// both ends to multiples of it. For 0 to 20000 with 5 ticks the wanted step is 5000, so 7200 is
// chosen and the axis runs from 0 to 21600 with 4 ticks.
DurationAxis durationAxis(double lo, double hi, int ticks)
{
    static constexpr double kSteps[] = {1, 5, 10, 15, 30, 60, 300, 600, 900, 1800, 3600, 7200,
        10800, 21600, 43200, 86400, 172800, 432000, 864000};
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return {};
    // An empty or reversed range becomes one second long, so the axis always has a length.
    if (hi <= lo)
        hi = lo + 1;
    // Ticks enclose one interval fewer than their number; the lower limit of 1 prevents a division
    // by zero for a single tick.
    const double wanted = (hi - lo) / double(std::max(1, ticks - 1));
    // The largest step is preset for ranges that no step covers; the tick count then rises above
    // the number asked for.
    double step = kSteps[std::size(kSteps) - 1];
    for (double s : kSteps)
        if (s >= wanted) {
            step = s;
            break;
        }
    DurationAxis axis;
    axis.min = std::floor(lo / step) * step;
    axis.max = std::ceil(hi / step) * step;
    // Rounds instead of truncating, so a quotient just below a whole number does not lose a tick.
    axis.tickCount = int(std::lround((axis.max - axis.min) / step)) + 1;
    return axis;
}

QString formatYAxisLabel(double value, const std::optional<QString> &metric,
    const QString &chartText, std::optional<double> axisScale)
{
    if (!metric || metric->isEmpty() || !std::isfinite(value))
        return chartText;
    const QString field = formatterFieldName(*metric);
    // The unit follows the axis, not the single label: on an axis reaching 5000, a value of 500
    // reads as 0.5 km and not in a smaller unit.
    if ((field == QLatin1String("distance") || field == QLatin1String("total_distance"))
        && axisScale && std::isfinite(*axisScale) && std::abs(*axisScale) >= 1000)
        return decimalText(toFixed(value / 1000, 1)) + QStringLiteral(" km");
    const QString formatted = attemptToFormatVariableData(*metric, Value(value));
    // A metric without a format of its own keeps the chart's digits.
    if (formatted == decimalText(value, 2))
        return chartText;
    return formatted;
}

} // namespace velmora
