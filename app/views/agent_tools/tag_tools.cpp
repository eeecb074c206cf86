/*
 * Backs the assistant's tools that assign, remove, create and list tags and list the user's sport
 * types. Assigning and removing share one path: the arguments become a checked request naming one
 * tag type and one kind of list, each list element becomes a target returning an outcome, and the
 * targets then run one by one into a tally that is worded as the reply. Lookups that fail while
 * targets are being built end the whole call, whereas a failure inside a target costs only that
 * element. The assign, untag and create tools turn exceptions into a failure reply; the two
 * listing tools log and rethrow.
 */
#include "views/agent_tools/tag_tools.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/tag_entity.h"
#include "features/tag_store/data/template_tag_entity.h"
#include "models/widget_models/uuid_text.h"
#include "query/engine/http_api/http_api_startup.h"
#include "stores/database/velmora_database.h"
#include "views/agent_tools/tool_support.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace velmora {
namespace {

constexpr int64_t kDayUs = 86'400'000'000LL;
// Length given to the tag of a training session that has no end time.
constexpr int64_t kHourUs = 3'600'000'000LL;

// The custom name when it is a non-empty text, else the code.
QString nameOf(const AbstractTag &type)
{
    // The optional is tested before it is dereferenced. A custom name of "" with the code "rest"
    // yields "rest", so a type is shown blank only if its code is blank too.
    return type.customName && !type.customName->isEmpty() ? *type.customName : type.tagTypeCode;
}

// Which argument list a call filled. It decides how the elements are read: as ISO dates for dates,
// as ids for the other three.
enum class ListKind { dates, sessions, templates, plannedSessions };

// A checked call, valid only when it comes out of readRequest: the tag type exists, and elements
// holds at least one entry, all of the single kind named here.
struct Request
{
    // Equal to the id of the stored type, since the lookup compares this untrimmed text. The
    // selects on abstract_tag_id bind this form, while inserts and updates take the trimmed one.
    QString tagId; // as given
    QString trimmedTagId;
    ListKind kind = ListKind::dates;
    QStringList elements;
    // A copy of the matched type; assigning takes the new tag's integration from it.
    AbstractTag tagType;
};

// A list argument's elements, each in its text form and trimmed; a value that is no list fails.
QStringList listArgument(const ValueMap &arguments, const QString &key)
{
    const Value &value = arguments.value(key);
    // A null list counts as not given, the same as an empty one, so a caller may send all four
    // keys and fill just one.
    if (value.isNull())
        return {};
    if (!value.isList())
        throw ToolFailure(key + QStringLiteral(" must be a list, got: ") + jsonTypeName(value));
    QStringList elements;
    // Elements may be of any value type, as each is turned into text. Blank ones are kept, so a
    // list holding only "" still counts as given and its element is judged later as a target.
    for (const Value &element : value.toList())
        elements << textForm(element).trimmed();
    return elements;
}

// Checks run from cheap to costly: the id's type and presence, then the lists, and only then the
// read of the tag types. Every problem is thrown, so a returned request needs no further checking
// by assignTag or untag.
Request readRequest(DatabaseExecutor &database, const ValueMap &arguments)
{
    Request request;
    const Value &tagId = arguments.value(u"tagId");
    if (!tagId.isNull() && !tagId.isString())
        throw ToolFailure(QStringLiteral("tagId must be a string, got: ") + jsonTypeName(tagId));
    request.tagId = tagId.toString();
    request.trimmedTagId = request.tagId.trimmed();
    if (request.trimmedTagId.isEmpty())
        throw ToolArgumentError(QStringLiteral("tagId is required and cannot be empty"));

    const std::pair<ListKind, const char *> keys[]
        = {{ListKind::dates, "dates"}, {ListKind::sessions, "sessionIds"},
            {ListKind::templates, "templateIds"}, {ListKind::plannedSessions, "plannedSessionIds"}};
    int given = 0;
    // All four lists are read even after one is found, so a non-list value under any of these keys
    // fails the call. A second non-empty list overwrites kind and elements, which does no harm
    // because the count then rejects the call.
    for (const auto &[kind, key] : keys) {
        QStringList elements = listArgument(arguments, QString::fromLatin1(key));
        if (elements.isEmpty())
            continue;
        ++given;
        request.kind = kind;
        request.elements = std::move(elements);
    }
    if (given == 0)
        throw ToolArgumentError(QStringLiteral(
            "At least one of dates, sessionIds, templateIds, or plannedSessionIds must be "
            "provided (non-empty list)"));
    if (given > 1)
        throw ToolArgumentError(
            QStringLiteral("Cannot mix dates, sessionIds, templateIds, and plannedSessionIds in "
                           "the same call. Use only one type."));

    const std::vector<AbstractTag> types = valueOrThrow(getAbstractTags(database));
    // The match is exact and uses the id as given: " a1 " does not find the type "a1" and ends in
    // the error below.
    const auto found = std::find_if(types.begin(), types.end(),
        [&](const AbstractTag &type) { return type.id == request.tagId; });
    if (found == types.end()) {
        // The error spells out the ids that would work, as in "a1 (sick), b2 (rest)", so the
        // assistant can correct its next call without listing the tags first.
        QStringList available;
        for (const AbstractTag &type : types)
            available << type.id + QStringLiteral(" (") + type.tagTypeCode + u')';
        throw ToolArgumentError(QStringLiteral("AbstractTag with ID \"%1\" not found. Available "
                                               "tags: %2")
                                    .arg(request.tagId, available.join(QStringLiteral(", "))));
    }
    request.tagType = *found;
    return request;
}

// One local day with both ends included, in the form the BETWEEN selects on start_day bind and a
// day tag stores.
struct Day
{
    DateTime start;
    DateTime end;
};

// The calendar day of an ISO text: local for a local text, UTC for one with a zone; the day runs
// from its local midnight for 24 hours less a microsecond.
std::optional<Day> taggedDayOf(const QString &text)
{
    const std::optional<DateTime> parsed = DateTime::tryParse(text);
    if (!parsed)
        return std::nullopt;
    const DateTime start = DateTime::fromLocalDate(parsed->date());
    // BETWEEN includes its upper bound, so the end stops one microsecond short. With a start of 0
    // the end is 86,399,999,999, and a tag starting at 86,400,000,000, the next midnight, stays
    // out.
    return Day {
        start, DateTime::fromMicrosecondsSinceEpoch(start.microsecondsSinceEpoch() + kDayUs - 1)};
}

// Called only for the plannedSessions kind, so the other three kinds work even when no such store
// is registered. The failure is thrown before any target has run.
std::shared_ptr<AbstractPlannedTrainingSessionRepository> plannedSessionsOf(
    ServiceRegistry &registry)
{
    auto store = registry.tryFind<AbstractPlannedTrainingSessionRepository>();
    if (!store)
        throw ToolFailure(QStringLiteral("Planned sessions are not available"));
    return store;
}

// Gathers one column as text, the same form listArgument gives the elements, so contains can
// compare them. One select thus answers the "already tagged" question for all elements of a call.
QSet<QString> columnSet(const QList<ValueMap> &rows, QStringView column)
{
    QSet<QString> values;
    for (const ValueMap &row : rows)
        values.insert(textForm(row.value(column)));
    return values;
}

// Adds an "s" unless the count is 1: "1 tag assigned", "2 tags assigned".
QString countText(int count, const char *singular, const char *verb)
{
    return QString::number(count) + u' ' + QString::fromLatin1(singular)
        + (count == 1 ? QString() : QStringLiteral("s")) + u' ' + QString::fromLatin1(verb);
}

// Leaves out the counts that are zero. Done 2, skipped 1 and failed 0 give "2 tags assigned, 1
// skipped". As a request has at least one element and each becomes one target, at least one part
// is always present.
QString summary(int done, const char *doneVerb, int other, const char *otherText, int failed)
{
    QStringList parts;
    if (done > 0)
        parts << countText(done, "tag", doneVerb);
    if (other > 0)
        parts << QString::number(other) + u' ' + QString::fromLatin1(otherText);
    if (failed > 0)
        parts << QString::number(failed) + QStringLiteral(" failed");
    return parts.join(QStringLiteral(", "));
}

// How one target ended. The meaning of other depends on the caller: already tagged and skipped
// when assigning, nothing to remove when untagging.
enum class Outcome { done, other, failed };

struct Tally
{
    int done = 0, other = 0, failed = 0;
};

// Runs every target; one that throws counts as failed and the rest still run.
Tally runTargets(const std::vector<std::function<Outcome()>> &targets, const QString &errorText)
{
    // Targets run in list order with no rollback here, so what earlier ones wrote stays when a
    // later one throws.
    Tally tally;
    for (const auto &target : targets) {
        // Starts as failed, so a throw out of target() leaves the right value for the counting
        // below.
        Outcome outcome = Outcome::failed;
        try {
            outcome = target();
        } catch (const std::exception &e) {
            toolLog().error(errorText, QString::fromUtf8(e.what()));
        }
        // Each comparison adds 1 or 0, and exactly one of the three holds, so the counts always
        // add up to the number of targets.
        tally.done += outcome == Outcome::done;
        tally.other += outcome == Outcome::other;
        tally.failed += outcome == Outcome::failed;
    }
    return tally;
}

// With a failed target the summary is also the error, so the assistant hears the counts.
ValueMap countsReply(int failed, const QString &text)
{
    // One failed target is enough to make success false, even when others were stored: "2 tags
    // assigned, 1 failed" is reported as an error although two tags were written.
    ValueMap reply {{QStringLiteral("success"), failed == 0}, {QStringLiteral("message"), text}};
    if (failed > 0)
        reply.insert(QStringLiteral("error"), text);
    return reply;
}

// Works in two phases: the switch looks up every element and queues one target for each, then
// runTargets performs the writes. A failed lookup therefore throws before anything has been
// stored.
ValueMap assignTag(ServiceRegistry &registry, const ValueMap &arguments)
{
    auto database = databaseOf(registry);
    const Request request = readRequest(*database, arguments);
    const Value &commentValue = arguments.value(u"comment");
    // No comment stays distinct from a blank one, which is kept as empty text. Only the tags for
    // dates and sessions carry it; template and planned-session assignments do not use it.
    const std::optional<QString> comment = commentValue.isNull()
        ? std::nullopt
        : std::optional<QString>(textForm(commentValue).trimmed());

    // Each element's work, decided before anything is written.
    std::vector<std::function<Outcome()>> targets;
    // Elements settled during the lookup still get a target, so they are counted in the same tally
    // as the ones that write.
    const auto failed = [] { return Outcome::failed; };
    const auto skipped = [] { return Outcome::other; };
    const auto insertTyped = [&, database](DateTime start, DateTime end, DateTime startDay,
                                 DateTime endDay, std::optional<QString> sessionId) {
        // The returned target runs after the switch, when the parameters of this call are gone, so
        // it must hold copies. The new id is also made only when the target runs.
        return [=, tagId = request.trimmedTagId,
                   integration = request.tagType.integration]() -> Outcome {
            Tag tag {
                newUuidV4(), tagId, start, end, startDay, endDay, sessionId, comment, integration};
            throwIfFailed(insertTag(*database, tag));
            return Outcome::done;
        };
    };

    switch (request.kind) {
    case ListKind::dates: {
        // A day that already carries the type is skipped, so a retried call stores nothing twice.
        for (const QString &element : request.elements) {
            const std::optional<Day> day = taggedDayOf(element);
            if (!day) {
                targets.push_back(failed);
                continue;
            }
            // Only tags without a session count here, so a day on which a session carries this
            // type can still receive a day tag of its own.
            const bool carried
                = valueOrThrow(
                      database->select(
                          QStringLiteral(
                              "SELECT id FROM tags WHERE abstract_tag_id = ? AND session_id IS "
                              "NULL AND start_day BETWEEN ? AND ? LIMIT 1"),
                          {request.tagId, day->start, day->end}))
                      .size()
                > 0;
            if (carried)
                targets.push_back(skipped);
            else
                targets.push_back(
                    insertTyped(day->start, day->end, day->start, day->end, std::nullopt));
        }
        break;
    }
    case ListKind::sessions: {
        const QSet<QString> tagged = columnSet(
            valueOrThrow(database->select(QStringLiteral("SELECT session_id FROM tags WHERE "
                                                         "abstract_tag_id = ? AND session_id IS "
                                                         "NOT NULL"),
                {request.tagId})),
            u"session_id");
        for (const QString &element : request.elements) {
            // Checked before the session is looked up, so an already tagged id is skipped without
            // reading training_sessions.
            if (tagged.contains(element)) {
                targets.push_back(skipped);
                continue;
            }
            const QList<ValueMap> rows = valueOrThrow(database->select(
                QStringLiteral("SELECT start_time, end_time FROM training_sessions WHERE id = ?"),
                {element}));
            // A tag needs a start, so a session that is unknown or has no start time counts as
            // failed.
            if (rows.isEmpty() || rows[0].value(u"start_time").isNull()) {
                targets.push_back(failed);
                continue;
            }
            const DateTime start
                = DateTime::fromSecondsSinceEpoch(rows[0].value(u"start_time").toInt());
            const Value &endValue = rows[0].value(u"end_time");
            // Session times are whole seconds, and a missing end becomes one hour after the start:
            // a start_time of 1,700,000,000 ends at 1,700,003,600.
            const DateTime end = endValue.isNull()
                ? DateTime::fromMicrosecondsSinceEpoch(start.microsecondsSinceEpoch() + kHourUs)
                : DateTime::fromSecondsSinceEpoch(endValue.toInt());
            // The session's start time also serves as both day fields; it is not cut back to
            // midnight as for a day tag.
            targets.push_back(insertTyped(start, end, start, start, element));
        }
        break;
    }
    case ListKind::templates: {
        const QSet<QString> tagged = columnSet(
            valueOrThrow(database->select(
                QStringLiteral("SELECT template_id FROM template_tags WHERE abstract_tag_id = ?"),
                {request.tagId})),
            u"template_id");
        for (const QString &element : request.elements) {
            if (tagged.contains(element)) {
                targets.push_back(skipped);
                continue;
            }
            targets.push_back([database, element, tagId = request.trimmedTagId] {
                throwIfFailed(addTemplateTag(*database, element, tagId));
                return Outcome::done;
            });
        }
        break;
    }
    case ListKind::plannedSessions: {
        auto store = plannedSessionsOf(registry);
        // Loaded once for all elements, which are then matched by id in memory.
        const std::vector<PlannedTrainingSession> sessions = store->getPlannedSessions();
        for (const QString &element : request.elements) {
            const auto found = std::find_if(sessions.begin(), sessions.end(),
                [&](const PlannedTrainingSession &s) { return s.id == element; });
            if (found == sessions.end()) {
                targets.push_back(failed);
                continue;
            }
            if (found->tagIds.contains(request.trimmedTagId)) {
                targets.push_back(skipped);
                continue;
            }
            // The session is copied into the target because the sessions vector ends with this
            // case block, before runTargets is reached. The lambda is mutable so that it can add
            // the tag to its own copy.
            targets.push_back([store, session = *found, tagId = request.trimmedTagId]() mutable {
                session.tagIds << tagId;
                throwIfFailed(store->updatePlannedSession(session));
                return Outcome::done;
            });
        }
        break;
    }
    }

    const Tally t = runTargets(targets, QStringLiteral("Error assigning tag for one target"));
    toolLog().info(QStringLiteral("Tag assignment complete: %1 successful, %2 skipped, %3 failed "
                                  "out of %4 total requests")
                       .arg(t.done)
                       .arg(t.other)
                       .arg(t.failed)
                       .arg(targets.size()));
    return countsReply(t.failed, summary(t.done, "assigned", t.other, "skipped", t.failed));
}

// Follows the same two phases as assignTag, but for dates, sessions and templates the lookup sits
// inside the target. A failed select then costs one element instead of the call, and each target
// sees what the ones before it have deleted.
ValueMap untag(ServiceRegistry &registry, const ValueMap &arguments)
{
    auto database = databaseOf(registry);
    const Request request = readRequest(*database, arguments);
    std::vector<std::function<Outcome()>> targets;
    const auto failed = [] { return Outcome::failed; };
    // Deletes the typed tags the select finds; none is "not found".
    const auto deleteFound = [database](QString sql, ValueList params) {
        return [database, sql, params]() -> Outcome {
            const QList<ValueMap> rows = valueOrThrow(database->select(sql, params));
            if (rows.isEmpty())
                return Outcome::other;
            // Removes every match but counts the element once: a day with three tags of this type
            // is reported as "1 tag removed". A throw partway counts the element as failed, with
            // the rows already deleted staying deleted.
            for (const ValueMap &row : rows)
                throwIfFailed(deleteTag(*database, textForm(row.value(u"id"))));
            return Outcome::done;
        };
    };

    switch (request.kind) {
    case ListKind::dates:
        for (const QString &element : request.elements) {
            const std::optional<Day> day = taggedDayOf(element);
            if (!day)
                targets.push_back(failed);
            else
                targets.push_back(deleteFound(QStringLiteral("SELECT id FROM tags WHERE "
                                                             "abstract_tag_id = ? AND start_day "
                                                             "BETWEEN ? AND ?"),
                    {request.tagId, day->start, day->end}));
        }
        break;
    case ListKind::sessions:
        for (const QString &element : request.elements)
            targets.push_back(deleteFound(
                QStringLiteral("SELECT id FROM tags WHERE abstract_tag_id = ? AND session_id = ?"),
                {request.tagId, element}));
        break;
    case ListKind::templates:
        for (const QString &element : request.elements)
            targets.push_back([database, element, tagId = request.tagId,
                                  trimmed = request.trimmedTagId]() -> Outcome {
                // The row id is the template id and the tag id joined by "_": template "t1" and
                // tag "a1" give "t1_a1". Looking first lets a missing link be reported as not
                // found.
                const bool present = !valueOrThrow(
                    database->select(QStringLiteral("SELECT id FROM template_tags WHERE id = ?"),
                        {element + u'_' + tagId}))
                                          .isEmpty();
                if (!present)
                    return Outcome::other;
                throwIfFailed(removeTemplateTag(*database, element, trimmed));
                return Outcome::done;
            });
        break;
    case ListKind::plannedSessions: {
        auto store = plannedSessionsOf(registry);
        const std::vector<PlannedTrainingSession> sessions = store->getPlannedSessions();
        for (const QString &element : request.elements) {
            const auto found = std::find_if(sessions.begin(), sessions.end(),
                [&](const PlannedTrainingSession &s) { return s.id == element; });
            // An unknown planned session counts as failed here, not as not found.
            if (found == sessions.end()) {
                targets.push_back(failed);
                continue;
            }
            targets.push_back([store, session = *found, tagId = request.trimmedTagId]() mutable {
                // Drops every occurrence of the id, should the list hold it more than once. As in
                // assignTag, the change is made to the target's own copy and then stored.
                session.tagIds.removeAll(tagId);
                throwIfFailed(store->updatePlannedSession(session));
                return Outcome::done;
            });
        }
        break;
    }
    }

    const Tally t = runTargets(targets, QStringLiteral("Error removing tag for one target"));
    toolLog().info(QStringLiteral("Tag removal complete: %1 successful, %2 not found, %3 failed "
                                  "out of %4 total requests")
                       .arg(t.done)
                       .arg(t.other)
                       .arg(t.failed)
                       .arg(targets.size()));
    return countsReply(t.failed, summary(t.done, "removed", t.other, "not found", t.failed));
}

// Lower case with every character outside a-z and 0-9 as one "_".
QString tagTypeCodeOf(const QString &name)
{
    // Characters are replaced one for one and runs are not merged: "Leg Day!" becomes "leg_day_"
    // and "a - b" becomes "a___b". Different names can share a code, as "A-B" and "a b" both give
    // "a_b", so the code cannot stand in for the id.
    QString code;
    for (const QChar c : name.toLower())
        code += (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? c : QChar(u'_');
    return code;
}

} // namespace

Value assignTagTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    toolLog().debug(QStringLiteral("Assigning tag"));
    try {
        // Partial failures come back from here as a normal counts reply. The catch is for errors
        // that stopped the whole call, such as bad arguments or a failed lookup.
        return assignTag(registry, arguments);
    } catch (...) {
        const QString text = toolFailureText(std::current_exception());
        toolLog().error(QStringLiteral("Error assigning tag"), text);
        return toolFailureReply(text, QStringLiteral("Failed to assign tag: "));
    }
}

Value untagTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    toolLog().debug(QStringLiteral("Untagging"));
    try {
        return untag(registry, arguments);
    } catch (...) {
        const QString text = toolFailureText(std::current_exception());
        toolLog().error(QStringLiteral("Error removing tag"), text);
        return toolFailureReply(text, QStringLiteral("Failed to remove tag: "));
    }
}

Value createTagTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    toolLog().debug(QStringLiteral("Creating tag"));
    try {
        const Value &nameValue = arguments.value(u"name");
        const QString name = nameValue.isNull() ? QString() : textForm(nameValue).trimmed();
        if (name.isEmpty())
            throw ToolArgumentError(QStringLiteral("name is required and cannot be empty"));
        const Value &colorValue = arguments.value(u"color");
        const Value &integrationValue = arguments.value(u"integration");
        // The defaults replace only null values. A given color or integration is trimmed and
        // passed on without any check of its content here.
        const QString color
            = colorValue.isNull() ? QStringLiteral("#808080") : textForm(colorValue).trimmed();
        const QString integration = integrationValue.isNull()
            ? QStringLiteral("manual")
            : textForm(integrationValue).trimmed();
        auto database = databaseOf(registry);
        // Must come before the insert. A rejected name is raised as an argument error, while a
        // failure of the check itself is raised as a tool failure, so the two stay
        // distinguishable.
        const VoidResult unique = validateTagNameUnique(*database, name);
        if (unique.isFailure()) {
            if (unique.error().is(FailureKind::invalidArgument))
                throw ToolArgumentError(unique.error().message);
            throw ToolFailure(unique.error().message);
        }
        // The type code is derived from the name, while the name itself is kept as the custom
        // name, which is what nameOf later shows.
        const AbstractTag tag {newUuidV4(), tagTypeCodeOf(name), name, integration, color};
        throwIfFailed(insertAbstractTag(*database, tag));
        toolLog().info(QStringLiteral("Created tag type ") + tag.id);
        return ValueMap {{QStringLiteral("success"), true}, {QStringLiteral("tagId"), tag.id},
            {QStringLiteral("name"), name},
            {QStringLiteral("message"),
                QStringLiteral("Tag \"%1\" created successfully").arg(name)}};
    } catch (...) {
        const QString text = toolFailureText(std::current_exception());
        toolLog().error(QStringLiteral("Error creating tag"), text);
        return toolFailureReply(text, QStringLiteral("Failed to create tag: "));
    }
}

// Answers with a plain list of ids and names rather than a success reply, so a failure is logged
// and rethrown for the caller to handle.
Value getUsersTagsTool(ServiceRegistry &registry, const ValueMap &)
{
    try {
        std::vector<AbstractTag> types = valueOrThrow(getAbstractTags(*databaseOf(registry)));
        // Sorts by the name that is shown, ignoring case, so "rest" comes before "Sick". The
        // stable sort keeps types with equal names in the order the database gave them.
        std::stable_sort(
            types.begin(), types.end(), [](const AbstractTag &a, const AbstractTag &b) {
                return nameOf(a).toLower() < nameOf(b).toLower();
            });
        ValueList tags;
        for (const AbstractTag &type : types)
            tags.push_back(
                ValueMap {{QStringLiteral("id"), type.id}, {QStringLiteral("name"), nameOf(type)}});
        return tags;
    } catch (...) {
        toolLog().error(
            QStringLiteral("Error getting user tags"), toolFailureText(std::current_exception()));
        throw;
    }
}

Value getUsersSportTypesTool(ServiceRegistry &registry, const ValueMap &)
{
    try {
        return valueOrThrow(usersSportTypesByIntegration(*databaseOf(registry)));
    } catch (...) {
        toolLog().error(QStringLiteral("Error getting user sport types by integration"),
            toolFailureText(std::current_exception()));
        // Rethrows the original exception, so the caller must be ready for it, as with
        // getUsersTagsTool.
        throw;
    }
}

} // namespace velmora
