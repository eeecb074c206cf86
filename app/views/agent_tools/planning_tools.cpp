/*
 * Answers the assistant's calls for planned training sessions and for the templates they are built
 * from, and registers the handlers under their tool names. A handler reads its arguments from a
 * ValueMap, gets its stores and use cases from the ServiceRegistry, and returns a ValueMap with a
 * success flag and either data or error texts. Helpers signal bad input by throwing, and each
 * handler ends in a catch that turns whatever was thrown into a failed reply, so no exception
 * thrown inside that block leaves it. Writes come after argument checks, and updates edit a copy
 * of the stored record. No state is kept between calls; what persists lives in the stores behind
 * the registry.
 */
#include "views/agent_tools/planning_tools.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/agent_transport/mcp/mcp.h"
#include "features/planning/planning_use_cases.h"
#include "features/tag_store/data/abstract_tag.h"
#include "models/widget_models/uuid_text.h"
#include "stores/database/velmora_database.h"
#include "views/agent_tools/tool_support.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// 24 hours in microseconds: 24 × 3600 × 1,000,000. A session dated less than this far in the past
// is scheduled without a warning.
constexpr int64_t kPastGraceUs = 86'400'000'000LL;
// The position in this list is cast straight to PlannedSessionStatus by statusNamed, so the order
// must follow the enumerators. The names must also stay lower case, because the statusFilter check
// lowers its input before searching here.
const QStringList kStatusNames {QStringLiteral("scheduled"), QStringLiteral("completed"),
    QStringLiteral("skipped"), QStringLiteral("rescheduled")};
// workoutTypeNamed casts the position to WorkoutType, so a new type has to be added at the same
// place here as in the enum. The same list is quoted to the assistant when a type is refused.
const QStringList kWorkoutTypeNames {QStringLiteral("swim"), QStringLiteral("bike"),
    QStringLiteral("run"), QStringLiteral("xTrain"), QStringLiteral("mtb"),
    QStringLiteral("strength"), QStringLiteral("xcSki"), QStringLiteral("rowing"),
    QStringLiteral("walk"), QStringLiteral("other")};
// These are matched exactly, case included: "meter" is accepted and "Meter" is refused.
const QStringList kDisplayUnits {QStringLiteral("meter"), QStringLiteral("mile"),
    QStringLiteral("kilometer"), QStringLiteral("yard")};
// Argument names of the optional planned totals. readTotals pairs them by index with its array of
// member pointers, so both must have the same order and length.
const char *const kTotals[] = {"totalTimePlanned", "distancePlanned", "tssPlanned", "ifPlanned",
    "caloriesPlanned", "energyPlanned", "elevationGainPlanned"};

// Turns a service that is not registered into a ToolFailure carrying the name passed in, which the
// calling handler's catch then reports. Callers can therefore use the result without a null check.
// The name is passed as text and must be kept in step with T by hand.
template<typename T> std::shared_ptr<T> registered(ServiceRegistry &registry, const char *name)
{
    auto service = registry.tryFind<T>();
    if (!service)
        throw ToolFailure(QStringLiteral("Exception: ") + QLatin1String(name)
            + QStringLiteral(" is not registered"));
    return service;
}

std::shared_ptr<AbstractPlannedTrainingSessionRepository> plannedStore(ServiceRegistry &registry)
{
    return registered<AbstractPlannedTrainingSessionRepository>(
        registry, "AbstractPlannedTrainingSessionRepository");
}

std::shared_ptr<AbstractTrainingSessionTemplateRepository> templateStore(ServiceRegistry &registry)
{
    return registered<AbstractTrainingSessionTemplateRepository>(
        registry, "AbstractTrainingSessionTemplateRepository");
}

// Linear search that returns the first match or null. The pointer goes into records, so the vector
// must outlive it and must not be resized or reordered while it is in use; handlers keep the
// loaded list in a local for this reason. The match is exact, so callers trim the id first.
template<typename R> const R *findById(const std::vector<R> &records, const QString &id)
{
    const auto found = std::find_if(
        records.begin(), records.end(), [&](const R &record) { return record.id == id; });
    return found == records.end() ? nullptr : &*found;
}

// A reply the tool answers itself, without the failure wrapping.
ValueMap refusal(const QString &error, const QString &message)
{
    return ValueMap {{"success", false}, {"error", error}, {"message", message}};
}
// Short form for when the error already reads well as the message; the one text fills both fields.
ValueMap refusal(const QString &text)
{
    return refusal(text, text);
}

// Inside a catch: the failure's text, logged at error level first.
QString caughtFailure(const char *logText)
{
    // The text may quote the call's arguments and stored titles: it goes to the assistant only.
    toolLog().error(QString::fromLatin1(logText));
    return toolFailureText(std::current_exception());
}

// The failed reply of a reader: its list empty and a zero count.
ValueMap readerFailure(const char *listKey, const QString &text, const QString &prefix)
{
    // The bare text goes into error and the prefixed one into message. The list and count keys are
    // present as on success, so the reply of a reader has these keys either way.
    return ValueMap {{"success", false}, {QString::fromLatin1(listKey), Value(ValueList {})},
        {"count", 0}, {"error", text}, {"message", prefix + text}};
}

QString statusFailure(const QString &given)
{
    return QStringLiteral("Invalid status: ") + given + QStringLiteral(". Valid statuses: ")
        + kStatusNames.join(QStringLiteral(", "));
}

// Matches without regard to case, so "Completed" is found at index 1 and becomes the enumerator
// with value 1. An unknown name gives nullopt, and the caller words the refusal with
// statusFailure.
std::optional<PlannedSessionStatus> statusNamed(const QString &text)
{
    for (qsizetype i = 0; i < kStatusNames.size(); ++i)
        if (kStatusNames[i].compare(text, Qt::CaseInsensitive) == 0)
            return PlannedSessionStatus(i);
    return std::nullopt;
}

// Same index cast as statusNamed. Ignoring case matters here because some names have inner
// capitals: "xtrain" still finds "xTrain" at index 3.
std::optional<WorkoutType> workoutTypeNamed(const QString &text)
{
    for (qsizetype i = 0; i < kWorkoutTypeNames.size(); ++i)
        if (kWorkoutTypeNames[i].compare(text, Qt::CaseInsensitive) == 0)
            return WorkoutType(i);
    return std::nullopt;
}

// The nullable overloads keep an unset field visible in a reply as an explicit null instead of
// leaving its key out.
Value nullable(const std::optional<QString> &text)
{
    return text ? Value(*text) : Value();
}
Value nullable(const std::optional<DateTime> &date)
{
    return date ? Value(date->toIso8601String()) : Value();
}
Value nullable(const std::optional<double> &number)
{
    return number ? Value(*number) : Value();
}

ValueList textList(const QStringList &texts)
{
    ValueList list;
    for (const QString &text : texts)
        list.push_back(Value(text));
    return list;
}

// The date arguments of the two readers; a failure is an argument error with its own message.
std::optional<DateTime> dateArgument(
    const ValueMap &arguments, const QString &key, const QString &example)
{
    const std::optional<QString> text = optionalText(arguments, key);
    // An argument that was not given is no error and yields nullopt; text that was given but
    // cannot be parsed throws. Callers can thus tell "no bound" from "bad bound".
    if (!text)
        return std::nullopt;
    const auto parsed = DateTime::tryParse(*text);
    if (!parsed)
        throw ToolArgumentError(QStringLiteral("Invalid ") + key
            + QStringLiteral(" format. Use ISO8601 format (e.g., \"") + example
            + QStringLiteral("\")"));
    return parsed;
}

// The elements of an id list that are texts and not blank, trimmed.
QStringList idList(const Value &list)
{
    // Unusable elements are dropped without an error, so [" a ", "", 5] yields just "a". The
    // result can be empty even for a non-empty list, which idsToDelete checks for.
    QStringList ids;
    for (const Value &element : list.toList())
        if (element.isString() && !element.toString().trimmed().isEmpty())
            ids << element.toString().trimmed();
    return ids;
}

// Lets null through as "not given" and throws for a value of another type, naming the key and the
// type found. Callers then treat a null result like an empty list, or test isList() where the
// difference matters.
const Value &listValue(const ValueMap &arguments, const QString &key)
{
    const Value &value = arguments.value(key);
    if (!value.isNull() && !value.isList())
        throw ToolFailure(key + QStringLiteral(" must be a list, got: ") + jsonTypeName(value));
    return value;
}

// Exactly one of a single text and a non-empty list (an empty list counts as absent).
struct OneOrMany
{
    std::optional<QString> one;
    Value many; // a non-empty list when one is absent
};

OneOrMany oneOrMany(const ValueMap &arguments, const QString &single, const QString &plural)
{
    // The plural argument is type checked here even when the single one is present, so a plural of
    // the wrong type fails before the two rules below are applied.
    OneOrMany given {optionalText(arguments, single), listValue(arguments, plural)};
    const bool hasMany = !given.many.toList().empty();
    // After both checks exactly one side is filled. Callers build on this: when one is unset, many
    // has at least one element.
    if (!given.one && !hasMany)
        throw ToolArgumentError(
            QStringLiteral("Either %1 or %2 must be provided").arg(single, plural));
    if (given.one && hasMany)
        throw ToolArgumentError(
            QStringLiteral("Provide either %1 or %2, not both").arg(single, plural));
    return given;
}

// The ids of a delete: the trimmed single id, or the list's usable ids.
QStringList idsToDelete(const ValueMap &arguments, const QString &single, const QString &plural,
    const QString &noneLeft)
{
    // A single id of blanks only passes oneOrMany as given but adds nothing to ids, so it ends in
    // the noneLeft error just like a list without usable ids. The result is therefore never empty.
    const OneOrMany given = oneOrMany(arguments, single, plural);
    QStringList ids;
    if (given.one) {
        if (!given.one->trimmed().isEmpty())
            ids << given.one->trimmed();
    } else {
        ids = idList(given.many);
    }
    if (ids.isEmpty())
        throw ToolArgumentError(noneLeft);
    return ids;
}

// Local time without an offset, for sentences meant to be read by a person. In a zone one hour
// ahead of UTC, 2025-01-15T09:00:00Z reads "2025-01-15 10:00:00". The structured fields of the
// replies use toIso8601String instead.
QString localSeconds(const DateTime &date)
{
    return date.toLocal().toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Describes one saved session. The template id and notes are echoed as the caller sent them, while
// the stored session holds the trimmed forms; the other fields come from the session itself.
ValueMap scheduledEntry(const PlannedTrainingSession &session, const QString &templateIdGiven,
    const std::optional<QString> &notesGiven)
{
    return ValueMap {{"sessionId", session.id}, {"templateId", templateIdGiven},
        {"scheduledDate", session.scheduledDate.toIso8601String()},
        {"status", valueName(session.status)}, {"notes", nullable(notesGiven)}};
}

// Deletes each id among the records loaded once; a missing or failing id is listed in failed
// and the next one follows. done() gets each deleted record.
template<typename R, typename Remove, typename Done>
ValueList deleteEach(const QStringList &ids, const std::vector<R> &records, const char *missing,
    const QString &idKey, const QString &failureLog, Remove remove, Done done)
{
    ValueList failed;
    for (const QString &id : ids) {
        // The try sits inside the loop so that one bad id cannot stop the ids after it. A missing
        // record is thrown as well, which gives both kinds of failure the same path into the
        // failed list.
        try {
            // The lookup uses the list loaded before the first deletion, so found stays valid
            // after remove has run and done can still read the title or date of the record just
            // deleted.
            const R *found = findById(records, id);
            if (!found)
                throw std::runtime_error(missing);
            // Must come before done: a failed removal throws here, and the record is then reported
            // in failed and not counted as deleted.
            throwIfFailed(remove(id));
            done(*found);
        } catch (...) {
            const QString text = toolFailureText(std::current_exception());
            failed.push_back(Value(ValueMap {{idKey, id}, {"error", text}}));
            toolLog().warning(failureLog + id);
        }
    }
    return failed;
}

// The reply of a delete: oneDone when exactly one went and nothing failed; plural names several
// records ("planned training sessions"), unit one of them in the counts ("session").
ValueMap deletionReply(const ValueList &deleted, const ValueList &failed, const QString &oneDone,
    const QString &plural, const QString &unit)
{
    const auto nDeleted = int64_t(deleted.size());
    const auto nFailed = int64_t(failed.size());
    // Four outcomes, with sessions as the example: 1 deleted and 0 failed gives oneDone; 3 and 0
    // gives "Successfully deleted 3 planned training sessions"; 2 and 1 gives "Deleted 2
    // session(s), 1 failed"; 0 and 2 gives "Failed to delete 2 session(s). Check errors for
    // details."
    QString message;
    if (nFailed == 0 && nDeleted == 1)
        message = oneDone;
    else if (nFailed == 0)
        message = QStringLiteral("Successfully deleted %1 ").arg(nDeleted) + plural;
    else if (nDeleted > 0)
        message
            = QStringLiteral("Deleted %1 %2(s), %3 failed").arg(nDeleted).arg(unit).arg(nFailed);
    else
        message = QStringLiteral("Failed to delete %1 %2(s). Check errors for details.")
                      .arg(nFailed)
                      .arg(unit);
    // A single failure makes success false even if other records were deleted. deletedCount and
    // the deleted list show what went, so a caller need not repeat the whole request.
    ValueMap reply {{"success", nFailed == 0}, {"deletedCount", nDeleted}, {"failedCount", nFailed},
        {"deleted", Value(deleted)}, {"failed", Value(failed)}, {"message", message}};
    // A failed reply reaches the assistant as its error alone: say what went and what did not.
    if (nFailed > 0) {
        // Joins the error texts in request order. One deletion and one missing session give
        // "Deleted 1 session(s), 1 failed (Session not found)".
        QStringList failures;
        for (const Value &f : failed)
            failures << f.toMap().value(u"error").toString();
        reply.insert(QStringLiteral("error"),
            message + QStringLiteral(" (") + failures.join(QStringLiteral("; "))
                + QStringLiteral(")"));
    }
    return reply;
}

// For a delete call that broke off as a whole, such as on bad arguments or a missing store. It has
// the same keys as deletionReply, with zero counts and empty lists.
ValueMap deletionFailure(const QString &text, const QString &prefix)
{
    return ValueMap {{"success", false}, {"deletedCount", 0}, {"failedCount", 0},
        {"deleted", Value(ValueList {})}, {"failed", Value(ValueList {})}, {"error", text},
        {"message", prefix + text}};
}

} // namespace

// ---- planned sessions -------------------------------------------------------------------

Value scheduleTrainingSessionTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    toolLog().debug(QStringLiteral("Scheduling training session"));
    try {
        // The untrimmed id is kept because error texts and the reply quote it as sent. The lookup
        // and the stored session use trimmedId instead.
        const QString templateId
            = optionalText(arguments, QStringLiteral("templateId")).value_or(QString());
        if (templateId.trimmed().isEmpty())
            throw ToolArgumentError(QStringLiteral("templateId is required and cannot be empty"));
        const OneOrMany given = oneOrMany(
            arguments, QStringLiteral("scheduledDate"), QStringLiteral("scheduledDates"));
        // All dates are parsed before the first save, so one malformed entry in scheduledDates
        // rejects the call with nothing stored.
        std::vector<DateTime> dates;
        if (!given.one) {
            for (const Value &element : given.many.toList()) {
                // textForm also accepts an element that is not text, so such a value reaches the
                // parser and can be quoted in the error.
                const QString text = textForm(element);
                const auto parsed = DateTime::tryParse(text);
                if (!parsed)
                    throw ToolArgumentError(
                        QStringLiteral("Invalid date format in scheduledDates: ") + text
                        + QStringLiteral(". Use ISO8601 format (e.g., \"2025-01-15T09:00:00Z\")"));
                dates.push_back(*parsed);
            }
        } else {
            const auto parsed = DateTime::tryParse(*given.one);
            if (!parsed)
                throw ToolArgumentError(QStringLiteral("Invalid scheduledDate format. Use ISO8601 "
                                                       "format (e.g., \"2025-01-15T09:00:00Z\")"));
            dates.push_back(*parsed);
        }
        // A past date is logged but still scheduled. A date 23 hours ago passes silently, and one
        // 25 hours ago leaves a warning.
        const DateTime pastLimit
            = DateTime::nowUtc().subtract(Duration::microseconds(kPastGraceUs));
        for (const DateTime &date : dates)
            if (date.isBefore(pastLimit))
                toolLog().warning(QStringLiteral("Scheduling a session for a past date"));
        const QString statusText = optionalText(arguments, QStringLiteral("status"))
                                       .value_or(QStringLiteral("scheduled"));
        const auto status = statusNamed(statusText);
        if (!status)
            throw ToolArgumentError(statusFailure(statusText));
        const std::optional<QString> notes = optionalText(arguments, QStringLiteral("notes"));
        const QString trimmedId = templateId.trimmed();
        // The check runs unless validateTemplate is explicitly false. Skipping it allows a session
        // whose template does not exist, which getPlannedSessionsTool later lists as "Unknown
        // Template".
        if (optionalBool(arguments, QStringLiteral("validateTemplate")).value_or(true)) {
            const auto templates = templateStore(registry)->getTemplates();
            // The stored id is the trimmed one, so that is what must exist.
            if (!findById(templates, trimmedId)) {
                if (templates.empty())
                    throw ToolArgumentError(QStringLiteral("Template with ID \"") + templateId
                        + QStringLiteral("\" not found. No templates exist in the system. Use "
                                         "create_training_template to create one first."));
                // The refusal lists the id and title of each stored template, so the assistant can
                // pick a valid id for its next call without listing them separately.
                QStringList items;
                for (const TrainingSessionTemplate &t : templates)
                    items << QStringLiteral("{ id: \"%1\", name: \"%2\" }").arg(t.id, t.title);
                throw ToolArgumentError(QStringLiteral("Template with ID \"") + templateId
                    + QStringLiteral("\" not found. Available templates: ")
                    + items.join(QStringLiteral(", ")));
            }
        }
        // Resolved before the loop, so a missing use case fails the call before any session is
        // stored.
        const auto save = registered<SavePlannedTrainingSessionUseCase>(
            registry, "SavePlannedTrainingSessionUseCase");
        ValueList entries;
        ValueList failures;
        // Each date becomes its own session with its own id, and a failed save does not stop the
        // following dates. With three dates of which the second fails, two sessions remain stored
        // and failures has one entry.
        for (const DateTime &date : dates) {
            PlannedTrainingSession session;
            session.id = newUuidV4();
            session.templateId = trimmedId;
            session.scheduledDate = date;
            session.status = *status;
            // Notes that were not given leave the field unset, which later reads as null instead
            // of empty text.
            if (notes)
                session.notes = notes->trimmed();
            session.createdDate = DateTime::nowLocal();
            const VoidResult saved = save->call(session);
            if (saved) {
                entries.push_back(Value(scheduledEntry(session, templateId, notes)));
                toolLog().info(
                    QStringLiteral("Successfully scheduled training session: ") + session.id);
            } else {
                toolLog().error(
                    QStringLiteral("Failed to save planned session: ") + saved.error().message);
                failures.push_back(Value(ValueMap {
                    {"scheduledDate", date.toIso8601String()}, {"error", saved.error().message}}));
            }
        }
        // A schedule that saved nothing is a failure, and one that saved part says what failed.
        if (entries.empty()) {
            // front() is valid here: oneOrMany guarantees at least one date, each date adds to
            // entries or failures, and entries is empty. The first failure's text stands for the
            // whole call, and the complete list goes under failed.
            const QString text = failures.front().toMap().value(u"error").toString();
            ValueMap reply
                = toolFailureReply(text, QStringLiteral("Failed to schedule training session: "));
            reply.insert(QStringLiteral("sessionsCreated"), 0);
            reply.insert(QStringLiteral("failed"), Value(failures));
            return reply;
        }
        // A single session is answered flat, with sessionId, scheduledDate and the rest at the top
        // level beside success and without sessionsCreated. As soon as there are several sessions,
        // or one saved and others failed, the list form below is used.
        if (entries.size() == 1 && failures.empty()) {
            ValueMap reply {{"success", true}};
            for (const auto &[key, value] : entries.front().toMap())
                reply.insert(key, value);
            return reply;
        }
        // A partly saved schedule still counts as success; the failed key is added just when some
        // date could not be stored.
        ValueMap reply {{"success", true}, {"sessionsCreated", int64_t(entries.size())},
            {"sessions", Value(entries)}, {"templateId", templateId}};
        if (!failures.empty())
            reply.insert(QStringLiteral("failed"), Value(failures));
        return reply;
    } catch (...) {
        return toolFailureReply(caughtFailure("Error scheduling training session"),
            QStringLiteral("Failed to schedule training session: "));
    }
}

Value updatePlannedSessionTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    toolLog().debug(QStringLiteral("Updating planned session"));
    try {
        const QString sessionId
            = optionalText(arguments, QStringLiteral("sessionId")).value_or(QString());
        if (sessionId.trimmed().isEmpty())
            return refusal(QStringLiteral("sessionId is required"),
                QStringLiteral("sessionId is required to update a planned session"));
        // Copied into a local because found points into this list.
        const auto sessions = plannedStore(registry)->getPlannedSessions();
        const PlannedTrainingSession *found = findById(sessions, sessionId.trimmed());
        if (!found)
            return refusal(QStringLiteral("Planned session not found: ") + sessionId,
                QStringLiteral("No planned session found with ID: ") + sessionId);
        // Edits go to a copy, so fields not named in the arguments keep their stored values. The
        // copy reaches the store through the use case at the end, which means a refusal on the way
        // leaves the stored session untouched.
        PlannedTrainingSession session = *found;
        if (const auto dateText = optionalText(arguments, QStringLiteral("scheduledDate"))) {
            const auto parsed = DateTime::tryParse(*dateText);
            if (!parsed)
                return refusal(QStringLiteral("Invalid scheduledDate format: ") + *dateText
                        + QStringLiteral(". Use ISO8601 format."),
                    QStringLiteral("Invalid date format. Use ISO8601 (e.g., "
                                   "\"2025-01-15T00:00:00Z\")."));
            session.scheduledDate = *parsed;
        }
        if (const auto statusText = optionalText(arguments, QStringLiteral("status"))) {
            const auto status = statusNamed(*statusText);
            if (!status)
                return refusal(statusFailure(*statusText));
            session.status = *status;
        }
        // A null counts as not given, so it cannot clear the field. The new id is not looked up
        // among the templates here.
        if (arguments.contains(u"templateId") && !arguments.value(u"templateId").isNull())
            session.templateId = textForm(arguments.value(u"templateId")).trimmed();
        // Stored exactly as given, without trimming.
        if (arguments.contains(u"notes") && !arguments.value(u"notes").isNull())
            session.notes = textForm(arguments.value(u"notes"));
        // Set after the checks above, so that it goes with an update that is really attempted.
        // createdDate is left as it was stored.
        session.modifiedDate = DateTime::nowLocal();
        // The shared_ptr returned by registered is a temporary that lives to the end of this full
        // expression, so the use case stays alive during the call.
        const VoidResult updated = registered<UpdatePlannedTrainingSessionUseCase>(
            registry, "UpdatePlannedTrainingSessionUseCase")
                                       ->call(session);
        if (!updated)
            return toolFailureReply(
                updated.error().message, QStringLiteral("Failed to update planned session: "));
        toolLog().info(QStringLiteral("Successfully updated planned session: ") + sessionId);
        return ValueMap {{"success", true}, {"sessionId", sessionId},
            {"templateId", session.templateId},
            {"scheduledDate", session.scheduledDate.toIso8601String()},
            {"status", valueName(session.status)}, {"action", "updated"},
            {"message", "Planned session updated successfully"}};
    } catch (...) {
        return toolFailureReply(caughtFailure("Error updating planned session"),
            QStringLiteral("Failed to update planned session: "));
    }
}

Value deletePlannedSessionTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    toolLog().debug(QStringLiteral("Deleting planned training session(s)"));
    try {
        const QStringList ids = idsToDelete(arguments, QStringLiteral("sessionId"),
            QStringLiteral("sessionIds"), QStringLiteral("No valid session IDs provided"));
        const auto store = plannedStore(registry);
        ValueList deleted;
        // Holds the date of the session deleted last. deletionReply uses the sentence built from
        // it when exactly one was deleted and none failed, and in that case the last one is the
        // only one.
        std::optional<DateTime> onlyDate;
        // The list is loaded once and passed in, and the two lambdas supply what differs from
        // deleting templates: how to remove an id and what to record about the deleted session.
        const ValueList failed = deleteEach(
            ids, store->getPlannedSessions(), "Session not found", QStringLiteral("sessionId"),
            QStringLiteral("Failed to delete planned session: "),
            [&](const QString &id) { return store->deletePlannedSession(id); },
            [&](const PlannedTrainingSession &s) {
                deleted.push_back(Value(ValueMap {{"sessionId", s.id},
                    {"scheduledDate", s.scheduledDate.toIso8601String()},
                    {"templateId", s.templateId}}));
                onlyDate = s.scheduledDate;
                toolLog().info(QStringLiteral("Successfully deleted planned training session: ")
                    + s.id + QStringLiteral(" (scheduled for ") + s.scheduledDate.toIso8601String()
                    + QStringLiteral(")"));
            });
        // The argument is evaluated before deletionReply picks a message, so the date must be
        // tested first; if every deletion failed, onlyDate is unset and must not be dereferenced.
        return deletionReply(deleted, failed,
            onlyDate ? QStringLiteral("Planned training session for ") + localSeconds(*onlyDate)
                    + QStringLiteral(" deleted successfully")
                     : QString(),
            QStringLiteral("planned training sessions"), QStringLiteral("session"));
    } catch (...) {
        return deletionFailure(caughtFailure("Error deleting planned training session(s)"),
            QStringLiteral("Failed to delete planned training session(s): "));
    }
}

Value getPlannedSessionsTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    toolLog().debug(QStringLiteral("Getting planned sessions"));
    try {
        std::optional<DateTime> start = dateArgument(
            arguments, QStringLiteral("startDate"), QStringLiteral("2025-01-15T00:00:00Z"));
        std::optional<DateTime> end = dateArgument(
            arguments, QStringLiteral("endDate"), QStringLiteral("2025-01-31T23:59:59Z"));
        // A lone bound is used for both ends: startDate 2025-01-15T00:00:00Z alone asks for the
        // range from that instant to the same instant. From here on start and end are either both
        // set or both unset, so testing start is enough before reading *end.
        if (start && !end)
            end = start;
        if (end && !start)
            start = end;
        if (start && start->isAfter(*end))
            throw ToolArgumentError(QStringLiteral("startDate cannot be after endDate"));
        const auto store = plannedStore(registry);
        // Without any date the whole store is read; otherwise the store does the range selection.
        const auto sessions = start ? store->getPlannedSessionsForDateRange(*start, *end)
                                    : store->getPlannedSessions();
        // Indexed by id once, so that the loop over the sessions needs no search through the
        // templates for each of them.
        QHash<QString, TrainingSessionTemplate> templates;
        // The first template with an id wins, as in findById; insert alone would let a later
        // duplicate replace it.
        for (auto &t : templateStore(registry)->getTemplates())
            if (!templates.contains(t.id))
                templates.insert(t.id, t);
        // Maps a tag id to its display name: a custom name if there is one and it is not empty,
        // else the tag type code. A failed read of the tags throws through valueOrThrow and fails
        // the whole call.
        QHash<QString, QString> tagNames;
        for (const AbstractTag &tag : valueOrThrow(getAbstractTags(*databaseOf(registry))))
            tagNames.insert(tag.id,
                tag.customName && !tag.customName->isEmpty() ? *tag.customName : tag.tagTypeCode);
        ValueList entries;
        for (const PlannedTrainingSession &s : sessions) {
            // Sessions keep an id and not the template itself, so the template may be gone. Such a
            // session is still listed, with "Unknown Template" as its name and with no tags.
            const auto t = templates.constFind(s.templateId);
            ValueList tags;
            QStringList tagIds;
            if (t != templates.constEnd()) {
                tagIds = t->tagIds;
                // A tag id without a known tag is left out of tags but stays in tagIds. With two
                // ids of which one is unknown, tags has one name and tagIds has two entries, so
                // the lists must not be matched by position.
                for (const QString &id : tagIds)
                    if (tagNames.contains(id))
                        tags.push_back(Value(tagNames.value(id)));
            }
            entries.push_back(Value(ValueMap {{"id", s.id}, {"templateId", s.templateId},
                {"name", t != templates.constEnd() ? t->title : QStringLiteral("Unknown Template")},
                {"tags", Value(tags)}, {"tagIds", Value(textList(tagIds))},
                {"scheduledDate", s.scheduledDate.toIso8601String()},
                {"status", valueName(s.status)}}));
        }
        const auto count = int64_t(entries.size());
        // dateRange shows the bounds after the completion above, so a lone startDate appears as
        // endDate too. Both are null when no date was given.
        return ValueMap {{"success", true}, {"sessions", Value(entries)}, {"count", count},
            {"dateRange", ValueMap {{"startDate", nullable(start)}, {"endDate", nullable(end)}}}};
    } catch (...) {
        return readerFailure("sessions", caughtFailure("Error getting planned sessions"),
            QStringLiteral("Failed to get planned sessions: "));
    }
}

Value listScheduledSessionsTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    toolLog().debug(QStringLiteral("Listing scheduled sessions"));
    try {
        const std::optional<DateTime> start = dateArgument(
            arguments, QStringLiteral("startDate"), QStringLiteral("2025-01-15T00:00:00Z"));
        const std::optional<DateTime> end = dateArgument(
            arguments, QStringLiteral("endDate"), QStringLiteral("2025-01-31T23:59:59Z"));
        if (start && end && start->isAfter(*end))
            throw ToolArgumentError(QStringLiteral("startDate cannot be after endDate"));
        // The defaults give the earliest scheduled date first. The values actually used are
        // returned in the reply.
        const QString sortBy = optionalText(arguments, QStringLiteral("sortBy"))
                                   .value_or(QStringLiteral("scheduledDate"));
        const QString sortOrder
            = optionalText(arguments, QStringLiteral("sortOrder")).value_or(QStringLiteral("asc"));
        const std::optional<QString> filter
            = optionalText(arguments, QStringLiteral("statusFilter"));
        // sortBy and sortOrder must match exactly, case included, while statusFilter below ignores
        // case. They are checked before the store is read, and the comparator relies on it: any
        // sortBy other than status and createdDate is taken as scheduledDate there.
        if (sortBy != QLatin1String("scheduledDate") && sortBy != QLatin1String("createdDate")
            && sortBy != QLatin1String("status"))
            throw ToolArgumentError(QStringLiteral(
                "Invalid sortBy value. Valid options: scheduledDate, createdDate, status"));
        if (sortOrder != QLatin1String("asc") && sortOrder != QLatin1String("desc"))
            throw ToolArgumentError(
                QStringLiteral("Invalid sortOrder value. Valid options: asc, desc"));
        if (filter && !kStatusNames.contains(filter->toLower()))
            throw ToolArgumentError(QStringLiteral("Invalid statusFilter. Valid options: ")
                + kStatusNames.join(QStringLiteral(", ")));
        const auto store = plannedStore(registry);
        std::vector<PlannedTrainingSession> sessions;
        if (start && end) {
            sessions = store->getPlannedSessionsForDateRange(*start, *end);
            toolLog().info(QStringLiteral("Found %1 sessions in date range").arg(sessions.size()));
        } else {
            sessions = store->getPlannedSessions();
            toolLog().info(QStringLiteral("Found %1 total sessions").arg(sessions.size()));
        }
        if (filter) {
            // Compares the name of each status instead of converting the filter to the enum, so it
            // depends on valueName producing the names in kStatusNames, apart from case.
            std::erase_if(sessions, [&](const PlannedTrainingSession &s) {
                return valueName(s.status).compare(*filter, Qt::CaseInsensitive) != 0;
            });
            toolLog().info(
                QStringLiteral("Filtered to %1 sessions by status").arg(sessions.size()));
        }
        // A stable sort keeps sessions with equal keys in the order the store gave them, in both
        // directions. That matters most when sorting by status, where many sessions share a key.
        std::stable_sort(sessions.begin(), sessions.end(),
            [&](const PlannedTrainingSession &a, const PlannedTrainingSession &b) {
                // Descending order swaps the comparison instead of negating it. Negating "less
                // than" would give "greater or equal", which returns true for equal elements and
                // breaks the strict ordering std::stable_sort requires.
                const bool desc = sortOrder == QLatin1String("desc");
                if (sortBy == QLatin1String("status")) {
                    // Orders by the text of the status and not by enum position, so "completed"
                    // comes before "scheduled" although it is second in kStatusNames.
                    const int c = valueName(a.status).compare(valueName(b.status));
                    return desc ? c > 0 : c < 0;
                }
                const DateTime &x
                    = sortBy == QLatin1String("createdDate") ? a.createdDate : a.scheduledDate;
                const DateTime &y
                    = sortBy == QLatin1String("createdDate") ? b.createdDate : b.scheduledDate;
                return desc ? y.isBefore(x) : x.isBefore(y);
            });
        ValueList entries;
        // Counts the sessions that are listed, after filtering. A status without a session has no
        // key, and with a statusFilter there is at most one key.
        ValueMap counts;
        for (const PlannedTrainingSession &s : sessions) {
            entries.push_back(Value(ValueMap {{"id", s.id}, {"templateId", s.templateId},
                {"scheduledDate", s.scheduledDate.toIso8601String()},
                {"status", valueName(s.status)}, {"notes", nullable(s.notes)},
                {"createdDate", s.createdDate.toIso8601String()},
                {"modifiedDate", nullable(s.modifiedDate)}}));
            // operator[] creates the entry on first sight of a status, and the count starts from
            // toInt() of that fresh value. The reference is then overwritten with the new total.
            Value &count = counts[valueName(s.status)];
            count = Value(count.toInt() + 1);
        }
        const auto count = int64_t(entries.size());
        ValueMap reply {{"success", true}, {"sessions", Value(entries)}, {"count", count},
            {"dateRange", ValueMap {{"startDate", nullable(start)}, {"endDate", nullable(end)}}},
            {"statusCounts", Value(counts)}, {"sortBy", sortBy}, {"sortOrder", sortOrder},
            {"message", QStringLiteral("Successfully retrieved %1 scheduled sessions").arg(count)}};
        // The key is present just when a filter was given, and it repeats the caller's spelling.
        if (filter)
            reply.insert(QStringLiteral("statusFilter"), *filter);
        return reply;
    } catch (...) {
        return readerFailure("sessions", caughtFailure("Error listing scheduled sessions"),
            QStringLiteral("Failed to list scheduled sessions: "));
    }
}

// ---- templates --------------------------------------------------------------------------

namespace {

// Lengths in minutes become whole seconds, at every depth; the step maps change in place.
void convertMinutes(ValueList &steps, bool logIt)
{
    // Elements that are not maps are passed over here; readSteps reports them for the top level
    // afterwards.
    for (Value &element : steps) {
        if (!element.isMap())
            continue;
        ValueMap &step = element.asMap();
        // The unit is compared in lower case, so "Minute" is converted too. Lengths in any other
        // unit stay as they are.
        const Value &length = step.value(u"length");
        if (length.isMap()
            && textForm(length.toMap().value(u"unit")).toLower() == QLatin1String("minute")) {
            // Fractions are kept until the final rounding: 1.5 minutes gives 90 seconds, and 0.33
            // minutes gives 19.8, rounded to 20. A value that cannot be read as a number counts as
            // 0.
            const double minutes = length.toMap().value(u"value").asNumber().value_or(0.0);
            const auto seconds = int64_t(std::round(minutes * 60.0));
            if (logIt)
                toolLog().debug(QStringLiteral("Converted a step length from minutes to seconds"));
            // Replaces the whole length map, so keys other than unit and value do not survive the
            // conversion. The new unit is "second", so a second pass would change nothing.
            step[QStringLiteral("length")]
                = Value(ValueMap {{"unit", "second"}, {"value", seconds}});
        }
        // Steps can hold steps of their own, as in a repeated block. asList gives access to the
        // nested list in place, so the changes end up in the caller's structure.
        if (step.value(u"steps").isList())
            convertMinutes(step[QStringLiteral("steps")].asList(), logIt);
    }
}

// Parses the steps in order and throws at the first bad one, so a result is always complete. Both
// template handlers catch this ToolFailure right at the call and return it as a plain refusal.
// convertMinutes has to run first.
std::vector<WorkoutStep> readSteps(const ValueList &list)
{
    std::vector<WorkoutStep> steps;
    for (const Value &element : list) {
        if (!element.isMap())
            throw ToolFailure(
                QStringLiteral("Invalid structure format: a step must be a map, got: ")
                + jsonTypeName(element));
        auto step = WorkoutStep::fromMap(element.toMap());
        if (step.isFailure())
            throw ToolFailure(QStringLiteral("Invalid structure format: ") + step.error().message);
        steps.push_back(std::move(step).value());
    }
    return steps;
}

std::optional<ValueMap> readTotals(const ValueMap &arguments, TrainingSessionTemplate &t)
{
    // Pointers to the members, in the order of kTotals; fields[i] receives the argument named
    // kTotals[i]. A swapped pair would compile and store values under the wrong total.
    std::optional<double> *fields[] = {&t.totalTimePlanned, &t.distancePlanned, &t.tssPlanned,
        &t.ifPlanned, &t.caloriesPlanned, &t.energyPlanned, &t.elevationGainPlanned};
    for (std::size_t i = 0; i < std::size(kTotals); ++i) {
        const QString key = QString::fromLatin1(kTotals[i]);
        const Value &value = arguments.value(key);
        // An absent or null total leaves the field alone: unset for a new template, the stored
        // value for an updated one.
        if (value.isNull())
            continue;
        // Numbers sent as text are refused, so "60" fails where 60 is accepted. The throw may come
        // after earlier totals were written, which does no harm because t is the handler's own
        // copy and is not saved then.
        if (!value.isNumber())
            throw ToolFailure(
                key + QStringLiteral(" must be a number, got: ") + jsonTypeName(value));
        *fields[i] = value.toDouble();
    }
    return std::nullopt;
}

QString workoutTypeFailure(const QString &given)
{
    return QStringLiteral("Invalid workoutType: ") + given + QStringLiteral(". Valid types: ")
        + kWorkoutTypeNames.join(QStringLiteral(", "));
}
QString unitFailure(const QString &given)
{
    return QStringLiteral("Invalid structureDisplayUnit: ") + given
        + QStringLiteral(". Valid units: ") + kDisplayUnits.join(QStringLiteral(", "));
}

// Takes each element in its text form, whereas idList skips elements that are not text. An absent
// list gives no ids, and a value of another type makes listValue throw.
QStringList tagIdsArgument(const ValueMap &arguments)
{
    QStringList ids;
    for (const Value &element : listValue(arguments, QStringLiteral("tagIds")).toList())
        ids << textForm(element).trimmed();
    return ids;
}

} // namespace

Value createTrainingTemplateTool(ServiceRegistry &registry, const ValueMap &original)
{
    try {
        // convertMinutes edits in place and the original arguments are const, so the work is done
        // on a copy.
        ValueMap arguments = original;
        if (arguments.value(u"structure").isList())
            convertMinutes(arguments[QStringLiteral("structure")].asList(), true);
        toolLog().debug(QStringLiteral("Creating training template"));
        const QString title = optionalText(arguments, QStringLiteral("title")).value_or(QString());
        if (title.trimmed().isEmpty())
            return refusal(QStringLiteral("Title is required and cannot be empty"));
        const QString typeText
            = optionalText(arguments, QStringLiteral("workoutType")).value_or(QString());
        if (typeText.trimmed().isEmpty())
            return refusal(QStringLiteral("WorkoutType is required"));
        const auto type = workoutTypeNamed(typeText);
        if (!type)
            return refusal(workoutTypeFailure(typeText));
        // An absent structure and an empty list are refused alike; a value of another type throws
        // in listValue and gets the general failure reply of the outer catch.
        const Value &structure = listValue(arguments, QStringLiteral("structure"));
        if (structure.toList().empty())
            return refusal(QStringLiteral("Structure is required and cannot be empty"));
        TrainingSessionTemplate t;
        // The inner catch returns a step error as it stands. Left to the outer catch, it would be
        // logged as an error and its message prefixed as a general failure.
        try {
            t.structure = readSteps(structure.toList());
        } catch (const ToolFailure &failure) {
            return refusal(QString::fromUtf8(failure.what()));
        }
        if (const auto description = optionalText(arguments, QStringLiteral("description")))
            t.description = description->trimmed();
        // Fills just the totals that were given; the others stay unset and are listed as null.
        readTotals(arguments, t);
        t.structureDisplayUnit = optionalText(arguments, QStringLiteral("structureDisplayUnit"))
                                     .value_or(QStringLiteral("meter"));
        if (!kDisplayUnits.contains(t.structureDisplayUnit))
            return refusal(unitFailure(t.structureDisplayUnit));
        t.tagIds = tagIdsArgument(arguments);
        // The id is generated here and never taken from the arguments, so this handler does not
        // address an existing template.
        t.id = newUuidV4();
        t.title = title.trimmed();
        t.workoutType = *type;
        t.createdDate = DateTime::nowLocal();
        // In editor mode the finished template is published to the editor controller and nothing
        // is saved. The checks above have already run, so the editor gets a template that has
        // passed them. The reply says "previewed" and carries no templateId, because there is no
        // stored record to refer to.
        if (optionalBool(arguments, QStringLiteral("editor_mode")).value_or(false)) {
            if (auto editors = registry.tryFind<TemplateEditorUpdateController>())
                editors->publish(t);
            toolLog().info(QStringLiteral("Template updated in editor mode"));
            return ValueMap {{"success", true}, {"editor_mode", true}, {"template_title", t.title},
                {"action", "previewed"}};
        }
        const VoidResult saved = registered<SaveTrainingSessionTemplateUseCase>(
            registry, "SaveTrainingSessionTemplateUseCase")
                                     ->call(t);
        // A failure reported by the use case is a return value and not an exception, so it needs
        // its own reply; it has the same prefix as the one in the catch.
        if (!saved)
            return toolFailureReply(
                saved.error().message, QStringLiteral("Failed to create training template: "));
        toolLog().info(QStringLiteral("Successfully created training template: ") + t.id);
        return ValueMap {{"success", true}, {"templateId", t.id}, {"title", t.title},
            {"workoutType", workoutTypeName(t.workoutType)},
            {"structureSteps", int64_t(t.structure.size())},
            {"createdAt", t.createdDate.toIso8601String()}, {"action", "created"}};
    } catch (...) {
        return toolFailureReply(caughtFailure("Error creating training template"),
            QStringLiteral("Failed to create training template: "));
    }
}

Value updateTrainingTemplateTool(ServiceRegistry &registry, const ValueMap &original)
{
    toolLog().debug(QStringLiteral("Updating training template"));
    try {
        const QString templateId
            = optionalText(original, QStringLiteral("templateId")).value_or(QString());
        if (templateId.trimmed().isEmpty())
            return refusal(QStringLiteral("templateId is required"),
                QStringLiteral("templateId is required to update a training template"));
        // Kept in a local so that found stays valid until the copy is made.
        const auto templates = templateStore(registry)->getTemplates();
        const TrainingSessionTemplate *found = findById(templates, templateId.trimmed());
        if (!found)
            return refusal(QStringLiteral("Template not found: ") + templateId,
                QStringLiteral("No training template found with ID: ") + templateId);
        // As with planned sessions, changes go to a copy: fields that are not given keep their
        // values, and an early refusal stores nothing.
        TrainingSessionTemplate t = *found;
        if (const auto typeText = optionalText(original, QStringLiteral("workoutType"))) {
            const auto type = workoutTypeNamed(*typeText);
            if (!type)
                return refusal(workoutTypeFailure(*typeText));
            t.workoutType = *type;
        }
        const Value &structure = listValue(original, QStringLiteral("structure"));
        // A structure that is not given keeps the stored steps, while an explicit empty list is
        // refused, so an update cannot leave a template without steps. A given structure replaces
        // all the steps; there is no merging with the old ones.
        if (structure.isList()) {
            if (structure.toList().empty())
                return refusal(QStringLiteral("Structure cannot be empty when provided"));
            ValueList steps = structure.toList();
            // Works on a copy of the list, so original stays unchanged. The false suppresses the
            // debug line for each conversion.
            convertMinutes(steps, false);
            try {
                t.structure = readSteps(steps);
            } catch (const ToolFailure &failure) {
                return refusal(QString::fromUtf8(failure.what()));
            }
        }
        if (const auto unit = optionalText(original, QStringLiteral("structureDisplayUnit"))) {
            if (!kDisplayUnits.contains(*unit))
                return refusal(unitFailure(*unit));
            t.structureDisplayUnit = *unit;
        }
        // Null is treated like an absent key for title and description, so it keeps the stored
        // text. textForm allows a value that is not text, such as a number used as a title.
        if (original.contains(u"title") && !original.value(u"title").isNull())
            t.title = textForm(original.value(u"title")).trimmed();
        if (original.contains(u"description") && !original.value(u"description").isNull())
            t.description = textForm(original.value(u"description")).trimmed();
        readTotals(original, t);
        // A given list replaces the whole set of tags, so adding one tag means sending the old
        // ones too, and an empty list removes them all.
        if (original.value(u"tagIds").isList())
            t.tagIds = tagIdsArgument(original);
        t.modifiedDate = DateTime::nowLocal();
        const VoidResult updated = registered<UpdateTrainingSessionTemplateUseCase>(
            registry, "UpdateTrainingSessionTemplateUseCase")
                                       ->call(t);
        if (!updated)
            return toolFailureReply(
                updated.error().message, QStringLiteral("Failed to update training template: "));
        toolLog().info(QStringLiteral("Successfully updated training template: ") + templateId);
        return ValueMap {{"success", true}, {"templateId", templateId}, {"title", t.title},
            {"workoutType", workoutTypeName(t.workoutType)},
            {"structureSteps", int64_t(t.structure.size())}, {"action", "updated"},
            {"message",
                QStringLiteral("Training template \"") + t.title
                    + QStringLiteral("\" updated successfully")}};
    } catch (...) {
        return toolFailureReply(caughtFailure("Error updating training template"),
            QStringLiteral("Failed to update training template: "));
    }
}

Value deleteTrainingTemplateTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    toolLog().debug(QStringLiteral("Deleting training template(s)"));
    try {
        const QStringList ids = idsToDelete(arguments, QStringLiteral("templateId"),
            QStringLiteral("templateIds"), QStringLiteral("No valid template IDs provided"));
        const auto store = templateStore(registry);
        ValueList deleted;
        // Title of the template deleted last. The sentence made from it is built in any case, but
        // deletionReply uses it just when exactly one was deleted and none failed.
        QString onlyTitle;
        // Same division of work as in deletePlannedSessionTool: deleteEach drives the loop and
        // collects the failures, and the lambdas remove and record a template. Planned sessions
        // that use the template are not looked at here.
        const ValueList failed = deleteEach(
            ids, store->getTemplates(), "Template not found", QStringLiteral("templateId"),
            QStringLiteral("Failed to delete training template: "),
            [&](const QString &id) { return store->deleteTemplate(id); },
            [&](const TrainingSessionTemplate &t) {
                deleted.push_back(
                    Value(ValueMap {{"templateId", t.id}, {"templateTitle", t.title}}));
                onlyTitle = t.title;
                toolLog().info(QStringLiteral("Successfully deleted training template: ") + t.id);
            });
        return deletionReply(deleted, failed,
            QStringLiteral("Training template \"") + onlyTitle
                + QStringLiteral("\" deleted successfully"),
            QStringLiteral("training templates"), QStringLiteral("template"));
    } catch (...) {
        return deletionFailure(caughtFailure("Error deleting training template(s)"),
            QStringLiteral("Failed to delete training template(s): "));
    }
}

Value listTrainingTemplatesTool(ServiceRegistry &registry, const ValueMap &)
{
    toolLog().debug(QStringLiteral("Listing training templates"));
    try {
        // Not const, because the list is sorted in place below.
        auto templates = templateStore(registry)->getTemplates();
        toolLog().info(QStringLiteral("Found %1 training templates").arg(templates.size()));
        // Newest first: the operands are swapped, so a precedes b when b was created earlier.
        // Templates with equal dates keep the order of the store.
        std::stable_sort(templates.begin(), templates.end(),
            [](const TrainingSessionTemplate &a, const TrainingSessionTemplate &b) {
                return b.createdDate.isBefore(a.createdDate);
            });
        ValueList list;
        for (const TrainingSessionTemplate &t : templates)
            list.push_back(Value(ValueMap {{"id", t.id}, {"title", t.title},
                {"description", nullable(t.description)}, {"type", workoutTypeName(t.workoutType)},
                {"time", nullable(t.totalTimePlanned)}, {"distance", nullable(t.distancePlanned)},
                {"createdDate", t.createdDate.toIso8601String()},
                {"modifiedDate", nullable(t.modifiedDate)},
                {"structureSteps", int64_t(t.structure.size())},
                {"tagIds", Value(textList(t.tagIds))}}));
        const auto count = int64_t(list.size());
        return ValueMap {{"success", true}, {"templates", Value(list)}, {"count", count}};
    } catch (...) {
        return readerFailure("templates", caughtFailure("Error listing training templates"),
            QStringLiteral("Failed to list training templates: "));
    }
}

// Makes the handlers above callable through mcp. The registry is captured by reference in each
// registered function, so it must outlive every call mcp can still make.
void registerAssistantPlanningTools(MCP &mcp, ServiceRegistry &registry)
{
    using Tool = Value (*)(ServiceRegistry &, const ValueMap &);
    // The names are what the assistant calls, and create_training_template is also quoted in an
    // error text of scheduleTrainingSessionTool, so renaming it means changing both. A new tool
    // needs a handler with the Tool signature and a row here.
    const std::pair<const char *, Tool> tools[] = {
        {"schedule_training_session", &scheduleTrainingSessionTool},
        {"update_planned_session", &updatePlannedSessionTool},
        {"delete_planned_session", &deletePlannedSessionTool},
        {"get_planned_sessions", &getPlannedSessionsTool},
        {"list_scheduled_sessions", &listScheduledSessionsTool},
        {"create_training_template", &createTrainingTemplateTool},
        {"update_training_template", &updateTrainingTemplateTool},
        {"delete_training_template", &deleteTrainingTemplateTool},
        {"list_training_templates", &listTrainingTemplatesTool},
    };
    // The array is local to this function, so the lambda copies the function pointer with tool =
    // tool and the name is converted to a QString; neither refers to the array after the return.
    for (const auto &[name, tool] : tools)
        mcp.registerTool(
            QString::fromLatin1(name), [&registry, tool = tool](const ValueMap &arguments) {
                return tool(registry, arguments);
            });
}

} // namespace velmora
