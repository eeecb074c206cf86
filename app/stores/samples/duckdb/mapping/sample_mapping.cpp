#include "stores/samples/duckdb/mapping/sample_mapping.h"

#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/sample_codes.h"

#include <QHash>

namespace velmora {
namespace {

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

Result<int64_t> getOrCreate(DuckDBConnection &connection, const MappingTable &table,
    const ValueList &key, bool *created = nullptr)
{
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
    if (inserted.value().rows.empty())
        return Failure(QStringLiteral("Mapping row missing after insert"), FailureKind::duckdb);
    if (created)
        *created = true;
    return inserted.value().rows.front().front().toInt();
}

} // namespace

Result<int64_t> getOrCreateDuckDbSessionId(DuckDBConnection &connection, const QString &sessionId,
    bool *created, ExpectedSessionId expected)
{
    if (expected == ExpectedSessionId::new_) {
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
    return getOrCreate(connection, kSessions, {Value(sessionId)}, created);
}

Result<std::vector<int64_t>> getOrCreateDuckDbSessionIds(DuckDBConnection &connection,
    const QStringList &sessionIds, const std::vector<ExpectedSessionId> &expected,
    std::vector<bool> *created)
{
    std::vector<int64_t> ids(size_t(sessionIds.size()), -1);
    if (created)
        created->assign(size_t(sessionIds.size()), false);
    if (sessionIds.isEmpty())
        return ids;
    if (expected.size() != size_t(sessionIds.size()))
        return Failure(QStringLiteral("One expectation per session id"), FailureKind::state);
    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < sessionIds.size(); ++i)
        position.insert(sessionIds[i], i);
    const auto take = [&](const DuckDBRows &rows, bool made) {
        for (const ValueList &row : rows.rows) {
            const auto at = position.constFind(row.at(0).toString());
            if (at == position.constEnd())
                continue;
            ids[size_t(*at)] = row.at(1).toInt();
            if (created)
                (*created)[size_t(*at)] = made;
        }
    };
    // Each statement plans and runs a join and an aggregate however few its rows, so a batch
    // of sessions costs one of each instead of one per session.
    const auto insert = [&](const ValueList &keys, bool unlessStored) -> VoidResult {
        if (keys.empty())
            return {};
        QStringList values;
        for (size_t i = 0; i < keys.size(); ++i)
            values << QStringLiteral("(nextval('session_id_seq'), ?)");
        auto inserted = connection.query(
            QStringLiteral("INSERT INTO session_mapping (duckdb_session_id, sqlite_session_id) "
                           "VALUES %1 %2RETURNING sqlite_session_id, duckdb_session_id")
                .arg(values.join(QLatin1Char(',')),
                    unlessStored ? QStringLiteral("ON CONFLICT (sqlite_session_id) DO NOTHING ")
                                 : QString()),
            keys);
        if (inserted.isFailure())
            return inserted.error();
        take(inserted.value(), true);
        return {};
    };
    ValueList fresh;
    for (qsizetype i = 0; i < sessionIds.size(); ++i)
        if (expected[size_t(i)] == ExpectedSessionId::new_)
            fresh.push_back(Value(sessionIds[i]));
    if (VoidResult r = insert(fresh, true); r.isFailure())
        return r.error();
    ValueList rest;
    for (qsizetype i = 0; i < sessionIds.size(); ++i)
        if (ids[size_t(i)] < 0)
            rest.push_back(Value(sessionIds[i]));
    if (!rest.empty()) {
        QStringList marks;
        for (size_t i = 0; i < rest.size(); ++i)
            marks << QStringLiteral("?");
        auto found = connection.query(
            QStringLiteral("SELECT sqlite_session_id, duckdb_session_id FROM session_mapping "
                           "WHERE sqlite_session_id IN (%1)")
                .arg(marks.join(QLatin1Char(','))),
            rest);
        if (found.isFailure())
            return found.error();
        take(found.value(), false);
        ValueList missing;
        for (qsizetype i = 0; i < sessionIds.size(); ++i)
            if (ids[size_t(i)] < 0)
                missing.push_back(Value(sessionIds[i]));
        if (VoidResult r = insert(missing, false); r.isFailure())
            return r.error();
    }
    for (int64_t id : ids)
        if (id < 0)
            return Failure(QStringLiteral("Mapping row missing after insert"), FailureKind::duckdb);
    return ids;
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
    std::vector<int64_t> ids(size_t(sleepIds.size()), -1);
    if (created)
        created->assign(size_t(sleepIds.size()), false);
    if (sleepIds.isEmpty())
        return ids;
    const Value source(sourceToInt(sourceKey));
    const auto placeholders = [](qsizetype n, const QString &one) {
        QStringList parts;
        for (qsizetype i = 0; i < n; ++i)
            parts << one;
        return parts.join(QLatin1Char(','));
    };
    QHash<QString, qsizetype> position;
    ValueList params {source};
    for (qsizetype i = 0; i < sleepIds.size(); ++i) {
        position.insert(sleepIds[i], i);
        params.push_back(Value(sleepIds[i]));
    }
    const auto take = [&](const DuckDBRows &rows, bool made) {
        for (const ValueList &row : rows.rows) {
            const auto at = position.constFind(row.at(0).toString());
            if (at == position.constEnd())
                continue;
            ids[size_t(*at)] = row.at(1).toInt();
            if (created)
                (*created)[size_t(*at)] = made;
        }
    };
    auto found = connection.query(
        QStringLiteral("SELECT sqlite_sleep_id, duckdb_sleep_id FROM sleep_mapping "
                       "WHERE source = ? AND sqlite_sleep_id IN (%1)")
            .arg(placeholders(sleepIds.size(), QStringLiteral("?"))),
        params);
    if (found.isFailure())
        return found.error();
    take(found.value(), false);
    ValueList missing;
    for (qsizetype i = 0; i < sleepIds.size(); ++i)
        if (ids[size_t(i)] < 0) {
            missing.push_back(source);
            missing.push_back(Value(sleepIds[i]));
        }
    if (missing.empty())
        return ids;
    auto inserted = connection.query(
        QStringLiteral("INSERT INTO sleep_mapping (duckdb_sleep_id, source, sqlite_sleep_id) "
                       "VALUES %1 RETURNING sqlite_sleep_id, duckdb_sleep_id")
            .arg(placeholders(
                qsizetype(missing.size() / 2), QStringLiteral("(nextval('sleep_id_seq'), ?, ?)"))),
        missing);
    if (inserted.isFailure())
        return inserted.error();
    take(inserted.value(), true);
    for (int64_t id : ids)
        if (id < 0)
            return Failure(QStringLiteral("Mapping row missing after insert"), FailureKind::duckdb);
    return ids;
}

Result<int64_t> getOrCreateDuckDbActivityId(DuckDBConnection &connection, const QString &sourceKey,
    const QString &activityId, bool *created)
{
    return getOrCreate(
        connection, kActivities, {Value(sourceToInt(sourceKey)), Value(activityId)}, created);
}

} // namespace velmora
