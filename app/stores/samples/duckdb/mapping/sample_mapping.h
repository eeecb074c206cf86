#pragma once

#include "core/foundation/types/result.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace velmora {

class DuckDBConnection;

/// What the caller knows of a session's sample-store id: the order of the look-up and the
/// insert follows it, so the expected case costs one statement. Either way the result is the same.
enum class ExpectedSessionId { stored, new_ };

/// The sample-store id of a training session, created from `session_id_seq` on first use.
/// Ids are never reused or changed (an id expected new that turns out stored leaves a gap in
/// the sequence). Call inside the writer's transaction. `created`, when given, tells whether
/// the id is new (so no rows can hang on it yet).
Result<int64_t> getOrCreateDuckDbSessionId(DuckDBConnection &connection, const QString &sessionId,
    bool *created = nullptr, ExpectedSessionId expected = ExpectedSessionId::stored);
/// The ids of several sessions at once, in the order of `sessionIds` (which must differ), each
/// with what the caller expects of it (`expected`, of the same length): one insert for those
/// expected new and one look-up, then one insert, for the rest. `created` as for the nights below.
Result<std::vector<int64_t>> getOrCreateDuckDbSessionIds(DuckDBConnection &connection,
    const QStringList &sessionIds, const std::vector<ExpectedSessionId> &expected,
    std::vector<bool> *created = nullptr);
/// The id of a night of sleep of one source; the same relational id from two sources gets two ids.
/// `created` as above.
Result<int64_t> getOrCreateDuckDbSleepId(DuckDBConnection &connection, const QString &sourceKey,
    const QString &sleepId, bool *created = nullptr);
/// The ids of several nights of one source at once, in the order of `sleepIds` (which must
/// differ): one look-up, and one insert for those not stored yet. `created`, when given, gets
/// for each whether its id is new.
Result<std::vector<int64_t>> getOrCreateDuckDbSleepIds(DuckDBConnection &connection,
    const QString &sourceKey, const QStringList &sleepIds, std::vector<bool> *created = nullptr);
/// The id of a day of activity of one source; `created` as above.
Result<int64_t> getOrCreateDuckDbActivityId(DuckDBConnection &connection, const QString &sourceKey,
    const QString &activityId, bool *created = nullptr);

} // namespace velmora
