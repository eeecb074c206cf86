/*
 * Translates the relational store's text ids into the integer ids that key the sample tables,
 * creating an id when a record has none. The single forms look up first and insert on a miss, or
 * insert first when the caller expects a new session. The batch forms do the same with multi-row
 * statements and gather the rows in a BatchIds, which puts each id back at its place in the
 * caller's list. Look-up and insert are separate statements, so both belong in the writer's
 * transaction.
 */
#include "stores/samples/duckdb/mapping/sample_mapping.h"

#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/sample_codes.h"

#include <QHash>

namespace velmora {
namespace {

// Both statements of a pair bind the same key values in the same order, so one list serves the
// look-up and the insert. Each returns the store id as its only column.
struct MappingTable
{
    const char *select;
    const char *insert;
};

// Table, column and sequence names are constants; the ids are always bound.
const MappingTable kSessions
    = {"SELECT duckdb_session_id FROM session_mapping WHERE sqlite_session_id = ?",
        "INSERT INTO session_mapping (duckdb_session_id, sqlite_session_id) "
        "VALUES (nextval('session_id_seq'), ?) RETURNING duckdb_session_id"};
// Nights are keyed by source and id together, so the key list must carry the source code first.
const MappingTable kSleeps
    = {"SELECT duckdb_sleep_id FROM sleep_mapping WHERE source = ? AND sqlite_sleep_id = ?",
        "INSERT INTO sleep_mapping (duckdb_sleep_id, source, sqlite_sleep_id) "
        "VALUES (nextval('sleep_id_seq'), ?, ?) RETURNING duckdb_sleep_id"};
const MappingTable kActivities = {
    "SELECT duckdb_activity_id FROM activity_mapping WHERE source = ? AND sqlite_activity_id = ?",
    "INSERT INTO activity_mapping (duckdb_activity_id, source, sqlite_activity_id) "
    "VALUES (nextval('activity_id_seq'), ?, ?) RETURNING duckdb_activity_id"};

// A new session's id in one statement; no row when the session has one already.
const char kCreateSessionId[]
    = "INSERT INTO session_mapping (duckdb_session_id, sqlite_session_id) "
      "VALUES (nextval('session_id_seq'), ?) ON CONFLICT (sqlite_session_id) DO NOTHING "
      "RETURNING duckdb_session_id";

// Looks up first and draws from the sequence only on a miss, so repeated calls for a stored record
// use up no ids.
Result<int64_t> getOrCreate(DuckDBConnection &connection, const MappingTable &table,
    const ValueList &key, bool *created = nullptr)
{
    // Cleared before the first statement, so the flag is defined on the failure paths too.
    if (created)
        *created = false;
    // Every save asks for its id: the statements stay prepared on the connection.
    auto found = connection.queryPrepared(QString::fromLatin1(table.select), key);
    if (found.isFailure())
        return found.error();
    if (!found.value().rows.empty())
        return found.value().rows.front().front().toInt();
    auto inserted = connection.queryPrepared(QString::fromLatin1(table.insert), key);
    if (inserted.isFailure())
        return inserted.error();
    // RETURNING yields the inserted row, so an empty result means there is no id to hand out and
    // is reported instead of read.
    if (inserted.value().rows.empty())
        return Failure(QStringLiteral("Mapping row missing after insert"), FailureKind::duckdb);
    if (created)
        *created = true;
    return inserted.value().rows.front().front().toInt();
}

/// `n` copies of `one`, comma-separated: the placeholders of a multi-row statement.
QString placeholders(qsizetype n, const QString &one)
{
    // Three copies of "?" give "?,?,?". Zero copies give an empty string, which fits neither
    // VALUES nor IN (), so callers return or skip the statement first when they have no ids.
    QStringList parts;
    for (qsizetype i = 0; i < n; ++i)
        parts << one;
    return parts.join(QLatin1Char(','));
}

/// The ids of several records being looked up and made, by their place in the caller's list:
/// rows of (record id, store id) from a look-up or an insert fill them in.
class BatchIds
{
public:
    // -1 marks a place not filled yet; real ids cannot collide with it because the sequences start
    // at 1. The flags are sized here, so the caller's vector matches the list even when it is
    // empty.
    BatchIds(const QStringList &keys, std::vector<bool> *created)
        : m_ids(size_t(keys.size()), -1), m_created(created)
    {
        if (m_created)
            m_created->assign(size_t(keys.size()), false);
        // A repeated key would overwrite its earlier position, leaving that place at -1 and making
        // result() fail, which is why the ids must differ.
        for (qsizetype i = 0; i < keys.size(); ++i)
            m_position.insert(keys[i], i);
    }
    // A row for an id not asked for (never expected: each id is bound to a row of its own)
    // fails the whole statement's result, so no session is stored under a mangled id.
    void take(const DuckDBRows &rows, bool made)
    {
        // Rows are matched by record id, so the order in which the database returns them does not
        // matter. Column 0 must be the record id and column 1 the store id, unlike the single
        // statements, which return the store id alone.
        for (const ValueList &row : rows.rows) {
            const auto at = m_position.constFind(row.at(0).toString());
            if (at == m_position.constEnd()) {
                m_foreign = true;
                continue;
            }
            m_ids[size_t(*at)] = row.at(1).toInt();
            if (m_created)
                (*m_created)[size_t(*at)] = made;
        }
    }
    bool has(qsizetype i) const { return m_ids[size_t(i)] >= 0; }
    // Moves the ids out, so call it once, after the last take(). A place still unfilled fails the
    // whole batch rather than passing -1 on as an id.
    Result<std::vector<int64_t>> result()
    {
        if (m_foreign)
            return Failure(QStringLiteral("The sample store returned a mapping row for an id "
                                          "that was not given"),
                FailureKind::duckdb);
        for (int64_t id : m_ids)
            if (id < 0)
                return Failure(
                    QStringLiteral("Mapping row missing after insert"), FailureKind::duckdb);
        return std::move(m_ids);
    }

private:
    std::vector<int64_t> m_ids;
    // Belongs to the caller and may be null; it must outlive this object.
    std::vector<bool> *m_created;
    QHash<QString, qsizetype> m_position;
    bool m_foreign = false;
};

} // namespace

Result<int64_t> getOrCreateDuckDbSessionId(DuckDBConnection &connection, const QString &sessionId,
    bool *created, ExpectedSessionId expected)
{
    if (expected == ExpectedSessionId::new_) {
        // A session that is stored after all is no error here: the conflict clause yields no row,
        // and control falls through to the look-up.
        auto inserted
            = connection.queryPrepared(QString::fromLatin1(kCreateSessionId), {Value(sessionId)});
        if (inserted.isFailure())
            return inserted.error();
        if (!inserted.value().rows.empty()) {
            if (created)
                *created = true;
            return inserted.value().rows.front().front().toInt();
        }
    }
    // After a conflict above, the look-up finds the stored id and sets `created` to false.
    return getOrCreate(connection, kSessions, {Value(sessionId)}, created);
}

Result<std::vector<int64_t>> getOrCreateDuckDbSessionIds(DuckDBConnection &connection,
    const QStringList &sessionIds, const std::vector<ExpectedSessionId> &expected,
    std::vector<bool> *created)
{
    BatchIds ids(sessionIds, created);
    if (sessionIds.isEmpty())
        return ids.result();
    // Checked before any access, since `expected` is indexed by positions in `sessionIds`.
    if (expected.size() != size_t(sessionIds.size()))
        return Failure(QStringLiteral("One expectation per session id"), FailureKind::state);
    // One id (a single save): the single form's statements stay prepared on the connection,
    // where the batch form is planned afresh for its number of ids.
    if (sessionIds.size() == 1) {
        // A local flag is needed because the caller's is a vector of bools, which has no plain
        // bool to point at.
        bool made = false;
        auto one
            = getOrCreateDuckDbSessionId(connection, sessionIds.front(), &made, expected.front());
        if (one.isFailure())
            return one.error();
        if (created)
            *created = {made};
        return std::vector<int64_t> {one.value()};
    }
    // Each statement plans and runs a join and an aggregate however few its rows, so a batch
    // of sessions costs one of each instead of one per session.
    const auto insert = [&](const ValueList &keys, bool unlessStored) -> VoidResult {
        if (keys.empty())
            return {};
        auto inserted = connection.query(
            QStringLiteral("INSERT INTO session_mapping (duckdb_session_id, sqlite_session_id) "
                           "VALUES %1 %2RETURNING sqlite_session_id, duckdb_session_id")
                .arg(placeholders(
                         qsizetype(keys.size()), QStringLiteral("(nextval('session_id_seq'), ?)")),
                    unlessStored ? QStringLiteral("ON CONFLICT (sqlite_session_id) DO NOTHING ")
                                 : QString()),
            keys);
        if (inserted.isFailure())
            return inserted.error();
        ids.take(inserted.value(), true);
        return {};
    };
    // Keeps the caller's order and binds one value per kept id, so the size of the list is also
    // the number of placeholders.
    const auto keysWhere = [&](auto &&keep) {
        ValueList keys;
        for (qsizetype i = 0; i < sessionIds.size(); ++i)
            if (keep(i))
                keys.push_back(Value(sessionIds[i]));
        return keys;
    };
    const ValueList fresh
        = keysWhere([&](qsizetype i) { return expected[size_t(i)] == ExpectedSessionId::new_; });
    // Takes A expected new, B expected stored and C expected new but already there: this insert
    // returns A, the look-up below asks for B and C, and if B is absent the last insert creates
    // it.
    if (VoidResult r = insert(fresh, true); r.isFailure())
        return r.error();
    // Reads the current state of `ids` at each call, so the same test gives a shorter list once
    // the look-up's rows are taken.
    const auto unknown = [&](qsizetype i) { return !ids.has(i); };
    if (const ValueList rest = keysWhere(unknown); !rest.empty()) {
        auto found = connection.query(
            QStringLiteral("SELECT sqlite_session_id, duckdb_session_id FROM session_mapping "
                           "WHERE sqlite_session_id IN (%1)")
                .arg(placeholders(qsizetype(rest.size()), QStringLiteral("?"))),
            rest);
        if (found.isFailure())
            return found.error();
        ids.take(found.value(), false);
        // No conflict clause is needed, as these ids were just found absent. An empty list returns
        // without running a statement.
        if (VoidResult r = insert(keysWhere(unknown), false); r.isFailure())
            return r.error();
    }
    return ids.result();
}

Result<int64_t> getOrCreateDuckDbSleepId(
    DuckDBConnection &connection, const QString &sourceKey, const QString &sleepId, bool *created)
{
    return getOrCreate(
        connection, kSleeps, {Value(sourceToInt(sourceKey)), Value(sleepId)}, created);
}

Result<std::vector<int64_t>> getOrCreateDuckDbSleepIds(DuckDBConnection &connection,
    const QString &sourceKey, const QStringList &sleepIds, std::vector<bool> *created)
{
    BatchIds ids(sleepIds, created);
    if (sleepIds.isEmpty())
        return ids.result();
    const Value source(sourceToInt(sourceKey));
    // The source comes first because the WHERE clause binds it before the IN list.
    ValueList params {source};
    for (const QString &id : sleepIds)
        params.push_back(Value(id));
    auto found = connection.query(
        QStringLiteral("SELECT sqlite_sleep_id, duckdb_sleep_id FROM sleep_mapping "
                       "WHERE source = ? AND sqlite_sleep_id IN (%1)")
            .arg(placeholders(sleepIds.size(), QStringLiteral("?"))),
        params);
    if (found.isFailure())
        return found.error();
    ids.take(found.value(), false);
    // Holds two values per absent night, source then id, so four values make two rows; hence the
    // halving when the placeholders are built.
    ValueList missing;
    for (qsizetype i = 0; i < sleepIds.size(); ++i)
        if (!ids.has(i)) {
            missing.push_back(source);
            missing.push_back(Value(sleepIds[i]));
        }
    // With every night known there is nothing to insert, and an empty VALUES list would not parse.
    if (missing.empty())
        return ids.result();
    auto inserted = connection.query(
        QStringLiteral("INSERT INTO sleep_mapping (duckdb_sleep_id, source, sqlite_sleep_id) "
                       "VALUES %1 RETURNING sqlite_sleep_id, duckdb_sleep_id")
            .arg(placeholders(
                qsizetype(missing.size() / 2), QStringLiteral("(nextval('sleep_id_seq'), ?, ?)"))),
        missing);
    if (inserted.isFailure())
        return inserted.error();
    ids.take(inserted.value(), true);
    return ids.result();
}

// Days of activity follow the same path as single nights, with their own table and sequence.
Result<int64_t> getOrCreateDuckDbActivityId(DuckDBConnection &connection, const QString &sourceKey,
    const QString &activityId, bool *created)
{
    return getOrCreate(
        connection, kActivities, {Value(sourceToInt(sourceKey)), Value(activityId)}, created);
}

} // namespace velmora
