/*
 * Builds the SQL fragments and lookups that let matched tags widen a search. Typed patterns first
 * select tags; TagRanges turns those not bound to a session into merged time and day intervals;
 * the last two functions then use the intervals to collect session ids and row keys. Rows are
 * tested against the intervals in C++, and a failed select is handed straight back to the caller.
 */
#include "features/search/data/search/search_statements.h"

#include "features/tag_store/data/tag_entity.h"
#include "features/tag_store/data/tag_rows_sql.h"
#include "stores/database/database_executor.h"
#include "stores/database/sql_value.h"

#include <QSet>

namespace velmora::search_sql {

// Its placeholder comes first in the statement, so the patterns must be the first parameter, ahead
// of those of the WHERE clause.
const QString kWithPatterns
    = QStringLiteral("WITH pat(value) AS MATERIALIZED (SELECT value FROM json_each(?)) ");

TagRanges TagRanges::of(const std::vector<TagMatch> &tags)
{
    TagRanges ranges;
    for (const TagMatch &t : tags) {
        // A session's tag is that session's: it does not spread to what else shares its hours.
        if (t.sessionId)
            continue;
        ranges.times.add(storedSeconds(t.startTime), storedSeconds(t.endTime));
        ranges.days.add(t.startDay.toJulianDay(), t.endDay.toJulianDay());
    }
    // contains() and isEmpty() see only built intervals; without these calls both sets would look
    // empty.
    ranges.times.build();
    ranges.days.build();
    return ranges;
}

ValueMap tagRowMap(const TypedTag &typed)
{
    const Tag &t = typed.tag;
    const AbstractTag &a = typed.abstractTag;
    return ValueMap {{"type", Value("tag")}, {"id", Value(t.id)},
        {"tagTypeCode", Value(a.tagTypeCode)}, {"customName", Value(a.customName)},
        {"color", Value(a.color)}, {"startTime", Value(t.startTime)}, {"endTime", Value(t.endTime)},
        {"startDay", Value(t.startDay)}, {"endDay", Value(t.endDay)},
        {"integration", Value(t.integration)}};
}

// The map keeps the stored day values, while the hit's own days are converted to local calendar
// dates.
TagHit tagHit(const TypedTag &typed)
{
    return TagHit {tagRowMap(typed), typed.tag.sessionId, typed.tag.startTime, typed.tag.endTime,
        typed.tag.startDay.toLocal().date(), typed.tag.endDay.toLocal().date()};
}

// The text is joined as WITH, SELECT, WHERE, so params must list the values of `with` before those
// of `where`.
Result<std::vector<TagHit>> selectTagHits(
    DatabaseExecutor &db, const QString &where, const ValueList &params, const QString &with)
{
    auto rows = db.select(with + typedTagSelectSql() + where, params);
    if (!rows)
        return rows.error();
    std::vector<TagHit> out;
    out.reserve(size_t(rows.value().size()));
    for (const ValueMap &row : rows.value())
        out.push_back(tagHit(typedTagFromRow(row)));
    return out;
}

Result<std::vector<TagMatch>> selectTagsMatching(DatabaseExecutor &db, const Value &patterns)
{
    auto rows = db.select(kWithPatterns
            + QStringLiteral("SELECT t.id AS id, t.session_id AS s, t.start_time AS st, "
                             "t.end_time AS et, t.start_day AS sd, t.end_day AS ed FROM tags t "
                             "INNER JOIN abstract_tags a ON a.id = t.abstract_tag_id WHERE ")
            + anyPatternMatches({QStringLiteral("t.id"), QStringLiteral("a.tag_type_code"),
                QStringLiteral("a.custom_name")}),
        {patterns});
    if (!rows)
        return rows.error();
    std::vector<TagMatch> out;
    out.reserve(size_t(rows.value().size()));
    for (const ValueMap &row : rows.value()) {
        // A null session_id becomes nullopt, which is what TagRanges::of takes as the mark of a
        // tag that may widen by time and day.
        const Value &session = row[QStringLiteral("s")];
        out.push_back(TagMatch {row[QStringLiteral("id")].toString(),
            session.isNull() ? std::nullopt : std::optional<QString>(session.toString()),
            storedDateTime(row[QStringLiteral("st")]), storedDateTime(row[QStringLiteral("et")]),
            storedDateTime(row[QStringLiteral("sd")]).toLocal().date(),
            storedDateTime(row[QStringLiteral("ed")]).toLocal().date()});
    }
    return out;
}

// For t.id and a.custom_name this gives EXISTS (SELECT 1 FROM pat p WHERE t.id LIKE p.value OR
// a.custom_name LIKE p.value). At least one column is needed, else the WHERE has no condition.
QString anyPatternMatches(const QStringList &columns)
{
    QStringList terms;
    for (const QString &c : columns)
        terms << c + QStringLiteral(" LIKE p.value");
    return QStringLiteral("EXISTS (SELECT 1 FROM pat p WHERE %1)")
        .arg(terms.join(QStringLiteral(" OR ")));
}

QString inList(const QString &column)
{
    return column + QStringLiteral(" IN (SELECT value FROM json_each(?))");
}

Result<QDate> dayOfText(const Value &v, const char *table)
{
    const QString text = v.toString();
    // The first ten characters decide when they form a date: "2024-05-01T23:30:00Z" gives
    // 2024-05-01 as written, with no shift to local time. Only other texts go through the
    // date-time parser and the local conversion.
    QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    if (!day.isValid())
        if (const auto t = DateTime::tryParse(text))
            day = t->toLocal().date();
    if (!day.isValid())
        return Failure(
            QStringLiteral("A %1 row has an unreadable date: %2").arg(QLatin1String(table), text),
            FailureKind::unreadable);
    return day;
}

Result<QStringList> sessionIdsOfTags(
    DatabaseExecutor &db, const std::vector<TagMatch> &tags, const IntervalSet<int64_t> &tagTimes)
{
    QStringList tagIds;
    for (const TagMatch &t : tags)
        tagIds << t.id;
    auto linked = getTrainingSessionIdsByTags(db, tagIds);
    if (!linked)
        return linked.error();
    // A set, because a session can be linked to several tags and also start inside a tag's time;
    // the returned ids are therefore unique but in no fixed order.
    QSet<QString> ids;
    for (const auto &[tag, sessions] : linked.value())
        for (const QString &s : sessions)
            ids.insert(s);
    // Without tag times no session could be added, so the read of all start times is skipped.
    if (!tagTimes.isEmpty()) {
        auto starts = db.select(QStringLiteral(
            "SELECT id, start_time FROM training_sessions WHERE start_time IS NOT NULL"));
        if (!starts)
            return starts.error();
        // Both ends count: a tag time from 100 to 200 takes sessions starting at 100 and at 200,
        // but not at 201.
        for (const ValueMap &row : starts.value())
            if (tagTimes.contains(row["start_time"].toInt()))
                ids.insert(row["id"].toString());
    }
    return QStringList(ids.begin(), ids.end());
}

// Table and column names are placed in the statement as text, since SQL parameters can stand only
// for values. `dayIsText` must fit the column: it chooses between parsing a date text and
// converting a stored time to its local day.
Result<QStringList> keysOnTaggedDays(DatabaseExecutor &db, const IntervalSet<int64_t> &tagDays,
    const QString &table, const QString &keyColumn, const QString &dayColumn, bool dayIsText)
{
    QStringList keys;
    if (tagDays.isEmpty())
        return keys;
    auto rows = db.select(
        QStringLiteral("SELECT %1 AS k, %2 AS d FROM %3").arg(keyColumn, dayColumn, table));
    if (!rows)
        return rows.error();
    for (const ValueMap &row : rows.value()) {
        QDate day;
        if (dayIsText) {
            auto parsed = dayOfText(row["d"], qPrintable(table));
            // One unreadable date fails the whole lookup, and the keys found so far are dropped.
            if (!parsed)
                return parsed.error();
            day = parsed.value();
        } else {
            day = storedDateTime(row["d"]).toLocal().date();
        }
        // Days are compared as Julian day numbers: a tag from 2024-05-01 to 2024-05-03 covers
        // 2460432 to 2460434, both included. Keys that are not texts are turned into text, so the
        // list can hold numeric keys too.
        if (tagDays.contains(day.toJulianDay()))
            keys << (row["k"].isString() ? row["k"].toString() : row["k"].toDisplayString());
    }
    return keys;
}

} // namespace velmora::search_sql
