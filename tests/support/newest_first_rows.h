#pragma once

#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"

#include <QString>

namespace velmora::test {

/// Writes a stored session's training rows again newest first, as an older store may hold them
/// (without the sums of its seconds at each value or its effort total, so those are walked from
/// the rows);
/// `columns` are the ones kept beside the session and the time.
inline VoidResult rewriteNewestFirst(
    DuckDBService &service, const QString &sessionId, const QString &columns)
{
    return service.executeInTransaction([&](DuckDBConnection &c) -> VoidResult {
        const QString session = QStringLiteral("(SELECT duckdb_session_id FROM session_mapping "
                                               "WHERE sqlite_session_id = '%1')")
                                    .arg(sessionId);
        return c.execute(QStringLiteral(
            "CREATE TEMP TABLE newest_first AS SELECT duckdb_session_id, timestamp, "
            "%2 FROM training_samples WHERE duckdb_session_id = %1 ORDER BY "
            "timestamp DESC; DELETE FROM training_sample_rows WHERE duckdb_session_id = "
            "%1; INSERT INTO training_sample_rows (duckdb_session_id, timestamp, %2) "
            "SELECT * FROM newest_first; DROP TABLE newest_first; DELETE FROM "
            "training_sample_seconds WHERE duckdb_session_id = %1; DELETE FROM "
            "training_sample_effort WHERE duckdb_session_id = %1;")
                             .arg(session, columns));
    });
}

} // namespace velmora::test
