/*
 * Fetches the list of Polar exercises in one request, drops those whose id the database already
 * holds for Polar, and parses and saves the others one by one. Trouble before the loop ends the
 * run and is returned as the result's failure. Trouble inside the loop costs just the one
 * exercise, which is noted as skipped while the rest go on. The overload at the end supplies the
 * repository's save as the callback.
 */
#include "features/import/polar/get_and_save_polar_json.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/types/json.h"
#include "features/import/polar/polar_exercise_parser.h"
#include "stores/database/database_executor.h"
#include "stores/training/data/training_session_repository.h"

#include <QSet>
#include <QStringList>

namespace velmora {

namespace {

const QString kFailureMessage = QStringLiteral("Failed to sync recent polar jsons");

// The backend's error record of a failed exchange, as text for the log: errorCode, message,
// details and httpStatus.
QString apiErrorText(const HttpError &error)
{
    ValueMap record;
    if (!error.response) {
        // Without a response the transport's own message goes into details, and the status is an
        // empty value.
        record.insert(QStringLiteral("errorCode"), QStringLiteral("proxyError"));
        record.insert(QStringLiteral("message"), QStringLiteral("No response from server"));
        record.insert(QStringLiteral("details"), error.message);
        record.insert(QStringLiteral("httpStatus"), Value());
        return toJsonText(record);
    }
    const int status = error.response->statusCode;
    const Result<Value> body = error.response->json();
    const ValueMap empty;
    // A body that is not JSON or not a map is read as an empty map, so the defaults below apply: a
    // 502 with an HTML page gives "http_502" and "Request failed with status 502".
    const ValueMap &fields = body && body.value().isMap() ? body.value().toMap() : empty;
    // "error" is consulted only when "errorCode" is absent. An errorCode that is present but no
    // string, such as 7 in a 403 answer, ends as "http_403".
    const Value &code = fields.contains(u"errorCode") ? fields[u"errorCode"] : fields[u"error"];
    record.insert(QStringLiteral("errorCode"),
        code.isString() ? code.toString() : QStringLiteral("http_%1").arg(status));
    record.insert(QStringLiteral("message"),
        fields[u"message"].isString()
            ? fields[u"message"].toString()
            : QStringLiteral("Request failed with status %1").arg(status));
    record.insert(QStringLiteral("details"), fields[u"details"]);
    record.insert(QStringLiteral("httpStatus"), status);
    return toJsonText(record);
}

Result<QSet<QString>> storedPolarIds(DatabaseExecutor &database)
{
    auto rows
        = database.select(QStringLiteral("SELECT id FROM training_sessions WHERE integration = ?"),
            {QStringLiteral("polar")});
    // A failed query must not pass for an empty set, which would make each stored exercise look
    // new.
    if (!rows)
        return rows.error();
    QSet<QString> ids;
    for (const ValueMap &row : rows.value())
        ids.insert(row[u"id"].toString());
    return ids;
}

QString describeSkips(const PolarExerciseSkips &skips)
{
    // Kinds with a zero count are left out: 3 sample values and 2 route points give "3 sample
    // values, 2 route points".
    QStringList parts;
    if (skips.sampleValues)
        parts << QStringLiteral("%1 sample values").arg(skips.sampleValues);
    if (skips.samples)
        parts << QStringLiteral("%1 sample series").arg(skips.samples);
    if (skips.zones)
        parts << QStringLiteral("%1 heart-rate zones").arg(skips.zones);
    if (skips.routePoints)
        parts << QStringLiteral("%1 route points").arg(skips.routePoints);
    return parts.join(QStringLiteral(", "));
}

// Ends a run with no sessions. The logged text is separate from the failure because an HTTP error
// logs the backend's record while the caller gets the reply's own failure.
PolarJsonSyncResult runFailed(Failure failure, Logger &logger, const QString &logged)
{
    logger.error(kFailureMessage, logged);
    PolarJsonSyncResult result;
    result.failure = std::move(failure);
    return result;
}

} // namespace

PolarJsonSyncResult syncRecentPolarJson(HttpClient &client, DatabaseExecutor &database,
    const SavePolarSession &saveSession, Logger &logger)
{
    HttpResult reply = client.get(QString::fromLatin1(kPolarExercisesPath));
    if (reply.isFailure())
        return runFailed(reply.toFailure(), logger, apiErrorText(reply.error()));
    const HttpResponse &response = reply.response();
    if (response.statusCode != 200) {
        // Another answer the backend gives on purpose (no content, not linked): nothing to import.
        PolarJsonSyncResult result;
        // Returned without a log line, unlike the failures that go through runFailed. The status
        // is tested before the body is parsed, so a 204 is reported as a status and not as invalid
        // JSON.
        result.failure = Failure(
            QStringLiteral("Polar exercises answered with status %1").arg(response.statusCode),
            FailureKind::httpStatus);
        return result;
    }
    Result<Value> body = response.json();
    if (!body) {
        Failure failure(
            QStringLiteral("Polar exercise list is not valid JSON"), FailureKind::parse);
        return runFailed(failure, logger, failure.message);
    }
    if (!body.value().isList()) {
        Failure failure(
            QStringLiteral("Polar exercise list is not a JSON array"), FailureKind::format);
        return runFailed(failure, logger, failure.message);
    }
    // Read once: two new exercises with the same id in one answer are both handed on.
    Result<QSet<QString>> stored = storedPolarIds(database);
    if (!stored)
        return runFailed(stored.error(), logger, stored.error().message);

    PolarJsonSyncResult result;
    for (const Value &exercise : body.value().toList()) {
        const Value &idValue = exercise[u"id"];
        // An id that is no string counts as empty. Such an exercise is not compared with the
        // stored ids and goes on to the parser, which decides about it.
        const QString id = idValue.isString() ? idValue.toString() : QString();
        if (!id.isEmpty() && stored.value().contains(id))
            continue;
        // The warning is logged first because the push moves the failure away.
        auto skip = [&](Failure failure) {
            logger.warning(
                QStringLiteral("[syncRecentPolarJson] Skipped Polar exercise %1").arg(id),
                failure.message);
            result.skipped.push_back({id, std::move(failure)});
        };
        PolarExerciseSkips skips;
        Result<TrainingSession> session = parsePolarJsonSession(exercise, &skips);
        if (!session) {
            skip(session.error());
            continue;
        }
        // Unreadable parts alone do not stop the import: they are logged, and the session is saved
        // with what was read.
        if (skips.any()) {
            logger.info(
                QStringLiteral("[syncRecentPolarJson] Polar exercise %1: left out unreadable %2")
                    .arg(id, describeSkips(skips)));
        }
        VoidResult saved = saveSession(session.value());
        if (!saved) {
            skip(saved.error());
            continue;
        }
        // Reached only after a successful save, so the returned sessions are those the callback
        // accepted. The move has to come last, as the save still reads the session.
        result.sessions.push_back(std::move(session).value());
    }
    return result;
}

PolarJsonSyncResult syncRecentPolarJson(HttpClient &client, DatabaseExecutor &database,
    TrainingSessionRepository &repository, Logger &logger)
{
    // The lambda converts to the callback type, which selects the overload above. Holding the
    // repository by reference is enough, since the callback is used only during this call.
    return syncRecentPolarJson(
        client, database,
        [&repository](const TrainingSession &session) {
            return repository.save(session, {.keepsStoredActivity = true});
        },
        logger);
}

} // namespace velmora
