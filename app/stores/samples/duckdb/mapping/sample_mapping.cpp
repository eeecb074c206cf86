#include "stores/samples/duckdb/mapping/sample_mapping.h"

#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/sample_codes.h"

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

Result<int64_t> getOrCreateDuckDbSleepId(
    DuckDBConnection &connection, const QString &sourceKey, const QString &sleepId, bool *created)
{
    return getOrCreate(
        connection, kSleeps, {Value(sourceToInt(sourceKey)), Value(sleepId)}, created);
}

Result<int64_t> getOrCreateDuckDbActivityId(DuckDBConnection &connection, const QString &sourceKey,
    const QString &activityId, bool *created)
{
    return getOrCreate(
        connection, kActivities, {Value(sourceToInt(sourceKey)), Value(activityId)}, created);
}

} // namespace velmora
