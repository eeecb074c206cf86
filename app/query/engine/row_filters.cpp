/*
 * Filters query rows, derives read hints from the filters, and attaches tags to rows.
 * applyFiltersToMaps narrows the rows one filter at a time: integration filters look at the keys
 * of a row, the others go through rowPasses, which finds the value with locateValue and tests it
 * with valuePasses. enrichWithTags uses extractSessionId and extractRowDay twice, first to learn
 * what to read and then to match the tags to rows. It writes the "tags" and "_tagObjects" keys
 * that tag filters look up, so rows need enriching before a filter on those tags can match.
 */
#include "query/engine/row_filters.h"

#include "core/foundation/logger.h"
#include "core/foundation/training_load/load_sport.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace velmora {

namespace {

const QString kIntegration = QStringLiteral("integration");

bool isIntegrationFilter(const VelmoraFilter &f)
{
    return f.metric() == kIntegration || f.metric().endsWith(QLatin1String(".integration"));
}

QString textOf(const Value &v)
{
    return v.isString() ? v.toString() : v.toDisplayString();
}

// A row belongs to an integration when its "integration" value is that integration or it holds
// keys prefixed "<integration>."; a substring anywhere in a key does not count.
bool rowIsFromIntegration(const ValueMap &row, const QString &integration)
{
    // A value under "integration" settles the question alone; the key prefixes are consulted only
    // when it is null.
    const Value &own = row[kIntegration];
    if (!own.isNull())
        return textOf(own).compare(integration, Qt::CaseInsensitive) == 0;
    // The dot belongs to the prefix, so integration "abc" does not claim a key such as
    // "abcd.sleep.score".
    const QString prefix = integration + QLatin1Char('.');
    for (const auto &[key, value] : row)
        if (key.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    return false;
}

// Finds the value a metric name refers to, by the number of dots in it. Two or more dots mean an
// exact key, one dot means "domain.field" under whichever integration, and no dot means a bare
// field name. Null means the row has no such value.
Value locateValue(const ValueMap &row, const QString &metric)
{
    const qsizetype dots = metric.count(QLatin1Char('.'));
    Value found;
    if (dots >= 2) {
        found = row[metric];
    } else if (dots == 1) {
        const qsizetype dot = metric.indexOf(QLatin1Char('.'));
        const QStringView domain = QStringView(metric).left(dot);
        const QStringView field = QStringView(metric).mid(dot + 1);
        // Kept apart from `found` because a matching key may hold null; such a match still rules
        // out the exact lookup below.
        bool hit = false;
        for (const auto &[key, value] : row) {
            const qsizetype first = key.indexOf(QLatin1Char('.'));
            if (first < 0)
                continue;
            const qsizetype second = key.indexOf(QLatin1Char('.'), first + 1);
            if (second < 0)
                continue;
            // The field is everything after the second dot: "sleep.score" matches
            // "abc.sleep.score" but not "abc.sleep.score.avg".
            if (QStringView(key).mid(first + 1, second - first - 1) == domain
                && QStringView(key).mid(second + 1) == field) {
                found = value;
                hit = true;
                break;
            }
        }
        if (!hit)
            found = row[metric];
    } else {
        // The leading dot keeps a match to whole segments: "date" finds "abc.training.date" but
        // not "abc.training.update". The first hit in the row's key order wins.
        const QString suffix = QLatin1Char('.') + metric;
        for (const auto &[key, value] : row)
            if (key == metric || key.endsWith(suffix)) {
                found = value;
                break;
            }
    }
    // enrichWithTags stores tags under the plain key "tags", so a metric such as "sleep.tags" has
    // to fall back to it.
    if (found.isNull() && metric.endsWith(QLatin1String(".tags")))
        found = row["tags"];
    return found;
}

template<typename T> bool compareBy(QuerableItemFilterComparison c, const T &a, const T &b)
{
    switch (c) {
    case QuerableItemFilterComparison::lessThan:
        return a < b;
    case QuerableItemFilterComparison::moreThan:
        return a > b;
    case QuerableItemFilterComparison::equal:
        return a == b;
    case QuerableItemFilterComparison::notEqual:
        return a != b;
    case QuerableItemFilterComparison::lessThanOrEqual:
        return a <= b;
    case QuerableItemFilterComparison::moreThanOrEqual:
        return a >= b;
    }
    return false;
}

// Accepts day, month and four-digit year with dots or hyphens, as in "5.3.2024". An ISO text such
// as "2024-03-05" does not match and is compared as text instead.
const QRegularExpression &dateRegex()
{
    static const QRegularExpression re(QStringLiteral("^\\d{1,2}[\\.-]\\d{1,2}[\\.-]\\d{4}$"));
    return re;
}

bool isTypeFilter(const VelmoraFilter &f)
{
    return f.metric() == QLatin1String("training.type") || f.metric() == QLatin1String("type");
}

// "cycling" on the type keeps every ride the training load counts as cycling, so a FIT ride
// typed "road" or "gravel" by its bike profile is one wherever rides are filtered.
std::optional<LoadSport> sportNamedBy(const QString &filterText)
{
    if (filterText.trimmed().compare(QLatin1String("cycling"), Qt::CaseInsensitive) == 0)
        return LoadSport::cycling;
    return std::nullopt;
}

// Tests one filter value against the row's value. The branches run from the most specific to plain
// text and each one returns, so their order decides which reading of the value applies.
bool valuePasses(
    const ValueMap &row, const VelmoraFilter &f, const Value &rowValue, const Value &filterValue)
{
    const QString filterText = textOf(filterValue);
    // Only equal and notEqual treat a sport name as a group of types; with an order comparison the
    // type goes on to the text comparison.
    if (isTypeFilter(f) && rowValue.isString()
        && (f.comparison() == QuerableItemFilterComparison::equal
            || f.comparison() == QuerableItemFilterComparison::notEqual))
        if (const auto sport = sportNamedBy(filterText)) {
            const bool counts = loadSportOf(rowValue.toString()) == *sport;
            return f.comparison() == QuerableItemFilterComparison::equal ? counts : !counts;
        }
    // A tag can be named by its text in the list or by either id in its tag object, in each case
    // without regard to case.
    if (f.metric().endsWith(QLatin1String("tags")) && rowValue.isList()) {
        const QString wanted = filterText.toLower();
        for (const Value &tag : rowValue.toList())
            if (textOf(tag).toLower() == wanted)
                return true;
        for (const Value &obj : row["_tagObjects"].toList()) {
            if (textOf(obj["abstractTagId"]).toLower() == wanted
                || textOf(obj["id"]).toLower() == wanted)
                return true;
        }
        return false;
    }
    if (rowValue.isDateTime() && dateRegex().match(filterText.trimmed()).hasMatch()) {
        // The parts are day, month, year. "31.02.2024" starts at 1 January 2024, moves one month
        // to 1 February, then 30 days to 2 March.
        const QStringList parts
            = filterText.trimmed().split(QRegularExpression(QStringLiteral("[\\.-]")));
        // Out-of-range parts roll over as calendar arithmetic does.
        const QDate filterDay = QDate(parts[2].toInt(), 1, 1)
                                    .addMonths(parts[1].toInt() - 1)
                                    .addDays(parts[0].toInt() - 1);
        // Both sides are whole days, so an equal filter matches a row at whatever local time of
        // that day.
        const QDate rowDay = rowValue.toDateTime().toLocal().date();
        return compareBy(f.comparison(), rowDay, filterDay);
    }
    if (rowValue.isNumber()) {
        bool ok = false;
        const double x
            = filterValue.isNumber() ? filterValue.toDouble() : filterText.trimmed().toDouble(&ok);
        // Text that is no number fails under each comparison, notEqual included. `ok` is set only
        // by the text conversion, so it must not be tested for a numeric filter value.
        if (!filterValue.isNumber() && !ok)
            return false;
        return compareBy(f.comparison(), rowValue.toDouble(), x);
    }
    const QString rowText
        = rowValue.isDateTime() ? rowValue.toDateTime().toIso8601String() : textOf(rowValue);
    // Order comparisons are alphabetical here, so a row holding the text "10" counts as less than
    // "9".
    return compareBy(f.comparison(), rowText.toLower(), filterText.toLower());
}

bool rowPasses(const ValueMap &row, const VelmoraFilter &f)
{
    const Value rowValue = locateValue(row, f.metric());
    // A row without the value fails whatever the comparison, so notEqual does not keep rows that
    // lack the metric.
    if (rowValue.isNull())
        return false;
    return std::any_of(f.values().begin(), f.values().end(),
        [&](const Value &v) { return valuePasses(row, f, rowValue, v); });
}

std::optional<QDate> dayOf(const Value &v)
{
    if (v.isDateTime())
        return v.toDateTime().toLocal().date();
    if (v.isString()) {
        // Full date-times are tried first so that their instant is turned into a local day; the
        // plain ISO date is the second attempt.
        if (const auto dt = DateTime::tryParse(v.toString()))
            return dt->toLocal().date();
        const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
        if (d.isValid())
            return d;
        return std::nullopt;
    }
    // Integers are read as milliseconds: 1700000000, a count of seconds, would land in January
    // 1970.
    if (v.isInt())
        return DateTime::fromMillisecondsSinceEpoch(v.toInt()).date();
    return std::nullopt;
}

} // namespace

QueryRows applyFiltersToMaps(const QueryRows &rows, const std::vector<VelmoraFilter> &filters)
{
    if (filters.empty())
        return rows;
    QueryRows kept = rows;
    std::vector<VelmoraFilter> others;
    for (const VelmoraFilter &f : filters) {
        // The other filters wait until the integration filters are done. As filters combine with
        // AND, this changes the work per filter and not the result.
        if (!isIntegrationFilter(f)) {
            others.push_back(f);
            continue;
        }
        // A filter without values restricts nothing, rather than dropping all rows.
        if (f.values().empty())
            continue;
        // An integration filter honours its comparison: equal keeps rows of one of the
        // integrations, notEqual drops them; order comparisons make no sense and keep nothing.
        QueryRows next;
        for (const ValueMap &row : kept) {
            bool fromAny = false;
            for (const Value &v : f.values())
                fromAny = fromAny || rowIsFromIntegration(row, textOf(v));
            if (f.comparison() == QuerableItemFilterComparison::equal && fromAny)
                next.push_back(row);
            else if (f.comparison() == QuerableItemFilterComparison::notEqual && !fromAny)
                next.push_back(row);
        }
        kept = std::move(next);
    }
    for (const VelmoraFilter &f : others) {
        if (f.metric().isEmpty() || f.values().empty())
            continue;
        QueryRows next;
        for (const ValueMap &row : kept)
            if (rowPasses(row, f))
                next.push_back(row);
        kept = std::move(next);
    }
    return kept;
}

QStringList extractIntegrationsFromFilters(const std::vector<VelmoraFilter> &filters)
{
    QStringList out;
    for (const VelmoraFilter &f : filters) {
        // Only the bare metric counts: a filter on "training.integration" still narrows rows in
        // applyFiltersToMaps but adds no name here.
        if (f.metric() != kIntegration || f.comparison() != QuerableItemFilterComparison::equal)
            continue;
        for (const Value &v : f.values())
            if (v.isString() && !out.contains(v.toString()))
                out << v.toString();
    }
    return out;
}

// The result may only narrow a read when it covers each row the filter would keep, so one value
// that cannot be expressed as a plain type gives up the whole list.
QStringList extractTrainingTypesFromFilters(const std::vector<VelmoraFilter> &filters)
{
    for (const VelmoraFilter &f : filters) {
        if (f.metric() != QLatin1String("training.type")
            || f.comparison() != QuerableItemFilterComparison::equal || f.values().empty())
            continue;
        QStringList out;
        for (const Value &v : f.values()) {
            if (!v.isString())
                return {};
            const QString text = v.toString();
            for (const QChar c : text)
                if (c.unicode() > 127)
                    return {};
            // "cycling" keeps every type that counts as a ride: all are read.
            if (sportNamedBy(text))
                return {};
            // Duplicates are checked after folding: "Run" and "run" give one entry.
            if (!out.contains(text.toLower()))
                out << text.toLower();
        }
        // The first usable filter is enough, because further filters combine with AND and can only
        // remove rows from what it allows.
        return out;
    }
    return {};
}

std::optional<QString> extractSportTypeFromFilters(const std::vector<VelmoraFilter> &filters)
{
    for (const VelmoraFilter &f : filters) {
        if ((f.metric() != QLatin1String("type") && f.metric() != QLatin1String("training.type"))
            || f.comparison() != QuerableItemFilterComparison::equal)
            continue;
        // A filter without a text value does not end the search; the next matching filter is
        // tried.
        for (const Value &v : f.values())
            if (v.isString())
                return v.toString();
    }
    return std::nullopt;
}

// The plain "id" wins over a prefixed key, and a numeric id becomes text so that it can be
// compared with the session ids of tags.
std::optional<QString> extractSessionId(const ValueMap &row)
{
    if (!row["id"].isNull())
        return textOf(row["id"]);
    for (const auto &[key, value] : row)
        if (key.endsWith(QLatin1String(".training.id")) && !value.isNull())
            return textOf(value);
    return std::nullopt;
}

// Looks in two passes, so the day recorded for a sleep or activity beats a general date such as
// "start_time", wherever the keys stand in the row.
std::optional<QDate> extractRowDay(const ValueMap &row)
{
    for (const auto &[key, value] : row) {
        if (value.isNull()
            || !(key.endsWith(QLatin1String(".sleep.day"))
                || key.endsWith(QLatin1String(".activity.day"))))
            continue;
        if (const auto d = dayOf(value))
            return d;
        getLogger("query").debug(QStringLiteral("Failed to parse date from key %1").arg(key));
    }
    // Only keys that name a date: a field such as "sleep.weekday" or "day_summary" is no date.
    static const QStringList dateKeys {QStringLiteral("date"), QStringLiteral("day"),
        QStringLiteral("calendar_date"), QStringLiteral("start_time")};
    for (const auto &[key, value] : row) {
        if (value.isNull())
            continue;
        // Takes the last segment: "abc.training.start_time" gives "start_time". Without a dot
        // lastIndexOf is -1, and adding 1 keeps the whole key.
        const QString last = key.mid(key.lastIndexOf(QLatin1Char('.')) + 1);
        if (!dateKeys.contains(last))
            continue;
        if (const auto d = dayOf(value))
            return d;
    }
    return std::nullopt;
}

// Makes at most one read per tag source for all rows together. A failed read fails the whole call
// instead of returning rows with some tags absent.
Result<QueryRows> enrichWithTags(QueryRows rows, const MetricQueryReaders &readers)
{
    if (rows.empty())
        return rows;
    QStringList sessionIds;
    std::vector<QDate> days;
    for (const ValueMap &row : rows) {
        if (const auto id = extractSessionId(row); id && !sessionIds.contains(*id))
            sessionIds << *id;
        if (const auto d = extractRowDay(row))
            days.push_back(*d);
    }
    QHash<QString, QueryRows> bySession;
    // Either reader may be unset; its tags are then left out without an error.
    if (!sessionIds.isEmpty() && readers.sessionTags) {
        auto tags = readers.sessionTags(sessionIds);
        if (!tags)
            return tags.error();
        for (const ValueMap &t : tags.value())
            if (!t["sessionId"].isNull())
                bySession[textOf(t["sessionId"])].push_back(t);
    }
    QueryRows rangeTags;
    if (!days.empty() && readers.dateRangeTags) {
        std::sort(days.begin(), days.end());
        // Reads one span from the earliest to the latest day: rows on 3 and 20 March also fetch
        // tags for the days between, which the check per row sorts out.
        auto tags = readers.dateRangeTags(days.front(), days.back());
        if (!tags)
            return tags.error();
        rangeTags = std::move(tags.value());
    }
    for (ValueMap &row : rows) {
        QueryRows mine;
        // Keeps a tag from being listed twice on one row; the first copy stays, and session tags
        // are added before day tags.
        QSet<QString> seen;
        auto add = [&](const ValueMap &t) {
            const QString id = textOf(t["id"]);
            if (seen.contains(id))
                return;
            seen.insert(id);
            mine.push_back(t);
        };
        if (const auto id = extractSessionId(row))
            for (const ValueMap &t : bySession.value(*id))
                add(t);
        if (const auto day = extractRowDay(row)) {
            for (const ValueMap &t : rangeTags) {
                // A session's tag is that session's, not the day's (a night over its hours).
                if (!t["sessionId"].isNull())
                    continue;
                const auto start = dayOf(t["startDay"]);
                const auto end = dayOf(t["endDay"]);
                // Both ends are inclusive: a tag from 3 to 5 March applies to rows of the 3rd, 4th
                // and 5th. A tag lacking a readable start or end is passed over.
                if (start && end && *start <= *day && *end >= *day)
                    add(t);
            }
        }
        // Leaves the row as it came, including a "tags" value it may already hold.
        if (mine.empty())
            continue;
        ValueList names;
        ValueList objects;
        for (const ValueMap &t : mine) {
            const Value &custom = t["customName"];
            const Value name
                = custom.isString() && !custom.toString().isEmpty() ? custom : t["tagTypeCode"];
            // A tag without a text name still enters `objects`, where a filter can find it by id.
            // The two lists can therefore differ in length and must not be paired by position.
            if (name.isString())
                names.push_back(name);
            objects.push_back(Value(t));
        }
        row.insert(QStringLiteral("tags"), Value(names));
        row.insert(QStringLiteral("_tagObjects"), Value(objects));
    }
    return rows;
}

} // namespace velmora
