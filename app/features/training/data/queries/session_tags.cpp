/*
 * Reads the tags of many sessions, with the fields of their tag type joined in, and groups them by
 * session id. The ids are made unique, split into chunks and queried one chunk at a time. An error
 * in one chunk discards what was gathered so far, so the caller gets the whole answer or a
 * failure. A session without tags has no entry in the map.
 */
#include "features/training/data/queries/session_tags.h"

#include "data/database/database_executor.h"
#include "data/database/sql_value.h"

#include <QSet>

namespace velmora {

namespace {

// Keeps each statement well below SQLite's limit on bound values.
constexpr qsizetype kIdsPerStatement = 500;

// Null or any other non-text value becomes an absent field, not an empty string.
std::optional<QString> optionalText(const Value &v)
{
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

DateTime storedTime(const Value &v) { return fromStoredValue(v, ColumnKind::DateTime).toDateTime(); }

} // namespace

Result<std::map<QString, std::vector<TagModel>>> readTagsForSessions(
    DatabaseExecutor &database, const QStringList &sessionIds)
{
    std::map<QString, std::vector<TagModel>> grouped;
    QStringList ids;
    QSet<QString> seen;
    // An id repeated in two chunks would have its tags read and added twice. First occurrences
    // keep their order.
    for (const QString &id : sessionIds)
        if (!seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    // 1200 ids run as 500, 500 and 200, since mid shortens the last chunk; an empty list runs no
    // statement.
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement) {
        const QStringList chunk = ids.mid(from, kIdsPerStatement);
        ValueList params;
        QStringList marks;
        for (const QString &id : chunk) {
            params.emplace_back(id);
            // One mark per bound id: only the marks enter the statement text.
            marks << QStringLiteral("?");
        }
        // The inner join leaves out tags whose type row is missing. Each id is in one chunk only,
        // so the rowid order holds within each session.
        auto rows = database.select(
            QStringLiteral("SELECT t.id, t.abstract_tag_id, t.start_time, t.end_time, t.start_day, "
                           "t.end_day, t.session_id, t.comment, t.integration, a.tag_type_code, "
                           "a.custom_name, a.color FROM tags t "
                           "INNER JOIN abstract_tags a ON a.id = t.abstract_tag_id "
                           "WHERE t.session_id IN (%1) ORDER BY t.rowid")
                .arg(marks.join(QStringLiteral(", "))),
            params);
        if (rows.isFailure())
            return rows.error();
        for (const ValueMap &row : rows.value()) {
            const std::optional<QString> sessionId = optionalText(row["session_id"]);
            // The id is the grouping key, and the dereference below relies on it being present.
            if (!sessionId)
                continue;
            TagModel tag;
            tag.integration = row["integration"].toString();
            tag.id = row["id"].toString();
            tag.tagTypeCode = row["tag_type_code"].toString();
            tag.startTime = storedTime(row["start_time"]);
            tag.endTime = storedTime(row["end_time"]);
            tag.startDay = storedTime(row["start_day"]);
            tag.endDay = storedTime(row["end_day"]);
            tag.comment = optionalText(row["comment"]);
            tag.customName = optionalText(row["custom_name"]);
            tag.sessionId = sessionId;
            tag.color = row["color"].toString();
            tag.abstractTagId = row["abstract_tag_id"].toString();
            grouped[*sessionId].push_back(std::move(tag));
        }
    }
    return grouped;
}

} // namespace velmora
