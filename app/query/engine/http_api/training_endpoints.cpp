/*
 * Creates and lists training templates and planned sessions, reaching storage only through the
 * callbacks in HttpApiServices and keeping no state between calls. The two creating handlers turn
 * the body into a map and pass it to a worker function that validates everything before it saves.
 * Their catch blocks let an ApiException through unchanged and turn any other standard exception
 * into a logged cause and a general 500 answer. The two listing handlers copy a fixed set of keys
 * out of the stored rows. A missing callback means an empty list when reading and a failure when
 * saving.
 */
#include "query/engine/http_api/api_error.h"
#include "query/engine/http_api/api_values.h"
#include "query/engine/http_api/query_service.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"

#include <QUuid>

namespace velmora {

using http_api::ApiError;
using http_api::ApiException;

namespace {

// A value of the wrong JSON type; the handler answers it with its own 500 message.
struct WrongType : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// An empty or blank body gets its own message. Broken JSON and valid JSON that is no object, such
// as an array, share the second one.
ValueMap bodyObject(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        throwBadRequest(QStringLiteral("Request body is required"));
    auto parsed = parseJson(QByteArrayView(body));
    if (!parsed || !parsed.value().isMap())
        throwBadRequest(QStringLiteral("Invalid JSON format in request body"));
    return parsed.value().toMap();
}

// Absent or null passes as absent; any other kind than text is a wrong type.
std::optional<QString> optionalText(const ValueMap &in, const char *key)
{
    // A missing key reads as a null value, so no separate lookup is needed. An empty text is
    // returned as an empty text, not as nullopt, which is why callers with required fields also
    // test for emptiness.
    const Value &v = in[key];
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw WrongType(std::string(key) + " must be a text");
    return v.toString();
}

// The checks of one workout step map; the text of the first problem, or nothing.
std::optional<QString> workoutStepProblem(const Value &step)
{
    if (!step.isMap())
        return QStringLiteral("a step must be an object");
    // Keys that are not named in the checks below pass unseen and stay in the structure that is
    // stored.
    const ValueMap &m = step.toMap();
    // The only required key of a step; the two messages separate a missing length from one of the
    // wrong kind.
    if (!m["length"].isMap())
        return m["length"].isNull() ? QStringLiteral("a step needs a \"length\" object")
                                    : QStringLiteral("\"length\" must be an object");
    for (const char *key : {"intensityClass", "name", "type"})
        if (!m[key].isNull() && !m[key].isString())
            return QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key));
    // Camel-case and snake-case spellings are both accepted, so both have to be checked. A new key
    // with two spellings needs both entries here.
    for (const char *key : {"intensityTarget", "intensity_target", "cadenceTarget",
             "cadence_target", "repeatCondition", "repeat_condition"})
        if (!m[key].isNull() && !m[key].isMap())
            return QStringLiteral("\"%1\" must be an object").arg(QLatin1String(key));
    for (const char *key : {"openDuration", "open_duration"})
        if (!m[key].isNull() && !m[key].isBool())
            return QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key));
    // Steps may nest, and each inner step passes through the same checks, so a step that groups
    // others still needs a length of its own. The search goes depth first and reports the first
    // problem without saying at which step it was found. An empty "steps" array passes.
    if (!m["steps"].isNull()) {
        if (!m["steps"].isList())
            return QStringLiteral("\"steps\" must be an array");
        for (const Value &inner : m["steps"].toList())
            if (auto problem = workoutStepProblem(inner))
                return problem;
    }
    return std::nullopt;
}

// The spelling here is the one that is stored, answered and shown in the error text.
// createTemplate compares without regard to case, so entries may contain capitals.
const QStringList &workoutTypes()
{
    static const QStringList types {QStringLiteral("swim"), QStringLiteral("bike"),
        QStringLiteral("run"), QStringLiteral("xTrain"), QStringLiteral("mtb"),
        QStringLiteral("strength"), QStringLiteral("xcSki"), QStringLiteral("rowing"),
        QStringLiteral("walk"), QStringLiteral("other")};
    return types;
}

// Entries must be all lower case: scheduleSessions lowers the text it receives but not these
// names, so an entry with a capital letter could never match.
const QStringList &plannedStatuses()
{
    static const QStringList statuses {QStringLiteral("scheduled"), QStringLiteral("completed"),
        QStringLiteral("skipped"), QStringLiteral("rescheduled")};
    return statuses;
}

// Content mistakes throw a bad request, while a value of the wrong JSON type throws WrongType and
// ends as the handler's 500. The store is called once, after the last check, so a refused request
// leaves nothing behind.
QByteArray createTemplate(const ValueMap &in, const HttpApiServices &s)
{
    // The title is stored and answered in its trimmed form, and one made only of spaces is refused
    // like a missing one.
    const std::optional<QString> titleText = optionalText(in, "title");
    const QString title = titleText.value_or(QString()).trimmed();
    if (title.isEmpty())
        throwBadRequest(QStringLiteral("Field \"title\" is required and cannot be empty"));
    // Only the emptiness test trims. The match below takes the text as sent, so "run" with a
    // leading space is refused as invalid.
    const QString type = optionalText(in, "workoutType").value_or(QString());
    if (type.trimmed().isEmpty())
        throwBadRequest(QStringLiteral("Field \"workoutType\" is required"));
    // Takes the list's spelling instead of the caller's: "XCSKI" is stored as "xcSki". It stays
    // empty when nothing matches.
    QString matched;
    for (const QString &t : workoutTypes())
        if (t.toLower() == type.toLower())
            matched = t;
    if (matched.isEmpty())
        throwBadRequest(QStringLiteral("Invalid workoutType: ") + type
            + QStringLiteral(". Valid types: ") + workoutTypes().join(QStringLiteral(", ")));
    // A null or absent structure goes on as an empty list and gets the "required" message; any
    // other kind than a list is a wrong type.
    const Value &structureValue = in["structure"];
    if (!structureValue.isNull() && !structureValue.isList())
        throw WrongType("structure must be an array");
    const ValueList structure = structureValue.toList();
    if (structure.empty())
        throwBadRequest(QStringLiteral("Field \"structure\" is required and cannot be empty"));
    for (const Value &step : structure)
        if (auto problem = workoutStepProblem(step))
            throwBadRequest(QStringLiteral("Invalid structure format: ") + *problem);

    const std::optional<QString> description = optionalText(in, "description");
    // Collects only the figures that were sent, as doubles. An absent or null figure gets no key
    // in the template, so it stays distinct from a planned value of 0.
    ValueMap planned;
    for (const char *k : {"totalTimePlanned", "distancePlanned", "tssPlanned", "ifPlanned",
             "caloriesPlanned", "energyPlanned", "elevationGainPlanned"}) {
        const Value &v = in[k];
        if (v.isNull())
            continue;
        if (!v.isNumber())
            throw WrongType(std::string(k) + " must be a number");
        planned.insert(QString::fromLatin1(k), v.toDouble());
    }
    // Defaults to "meter". Unlike the workout type, the unit is compared with regard to case, so
    // "Meter" is refused.
    const QString unit = optionalText(in, "structureDisplayUnit").value_or(QStringLiteral("meter"));
    ValueList tagIds;
    // One id that is not a text refuses the whole request. Without the key, an empty list is
    // stored.
    if (!in["tagIds"].isNull()) {
        if (!in["tagIds"].isList())
            throw WrongType("tagIds must be an array of texts");
        for (const Value &id : in["tagIds"].toList()) {
            if (!id.isString())
                throw WrongType("tagIds must be an array of texts");
            tagIds.push_back(id);
        }
    }
    static const QStringList units {QStringLiteral("meter"), QStringLiteral("mile"),
        QStringLiteral("kilometer"), QStringLiteral("yard")};
    if (!units.contains(unit))
        throwBadRequest(QStringLiteral("Invalid structureDisplayUnit: ") + unit
            + QStringLiteral(". Valid units: ") + units.join(QStringLiteral(", ")));

    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Taken once, so that the stored createdDate and the createdAt in the answer are the same
    // moment.
    const DateTime now = DateTime::nowLocal();
    // The description key is written even when none was sent, with a null value, unlike the
    // planned figures added below.
    ValueMap t {{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
        {QStringLiteral("description"), description ? Value(description->trimmed()) : Value()},
        {QStringLiteral("workoutType"), matched}};
    for (const auto &[k, v] : planned)
        t.insert(k, v);
    t.insert(QStringLiteral("structure"), Value(structure));
    t.insert(QStringLiteral("structureDisplayUnit"), unit);
    t.insert(QStringLiteral("tagIds"), Value(tagIds));
    t.insert(QStringLiteral("createdDate"), now);
    // A missing store callback is turned into a failure, so the caller is never told of a template
    // that was not kept.
    const VoidResult stored = s.saveTemplate
        ? s.saveTemplate(t)
        : VoidResult(Failure(QStringLiteral("no template store")));
    if (stored.isFailure()) {
        getLogger("http_api")
            .error(QStringLiteral("Error creating training template via HTTP API"),
                stored.error().message);
        // The handler passes this exception on without logging it, so the cause is logged here,
        // before the throw.
        throw ApiException(
            ApiError::internalServerError(QStringLiteral("Failed to create training template")));
    }
    getLogger("http_api")
        .info(QStringLiteral("Successfully created training template via HTTP API: ") + id);
    // structureSteps counts the top level only: one step that holds three inner steps counts as 1.
    return toJsonBytes(
        Value(ValueMap {{QStringLiteral("success"), true}, {QStringLiteral("templateId"), id},
            {QStringLiteral("title"), title}, {QStringLiteral("workoutType"), matched},
            {QStringLiteral("structureSteps"), int64_t(structure.size())},
            {QStringLiteral("createdAt"), now.toIso8601String()},
            {QStringLiteral("message"),
                QStringLiteral("Training template \"%1\" created successfully").arg(title)}}));
}

// Creates one planned session per date, all sharing template, status and notes. Every check runs
// before the first save, but the saves are independent of one another, so some dates may be stored
// while others fail.
QByteArray scheduleSessions(const ValueMap &in, const HttpApiServices &s)
{
    const QString templateId = optionalText(in, "templateId").value_or(QString());
    if (templateId.trimmed().isEmpty())
        throwBadRequest(QStringLiteral("Field \"templateId\" is required and cannot be empty"));
    const std::optional<QString> one = optionalText(in, "scheduledDate");
    const Value &manyValue = in["scheduledDates"];
    if (!manyValue.isNull() && !manyValue.isList())
        throw WrongType("scheduledDates must be an array");
    // An empty array counts as not given: "scheduledDate" together with an empty "scheduledDates"
    // is accepted, and an empty array alone is refused.
    const ValueList many = manyValue.toList();
    if (!one && many.empty())
        throwBadRequest(
            QStringLiteral("Either \"scheduledDate\" or \"scheduledDates\" must be provided"));
    if (one && !many.empty())
        throwBadRequest(
            QStringLiteral("Provide either \"scheduledDate\" or \"scheduledDates\", not both"));
    // All dates are parsed before anything is saved, so one bad entry in the array keeps the whole
    // request from being stored.
    std::vector<DateTime> dates;
    if (one) {
        const auto d = parseApiDateTime(*one);
        if (!d)
            throwBadRequest(QStringLiteral("Invalid scheduledDate format. Use ISO8601 format "
                                           "(e.g., \"2025-01-15T09:00:00Z\")"));
        dates.push_back(*d);
    }
    for (const Value &item : many) {
        // An entry that is no text is turned into its display text and parsed like the others, so
        // a date that cannot be read is answered as a bad request quoting it, not as a wrong type.
        const QString text = item.isString() ? item.toString() : item.toDisplayString();
        const auto d = parseApiDateTime(text);
        if (!d)
            throwBadRequest(QStringLiteral("Invalid date format in scheduledDates: ") + text
                + QStringLiteral(". Use ISO8601 format (e.g., \"2025-01-15T09:00:00Z\")"));
        dates.push_back(*d);
    }
    const QString statusText = optionalText(in, "status").value_or(QStringLiteral("scheduled"));
    // Filled with the matching list name, so "Completed" is stored as "completed"; still empty
    // after the loop means no match.
    QString status;
    for (const QString &name : plannedStatuses())
        if (name == statusText.toLower())
            status = name;
    if (status.isEmpty())
        throwBadRequest(QStringLiteral("Invalid status: ") + statusText
            + QStringLiteral(". Valid statuses: ") + plannedStatuses().join(QStringLiteral(", ")));
    const std::optional<QString> notes = optionalText(in, "notes");
    const Value &validate = in["validateTemplate"];
    if (!validate.isNull() && !validate.isBool())
        throw WrongType("validateTemplate must be true or false");
    // Validation is on by default; only an explicit false skips the lookup.
    if (validate.toBool(true)) {
        QueryRows templates;
        // Without a template callback the list stays empty, so the id is then reported as not
        // found.
        if (s.templates) {
            auto listed = s.templates();
            // Not an ApiException, so handleScheduleSession logs the message and answers with its
            // general 500.
            if (!listed)
                throw std::runtime_error(listed.error().message.toStdString());
            templates = listed.value();
        }
        QStringList available;
        // The loop goes on after a match because it also gathers every id and title for the
        // not-found message.
        bool found = false;
        for (const ValueMap &t : templates) {
            found = found || t["id"].toString() == templateId; // exactly as sent
            available << t["id"].toString() + QStringLiteral(" (") + t["title"].toString()
                    + QLatin1Char(')');
        }
        if (!found)
            throw ApiException(ApiError::notFound(
                QStringLiteral("Template with ID \"%1\" not found").arg(templateId),
                QStringLiteral("Available templates: ") + available.join(QStringLiteral(", "))));
    }

    ValueList saved;
    // Grows in step with saved, so that equal indexes mean the same session. The dates vector
    // cannot serve for this: if the first of two dates fails to save, saved[0] belongs to
    // dates[1].
    std::vector<DateTime> savedDates;
    for (const DateTime &d : dates) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The store receives the date as a DateTime and the notes and template id trimmed; the
        // answer built further down repeats the notes and id as sent.
        const ValueMap session {{QStringLiteral("id"), id},
            {QStringLiteral("templateId"), templateId.trimmed()},
            {QStringLiteral("scheduledDate"), d}, {QStringLiteral("status"), status},
            {QStringLiteral("notes"), notes ? Value(notes->trimmed()) : Value()},
            {QStringLiteral("createdDate"), DateTime::nowLocal()},
            {QStringLiteral("tagIds"), Value(ValueList {})}};
        const VoidResult stored = s.savePlannedSession
            ? s.savePlannedSession(session)
            : VoidResult(Failure(QStringLiteral("no planned-session store")));
        if (stored.isFailure()) {
            getLogger("http_api")
                .error(QStringLiteral("Failed to save planned session: ") + stored.error().message);
            // A failed save is logged and skipped so that the remaining dates still get their
            // turn. With three dates and one failure the answer reports sessionsCreated as 2.
            continue;
        }
        getLogger("http_api")
            .info(QStringLiteral("Successfully scheduled training session via HTTP API: ") + id
                + QStringLiteral(" for ") + d.toIso8601String());
        savedDates.push_back(d);
        saved.push_back(Value(
            ValueMap {{QStringLiteral("sessionId"), id}, {QStringLiteral("templateId"), templateId},
                // In the session list's form: local time without a zone, as every API time.
                {QStringLiteral("scheduledDate"), serializeApiValue(Value(d.toLocal()))},
                {QStringLiteral("status"), status},
                {QStringLiteral("notes"), notes ? Value(*notes) : Value()}}));
    }
    // A request that saved nothing has failed; a 200 "success" would hide it from the caller.
    if (saved.empty())
        throw ApiException(
            ApiError::internalServerError(QStringLiteral("Failed to schedule training session"),
                QStringLiteral("No planned session could be saved")));
    // The shape of the answer follows the number saved, not the number requested: a single session
    // has its fields at the top level instead of in a "sessions" array. Two dates of which one
    // failed also end here.
    if (saved.size() == 1) {
        ValueMap single {{QStringLiteral("success"), true}};
        for (const auto &[k, v] : saved[0].toMap())
            single.insert(k, v);
        const DateTime local = savedDates[0].toLocal();
        single.insert(QStringLiteral("message"),
            QStringLiteral("Training session scheduled successfully for ")
                + local.date().toString(Qt::ISODate) + QLatin1Char(' ')
                + local.time().toString(QStringLiteral("HH:mm:ss")));
        return toJsonBytes(Value(single));
    }
    return toJsonBytes(Value(ValueMap {{QStringLiteral("success"), true},
        {QStringLiteral("sessionsCreated"), int64_t(saved.size())},
        {QStringLiteral("sessions"), Value(saved)}, {QStringLiteral("templateId"), templateId},
        {QStringLiteral("message"),
            QStringLiteral("Successfully scheduled %1 training sessions").arg(saved.size())}}));
}

} // namespace

QByteArray handleCreateTemplate(const QByteArray &body, const HttpApiServices &s)
{
    const ValueMap in = bodyObject(body);
    try {
        return createTemplate(in, s);
    } catch (const ApiException &) {
        // Passed on as it is, so that a bad request keeps its own status and message instead of
        // becoming the general 500 below.
        throw;
    } catch (const std::exception &e) {
        // The cause stays in the log; the answer names only what failed.
        getLogger("http_api")
            .error(QStringLiteral("Error creating training template via HTTP API"),
                QString::fromUtf8(e.what()));
        throw ApiException(
            ApiError::internalServerError(QStringLiteral("Failed to create training template")));
    }
}

// Sorts errors the same way as handleCreateTemplate. A template listing that failed during
// validation also arrives here as a plain runtime_error.
QByteArray handleScheduleSession(const QByteArray &body, const HttpApiServices &s)
{
    const ValueMap in = bodyObject(body);
    try {
        return scheduleSessions(in, s);
    } catch (const ApiException &) {
        throw;
    } catch (const std::exception &e) {
        getLogger("http_api")
            .error(QStringLiteral("Error scheduling training session via HTTP API"),
                QString::fromUtf8(e.what()));
        throw ApiException(
            ApiError::internalServerError(QStringLiteral("Failed to schedule training session")));
    }
}

QByteArray handleListTemplates(const HttpApiServices &s)
{
    // Stays empty when no callback is set, which answers success with a count of 0. Only a
    // callback that reports a failure leads to an error.
    QueryRows templates;
    if (s.templates) {
        auto r = s.templates();
        if (!r) {
            getLogger("http_api")
                .error(QStringLiteral("Error listing training templates via HTTP API"),
                    r.error().message);
            throw ApiException(
                ApiError::internalServerError(QStringLiteral("Failed to list training templates")));
        }
        templates = r.value();
    }
    ValueList list;
    for (const ValueMap &t : templates) {
        // Each item gets the same keys whatever the row holds; a value missing from the row is
        // sent as null.
        ValueMap item;
        for (const char *key :
            {"id", "title", "description", "workoutType", "totalTimePlanned", "distancePlanned"})
            item.insert(QString::fromLatin1(key), t[key]);
        // The structure itself is left out of the listing; only the number of its top-level steps
        // is sent.
        item.insert(QStringLiteral("structureSteps"), int64_t(t["structure"].toList().size()));
        // Null becomes an empty array, so clients can loop over tagIds without a test.
        item.insert(
            QStringLiteral("tagIds"), t["tagIds"].isNull() ? Value(ValueList {}) : t["tagIds"]);
        item.insert(QStringLiteral("createdDate"), t["createdDate"]);
        list.push_back(serializeApiValue(Value(item)));
    }
    return toJsonBytes(Value(
        ValueMap {{QStringLiteral("success"), true}, {QStringLiteral("templates"), Value(list)},
            {QStringLiteral("count"), int64_t(list.size())}}));
}

// Works like handleListTemplates: no callback gives an empty list, a failing one gives a 500.
QByteArray handleListSessions(const HttpApiServices &s)
{
    QueryRows sessions;
    if (s.plannedSessions) {
        auto r = s.plannedSessions();
        if (!r) {
            getLogger("http_api")
                .error(QStringLiteral("Error listing planned training sessions via HTTP API"),
                    r.error().message);
            throw ApiException(ApiError::internalServerError(
                QStringLiteral("Failed to list planned training sessions")));
        }
        sessions = r.value();
    }
    ValueList list;
    for (const ValueMap &t : sessions) {
        // Only these keys leave the store; others that a session is saved with, such as tagIds,
        // are not listed.
        ValueMap item;
        for (const char *key :
            {"id", "templateId", "scheduledDate", "status", "notes", "createdDate"})
            item.insert(QString::fromLatin1(key), t[key]);
        list.push_back(serializeApiValue(Value(item)));
    }
    return toJsonBytes(Value(
        ValueMap {{QStringLiteral("success"), true}, {QStringLiteral("sessions"), Value(list)},
            {QStringLiteral("count"), int64_t(list.size())}}));
}

} // namespace velmora
