/*
 * Sends workouts and schedule entries to the backend's Garmin relay and reads its answers. A
 * request operation describes its messages in a GarminCall and runs inside guarded, where
 * garminSend does the exchange, so failures surface as GarminApiException. createOrUpdateWorkout
 * turns those exceptions into an empty result, and the two template functions build on it.
 * exportPlannedSession needs a template that already carries a workout id: it schedules that
 * workout and, on a 404, hands over to retryWithRecreatedWorkout, which may create a replacement
 * and schedule once more.
 */
#include "features/planning/garmin_workout_service.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"

#include <functional>

namespace velmora {

namespace {

// Operations reach this prefix through apiPath. It names no host, so the client is given a path
// and not a full address.
constexpr const char *kWorkoutApi = "/api/garmin/workout-api";

Logger &garminLog()
{
    return getLogger("garmin_workouts");
}

// How one request reports: its kind word, the prefix of its status line, and the message and
// log line of any other failure.
struct GarminCall
{
    // Has two uses in statusMessage: it is put into some of the texts, and it picks the fallback
    // toast, where only the exact word "schedule" selects the schedule one.
    const char *kind;
    // A QString and not a literal, because the delete operations build the id of the workout or
    // schedule into it.
    QString statusLog;
    const char *networkMessage;
    QString networkLog;
};

// Ends a call that got no usable answer. The detail goes to the log only; the exception carries
// the call's fixed message and status 0, which cannot be mistaken for the 404 that
// exportPlannedSession looks for. Since this never returns, callers may read the result right
// after the check that leads here.
[[noreturn]] void throwNetworkError(const GarminCall &call, const QString &detail)
{
    garminLog().error(call.networkLog, detail);
    throw GarminApiException(QLatin1String(call.networkMessage), 0);
}

QString apiPath(const QString &rest)
{
    return QLatin1String(kWorkoutApi) + rest;
}

// One exchange; a status that accept refuses throws with the status's message, a failed
// exchange with the call's network message.
HttpResponse garminSend(HttpClient &backend, const QByteArray &method, const QString &path,
    const std::optional<Value> &body, const std::function<bool(int)> &accept,
    const GarminCall &call)
{
    HttpRequest request;
    request.method = method;
    request.url = path;
    if (body)
        request.setJsonBody(*body);
    // The relay wants it on every method, bodiless ones too.
    request.setHeader("Content-Type", "application/json");
    HttpResult result = backend.send(std::move(request));
    // Without a response there is no status to read, so this has to come before the lines below.
    if (!result)
        throwNetworkError(call, result.error().toString());
    const int status = result.response().statusCode;
    // Success differs by operation: exactly 200 where the body is read afterwards, 200 or 204 for
    // an update, any 2xx for a delete. A 204 to a create is refused, for example, as it would
    // bring no body to take the id from.
    if (!accept(status)) {
        const QString message = GarminApiService::statusMessage(status, QLatin1String(call.kind));
        garminLog().error(
            QStringLiteral("%1: %2 - %3").arg(call.statusLog).arg(status).arg(message));
        throw GarminApiException(message, status);
    }
    return std::move(result.response());
}

// Gives the decoded body. A body that is not JSON counts as a failed exchange, so the caller sees
// status 0 even though the HTTP status was accepted.
Value garminJson(const HttpResponse &response, const GarminCall &call)
{
    auto decoded = response.json();
    if (!decoded)
        throwNetworkError(call, decoded.error().message);
    return std::move(decoded).value();
}

// Runs a request operation: its own GarminApiException passes, anything else becomes the
// call's network error.
template<typename Work> auto guarded(const GarminCall &call, Work work) -> decltype(work())
{
    // The GarminApiException handler has to stay first. The type derives from std::runtime_error,
    // so the general handler would catch it as well and replace its status with 0; a 404 would
    // then no longer reach exportPlannedSession as a 404.
    try {
        return work();
    } catch (const GarminApiException &) {
        throw;
    } catch (const std::exception &e) {
        throwNetworkError(call, QString::fromUtf8(e.what()));
    }
}

bool is200(int status)
{
    return status == 200;
}

// Takes 200 to 299, so a delete passes whether it is answered with 200 or with an empty 204.
bool below300(int status)
{
    return status >= 200 && status < 300;
}

// For log lines only: 42 gives "42" and a missing id gives the word "null", which must not be
// stored as an id.
QString idOrNull(const std::optional<int64_t> &id)
{
    return id ? QString::number(*id) : QStringLiteral("null");
}

} // namespace

// The status decides first, and kind picks between two toasts only when no case matches. With
// "schedule", 400 gives "Invalid schedule data sent to Garmin..." and 500 gives the schedule
// toast. The 403 text appends an s, so kind has to be a singular noun.
QString GarminApiService::statusMessage(int status, const QString &kind)
{
    switch (status) {
    case 400:
        return QStringLiteral(
            "Invalid %1 data sent to Garmin. Please check your workout structure.")
            .arg(kind);
    case 401:
        return QStringLiteral(
            "Garmin authentication expired. Please reconnect your Garmin account.");
    case 403:
        return QStringLiteral(
            "Access denied. You may not have permission to create %1s in Garmin Connect.")
            .arg(kind);
    case 404:
        return tx(l10n::toastGarminUnavailable);
    case 412:
        return QStringLiteral("Missing workout import permissions. Please grant Garmin Connect "
                              "workout import access.");
    case 429:
        return QStringLiteral(
            "Too many requests to Garmin. Please wait a few minutes and try again.");
    default:
        break;
    }
    return kind == QLatin1String("schedule") ? tx(l10n::toastScheduleSyncFailed)
                                             : tx(l10n::toastWorkoutSyncFailed);
}

// Turns the stored text into a number without ever throwing: "42" gives 42 and "-7" gives -7,
// while missing, empty or other text gives none. Callers read none as "no usable workout".
std::optional<int64_t> GarminApiService::parseId(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // toLongLong alone would be too lenient, as it skips surrounding spaces and accepts a plus
    // sign. The bound of 128 also refuses digits of other scripts, for which isDigit is true. A
    // minus passes at index 0 only.
    for (qsizetype i = 0; i < text->size(); ++i) {
        const QChar c = text->at(i);
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && c == QLatin1Char('-')))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong id = text->toLongLong(&ok, 10);
    // Catches what the character check lets through: a lone "-", and numbers beyond 64 bits such
    // as 9223372036854775808.
    if (!ok)
        return std::nullopt;
    return int64_t(id);
}

// Inspects the request map before it is sent. Segment and step numbers in the messages are list
// indices, so the first segment is reported as 0.
void GarminApiService::validateWorkoutStructure(const ValueMap &workout)
{
    Logger &log = garminLog();
    const Value &name = workout["workoutName"];
    // A name that is null or an empty string is reported; a name of another type raises no line.
    if (name.isNull() || (name.isString() && name.toString().isEmpty()))
        log.warning(
            QStringLiteral("Workout name is empty - Garmin API requires a non-empty workout name"));
    if (workout["sport"].isNull())
        log.error(QStringLiteral("Sport type is missing - this is required by Garmin API"));
    const Value &segments = workout["segments"];
    if (segments.isList()) {
        const ValueList &list = segments.toList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].isMap())
                continue;
            const Value &steps = list[i]["steps"];
            // Absent, wrongly typed and empty steps share one warning, and the continue keeps
            // toList below from running on something that is not a list.
            if (!steps.isList() || steps.toList().empty()) {
                log.warning(
                    QStringLiteral("Segment %1 has no steps - workout requires at least one step")
                        .arg(i));
                continue;
            }
            const ValueList &stepList = steps.toList();
            for (size_t j = 0; j < stepList.size(); ++j) {
                if (!stepList[j].isMap())
                    continue;
                if (stepList[j]["targetType"].isNull())
                    log.warning(QStringLiteral("Step %1 in segment %2 missing targetType - Garmin "
                                               "API requires this field")
                                    .arg(j)
                                    .arg(i));
                if (!stepList[j]["stepId"].isNull())
                    log.warning(QStringLiteral(
                        "Step %1 contains stepId - this should not be sent to Garmin API")
                                    .arg(j));
            }
        }
    }
    // These four keys belong to the server, so a request that carries one gets a warning but still
    // goes out unchanged.
    for (const char *key : {"workoutId", "ownerId", "createdDate", "updatedDate"})
        if (!workout[key].isNull())
            log.warning(
                QStringLiteral("%1 is set in request - this is server-generated and should not be "
                               "sent")
                    .arg(QLatin1String(key)));
}

// Posts the workout and returns the id from the answer. There are three outcomes: an id, none when
// the answer holds a null id, and GarminApiException for a refused status or an unreadable answer.
std::optional<int64_t> GarminApiService::createWorkout(HttpClient &backend, const ValueMap &workout)
{
    const GarminCall call {"workout", QStringLiteral("Failed to create workout"),
        "Network error while creating workout",
        QStringLiteral("Error creating workout in Garmin API V2")};
    // Capturing by reference is fine here, because guarded runs the lambda before it returns and
    // call and workout outlive it.
    return guarded(call, [&]() -> std::optional<int64_t> {
        Logger &log = garminLog();
        log.debug(
            QStringLiteral("Creating V2 workout with structure: %1 - %2")
                .arg(workout["sport"].toString(),
                    workout.contains(QStringLiteral("segments")) ? QStringLiteral("Multi-sport")
                                                                 : QStringLiteral("Single-sport")));
        // Runs before the exchange so that the warnings stand in the log ahead of the refusal they
        // may explain.
        validateWorkoutStructure(workout);
        const HttpResponse response = garminSend(
            backend, "POST", apiPath(QStringLiteral("/workout")), Value(workout), is200, call);
        const Value answer = garminJson(response, call);
        if (!answer.isMap())
            throwNetworkError(call, QStringLiteral("the answer is not an object"));
        log.debug(QStringLiteral("Response data: %1").arg(toJsonText(answer)));
        const Value &id = answer["workoutId"];
        // A null id is let through and becomes none, but an id of another type is an error. An
        // answer with "workoutId": "12" in quotes therefore throws and is not converted.
        if (!id.isNull() && !id.isInt())
            throwNetworkError(call, QStringLiteral("workoutId is not an integer"));
        const std::optional<int64_t> out = id.asInt();
        log.info(QStringLiteral("Successfully created V2 workout with ID: %1").arg(idOrNull(out)));
        return out;
    });
}

// Replaces the workout under the given id. The answer's body is never read, so an empty 204 is as
// good as a 200, and the returned text is simply the id that was passed in.
QString GarminApiService::updateWorkout(
    HttpClient &backend, int64_t workoutId, const ValueMap &workout)
{
    const GarminCall call {"workout", QStringLiteral("Failed to update workout"),
        "Network error while updating workout",
        QStringLiteral("Error updating workout in Garmin API V2")};
    return guarded(call, [&] {
        Logger &log = garminLog();
        log.debug(QStringLiteral("Updating V2 workout %1 with structure: %2")
                      .arg(workoutId)
                      .arg(workout["sport"].toString()));
        (void)garminSend(
            backend, "PUT", apiPath(QStringLiteral("/workout/%1").arg(workoutId)), Value(workout),
            [](int s) { return s == 200 || s == 204; }, call);
        log.info(QStringLiteral("Successfully updated V2 workout with ID: %1").arg(workoutId));
        return QString::number(workoutId);
    });
}

// Puts an existing workout on a calendar day and returns the id of the schedule entry. A 404
// thrown from here is what starts the recreation in exportPlannedSession.
std::optional<int64_t> GarminApiService::createWorkoutSchedule(
    HttpClient &backend, int64_t workoutId, const DateTime &date)
{
    const GarminCall call {"schedule", QStringLiteral("Failed to create workout schedule"),
        "Network error while creating schedule",
        QStringLiteral("Error creating workout schedule in Garmin API")};
    return guarded(call, [&]() -> std::optional<int64_t> {
        // Only the day is sent, so the time is converted to local first. A session at 23:30 UTC
        // falls on the next day for a user at UTC+2, and that next day is the one sent.
        const ValueMap body {{QStringLiteral("workoutId"), workoutId},
            {QStringLiteral("date"), date.toLocal().date().toString(QStringLiteral("yyyy-MM-dd"))}};
        const HttpResponse response = garminSend(
            backend, "POST", apiPath(QStringLiteral("/schedule/")), Value(body), is200, call);
        const Value answer = garminJson(response, call);
        garminLog().debug(QStringLiteral("Response data: %1").arg(toJsonText(answer)));
        // Two answer shapes are understood: a bare integer, which is the id itself, or an object
        // with a scheduleId. Another shape gives none and does not throw, which the callers report
        // as a schedule that could not be created.
        if (answer.isInt())
            return answer.toInt();
        if (answer.isMap())
            return answer["scheduleId"].asInt();
        return std::nullopt;
    });
}

// Fetches the list in a single request. Besides serving callers directly, it tells
// retryWithRecreatedWorkout whether a stored workout still exists, so a failed fetch has to throw
// and must not look like an empty list.
std::vector<GarminWorkout> GarminApiService::getWorkouts(HttpClient &backend)
{
    const GarminCall call {"workout", QStringLiteral("Failed to fetch workouts"),
        "Network error while fetching workouts",
        QStringLiteral("Error fetching workouts from Garmin API V2")};
    return guarded(call, [&] {
        Logger &log = garminLog();
        log.debug(QStringLiteral("Fetching workouts from Garmin API V2"));
        const HttpResponse response = garminSend(
            backend, "GET", apiPath(QStringLiteral("/workout")), std::nullopt, is200, call);
        const Value answer = garminJson(response, call);
        if (!answer.isList())
            throwNetworkError(call, QStringLiteral("the answer is not a list"));
        std::vector<GarminWorkout> out;
        const ValueList &entries = answer.toList();
        for (size_t i = 0; i < entries.size(); ++i) {
            // An entry that is not an object is wrapped as a failure too, so both kinds of bad
            // entry take the same skip path below.
            auto workout = entries[i].isMap()
                ? GarminWorkout::fromJson(entries[i].toMap())
                : Result<GarminWorkout>(Failure(QStringLiteral("not an object")));
            // One unreadable workout should not hide the others.
            if (!workout) {
                log.warning(
                    QStringLiteral("Skipping unreadable Garmin workout at position %1").arg(i),
                    workout.error().message);
                continue;
            }
            out.push_back(std::move(workout).value());
        }
        log.info(QStringLiteral("Successfully fetched %1 workouts from Garmin V2").arg(out.size()));
        return out;
    });
}

// Returns true or throws; false is never returned. A workout that is already gone and answers 404
// throws as well, so a caller that does not mind has to check statusCode itself.
bool GarminApiService::deleteWorkout(HttpClient &backend, int64_t workoutId)
{
    const GarminCall call {"workout", QStringLiteral("Failed to delete workout %1").arg(workoutId),
        "Network error while deleting workout",
        QStringLiteral("Error deleting workout %1 from Garmin API").arg(workoutId)};
    return guarded(call, [&] {
        garminLog().debug(QStringLiteral("Deleting workout %1 from Garmin API").arg(workoutId));
        (void)garminSend(backend, "DELETE", apiPath(QStringLiteral("/workout/%1").arg(workoutId)),
            std::nullopt, below300, call);
        garminLog().info(
            QStringLiteral("Successfully deleted workout %1 from Garmin").arg(workoutId));
        return true;
    });
}

// Same contract as deleteWorkout. The kind "schedule" matters for statuses without their own text,
// which then get the schedule toast.
bool GarminApiService::deleteWorkoutSchedule(HttpClient &backend, int64_t scheduleId)
{
    const GarminCall call {"schedule",
        QStringLiteral("Failed to delete schedule %1").arg(scheduleId),
        "Network error while deleting schedule",
        QStringLiteral("Error deleting schedule %1 from Garmin API").arg(scheduleId)};
    return guarded(call, [&] {
        garminLog().debug(
            QStringLiteral("Deleting workout schedule %1 from Garmin API").arg(scheduleId));
        (void)garminSend(backend, "DELETE", apiPath(QStringLiteral("/schedule/%1").arg(scheduleId)),
            std::nullopt, below300, call);
        garminLog().info(
            QStringLiteral("Successfully deleted workout schedule %1 from Garmin").arg(scheduleId));
        return true;
    });
}

// Swallows the exceptions of the request calls: a caller learns that it failed but not the status,
// which is only reflected in the logged message.
std::optional<QString> GarminApiService::createOrUpdateWorkout(
    HttpClient &backend, const GarminWorkout &workout)
{
    try {
        garminLog().info(QStringLiteral("Creating or updating Garmin workout: %1 (ID: %2)")
                             .arg(workout.workoutName, idOrNull(workout.workoutId)));
        const ValueMap json = workout.toJson();
        validateWorkoutStructure(json);
        // The id alone chooses the request: without one a POST creates the workout, with 42 a PUT
        // goes to /workout/42.
        if (!workout.workoutId) {
            const auto id = createWorkout(backend, json);
            return id ? std::optional<QString>(QString::number(*id)) : std::nullopt;
        }
        return updateWorkout(backend, *workout.workoutId, json);
    } catch (const GarminApiException &e) {
        garminLog().error(QStringLiteral("Error in createOrUpdateWorkout"), e.message());
    } catch (const std::exception &e) {
        garminLog().error(
            QStringLiteral("Error in createOrUpdateWorkout"), QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

// Converts the template and sends it. The template is const, so storing the returned id is left to
// the caller; until that happens, a template without an id creates another workout on each call.
std::optional<QString> GarminTemplateExportService::syncTemplateToGarmin(
    HttpClient &backend, const TrainingSessionTemplate &t)
{
    try {
        garminLog().info(QStringLiteral("Starting Garmin sync for template: %1").arg(t.title));
        GarminWorkout workout = GarminWorkoutModelMapper::convertTemplateToGarminWorkout(t);
        // Sets the id that steers createOrUpdateWorkout. A stored id that is not a number parses
        // to none, so the template is created anew and not updated under a bad path.
        workout.workoutId = GarminApiService::parseId(t.garminWorkoutId);
        const auto id = GarminApiService::createOrUpdateWorkout(backend, workout);
        if (!id) {
            garminLog().warning(QStringLiteral("Failed to sync template %1 to Garmin").arg(t.id));
            return std::nullopt;
        }
        garminLog().info(
            QStringLiteral("Successfully synced template %1 to Garmin with ID: %2").arg(t.id, *id));
        return id;
    } catch (const std::exception &e) {
        garminLog().error(
            QStringLiteral("Error syncing template to Garmin"), QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

std::optional<QString> GarminTemplateExportService::recreateWorkoutForTemplate(
    HttpClient &backend, const TrainingSessionTemplate &t)
{
    try {
        const QString oldId = t.garminWorkoutId.value_or(QStringLiteral("null"));
        garminLog().info(
            QStringLiteral("Recreating stale Garmin workout for template: %1 (old ID: %2)")
                .arg(t.title, oldId));
        GarminWorkout workout = GarminWorkoutModelMapper::convertTemplateToGarminWorkout(t);
        // Without this reset, an id set by the conversion would lead to an update of the workout
        // that is supposed to be gone.
        workout.workoutId.reset();
        const auto id = GarminApiService::createOrUpdateWorkout(backend, workout);
        if (!id) {
            garminLog().warning(
                QStringLiteral("Failed to recreate workout for template %1").arg(t.id));
            return std::nullopt;
        }
        garminLog().info(
            QStringLiteral("Successfully recreated workout for template %1: old ID=%2, "
                           "new ID=%3")
                .arg(t.id, oldId, *id));
        return id;
    } catch (const std::exception &e) {
        garminLog().error(
            QStringLiteral("Error recreating workout for template"), QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

// Expects a template that was synced before and never syncs one itself. In the result, statusCode
// is set only when a status was at hand: 0 means that the exchange itself failed, and no value
// means that the failure came from a check made here.
GarminApiExportResult GarminApiService::exportPlannedSession(
    HttpClient &backend, const PlannedTrainingSession &session, const TrainingSessionTemplate &t)
{
    Logger &log = garminLog();
    GarminApiExportResult result;
    try {
        log.info(QStringLiteral("Scheduling planned session %1 to Garmin API").arg(session.id));
        // A missing id gets its own message, since saving the template helps there. An id that is
        // present but not numeric is reported separately below.
        if (!t.garminWorkoutId || t.garminWorkoutId->isEmpty()) {
            result.error = QStringLiteral(
                "Template is not synced to Garmin. Please save the template first.");
            log.warning(*result.error + QStringLiteral(" for session %1").arg(session.id));
            return result;
        }
        const auto id = parseId(t.garminWorkoutId);
        if (!id) {
            result.error = QStringLiteral("Invalid Garmin workout ID: %1").arg(*t.garminWorkoutId);
            log.warning(*result.error + QStringLiteral(" for session %1").arg(session.id));
            return result;
        }
        // The inner try separates API failures, which may be recovered, from the rest. Exceptions
        // raised inside its handler, the retry included, still reach the outer handler.
        try {
            const auto scheduleId = createWorkoutSchedule(backend, *id, session.scheduledDate);
            result.workoutId = *t.garminWorkoutId;
            if (!scheduleId) {
                result.error = QStringLiteral("Failed to create workout schedule");
                return result;
            }
            result.success = true;
            result.scheduleId = QString::number(*scheduleId);
            return result;
        } catch (const GarminApiException &e) {
            // Only a 404 can mean that the stored workout was removed in Garmin. Statuses such as
            // 401 or 429 would hit a new workout just the same, so they are returned as they are.
            if (e.statusCode() == 404) {
                log.warning(QStringLiteral("Workout %1 not found in Garmin for session %2. "
                                           "Attempting to recreate workout...")
                                .arg(*t.garminWorkoutId, session.id));
                return retryWithRecreatedWorkout(backend, session, t, *id);
            }
            log.error(
                QStringLiteral("Garmin API error for session %1: %2").arg(session.id, e.message()));
            GarminApiExportResult failed;
            failed.error = e.message();
            failed.statusCode = e.statusCode();
            return failed;
        }
    } catch (const std::exception &e) {
        GarminApiExportResult failed;
        failed.error = QStringLiteral("Unexpected error scheduling session to Garmin: %1")
                           .arg(QString::fromUtf8(e.what()));
        log.error(*failed.error);
        return failed;
    }
}

// Goes through four steps in a fixed order: check that the stale workout is really gone, recreate
// it, parse the new id, schedule again. Leaving at any of them returns a result with success still
// false.
GarminApiExportResult GarminApiService::retryWithRecreatedWorkout(HttpClient &backend,
    const PlannedTrainingSession &session, const TrainingSessionTemplate &t, int64_t staleId)
{
    Logger &log = garminLog();
    GarminApiExportResult result;
    try {
        // A 404 can also come from an unavailable relay: recreate only when the list answers
        // without the stored workout, or every outage would add a workout.
        bool listed = false;
        try {
            // An entry without an id never equals staleId, because an empty optional compares
            // unequal to any number.
            for (const GarminWorkout &w : getWorkouts(backend))
                listed = listed || w.workoutId == staleId;
        } catch (const GarminApiException &e) {
            result.error = QStringLiteral("Garmin API error during retry for session %1: %2")
                               .arg(session.id, e.message());
            result.statusCode = e.statusCode();
            log.warning(
                QStringLiteral("Could not check whether workout %1 still exists").arg(staleId),
                e.message());
            return result;
        }
        // The workout exists, so the 404 had another cause. The result keeps the old id and
        // reports 404, as the first attempt would have.
        if (listed) {
            result.workoutId = QString::number(staleId);
            result.error = statusMessage(404, QStringLiteral("schedule"));
            result.statusCode = 404;
            log.warning(
                QStringLiteral("Workout %1 is still listed in Garmin; not recreating it for "
                               "session %2")
                    .arg(staleId)
                    .arg(session.id));
            return result;
        }
        const auto newId = GarminTemplateExportService::recreateWorkoutForTemplate(backend, t);
        if (!newId) {
            result.error = tx(l10n::toastWorkoutNotRecreated);
            return result;
        }
        const auto parsed = parseId(newId);
        if (!parsed) {
            result.error = QStringLiteral("Invalid recreated workout ID: %1 for session %2")
                               .arg(*newId, session.id);
            return result;
        }
        log.info(QStringLiteral("Retrying schedule creation for session %1 with recreated workout "
                                "ID: %2")
                     .arg(session.id, *newId));
        // A second 404 is only reported and does not start another recreation, so one export
        // creates at most one new workout.
        const auto scheduleId = createWorkoutSchedule(backend, *parsed, session.scheduledDate);
        result.workoutId = *newId;
        if (!scheduleId) {
            result.error = QStringLiteral(
                "Failed to create schedule even after recreating workout for session %1")
                               .arg(session.id);
            return result;
        }
        log.info(QStringLiteral("Successfully scheduled session %1 after workout recreation. New "
                                "workout ID: %2, Schedule ID: %3")
                     .arg(session.id, *newId)
                     .arg(*scheduleId));
        result.success = true;
        result.scheduleId = QString::number(*scheduleId);
        return result;
    } catch (const GarminApiException &e) {
        GarminApiExportResult failed;
        failed.workoutId = result.workoutId;
        failed.error = QStringLiteral("Garmin API error during retry for session %1: %2")
                           .arg(session.id, e.message());
        failed.statusCode = e.statusCode();
        return failed;
    } catch (const std::exception &e) {
        GarminApiExportResult failed;
        failed.error
            = QStringLiteral("Unexpected error during workout recreation retry for session %1: %2")
                  .arg(session.id, QString::fromUtf8(e.what()));
        return failed;
    }
}

} // namespace velmora
