/*
 * Stores the links between planned and completed training sessions and builds the manual linking
 * steps on them. The repository's simple lookups go through the helpers below, which log a
 * database error and answer as if nothing was found; getLinkedTrainingSessions hands the error
 * back instead. The service asks the repository for links but reads training_sessions and writes
 * tags through its own executor. A manual link is stored first, in a transaction that checks both
 * sides, and the template's tags are copied afterwards as separate writes.
 */
#include "features/planning/session_links.h"

#include "core/foundation/logger.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/tag_store/data/tag_entity.h"
#include "features/tag_store/data/tag_rows_sql.h"
#include "features/tag_store/data/template_tag_entity.h"
#include "models/widget_models/uuid_text.h"
#include "stores/database/velmora_database.h"
#include "stores/training/model/session_entity_mapper.h"

namespace velmora {

namespace {

// The trailing space matters, because linksWhere appends its WHERE directly. The column names are
// the keys SessionLink::fromEntity reads.
const QString kSelectLinks = QStringLiteral("SELECT id, planned_session_id, training_session_id, "
                                            "link_type, created_date, notes FROM session_links ");

// The column has to be one the statement selects. No row and a failed query both give none; the
// log alone tells them apart. The failure text ends in ": " because the id is appended to it.
std::optional<QString> firstColumn(DatabaseExecutor &db, const QString &sql, const QString &id,
    const char *column, const QString &failure)
{
    auto rows = db.select(sql, {id});
    if (!rows) {
        getLogger("session_links").error(failure + id, rows.error().message);
        return std::nullopt;
    }
    if (rows.value().isEmpty())
        return std::nullopt;
    // as_const picks the const first(), which reads without asking a shared container for its own
    // copy.
    return std::as_const(rows.value()).first()[column].toString();
}

// A column name cannot be a bound parameter, so it is formatted into the statement and must be a
// fixed literal, as the callers pass; the id is bound.
bool hasRows(DatabaseExecutor &db, const char *column, const QString &id, const QString &failure)
{
    auto rows = db.select(QStringLiteral("SELECT COUNT(id) AS n FROM session_links WHERE %1 = ?")
                              .arg(QLatin1String(column)),
        {id});
    if (!rows) {
        getLogger("session_links").error(failure + id, rows.error().message);
        // A failed query reads as "not linked", so this answer is not enough to decide on an
        // insert. createSessionLinkIfUnlinked does its own counting for that reason.
        return false;
    }
    return !rows.value().isEmpty() && std::as_const(rows.value()).first()["n"].toInt() > 0;
}

// The statement has no ORDER BY, so when a session has several links, their order is up to the
// database.
std::vector<SessionLink> linksWhere(
    DatabaseExecutor &db, const char *column, const QString &id, const QString &failure)
{
    auto rows
        = db.select(kSelectLinks + QStringLiteral("WHERE %1 = ?").arg(QLatin1String(column)), {id});
    std::vector<SessionLink> links;
    if (!rows) {
        getLogger("session_links").error(failure + id, rows.error().message);
        return links;
    }
    for (const ValueMap &row : rows.value())
        links.push_back(SessionLink::fromEntity(row));
    return links;
}

// Takes the link by value because it may fill in the id and creation date; the caller's object
// keeps its empty id. It does not look for existing links, and it leaves logging a failure to the
// caller.
VoidResult insertLink(DatabaseExecutor &db, SessionLink link)
{
    // A link that already has an id is stored with the createdDate it carries, so the caller must
    // have set both.
    if (link.id.isEmpty()) {
        link.id = newUuidV4();
        link.createdDate = DateTime::nowLocal();
    }
    // The values follow the order of the column list. The link type is stored as its number, and
    // missing notes as NULL.
    auto inserted = db.execute(
        QStringLiteral(
            "INSERT INTO session_links (id, planned_session_id, "
            "training_session_id, link_type, created_date, notes) VALUES (?, ?, ?, ?, ?, ?)"),
        {link.id, link.plannedSessionId, link.trainingSessionId, int(link.linkType),
            link.createdDate, link.notes ? Value(*link.notes) : Value()});
    if (!inserted)
        return inserted.error();
    getLogger("session_links").debug(QStringLiteral("Created session link: ") + link.id);
    return {};
}

} // namespace

SessionLink SessionLink::fromEntity(const ValueMap &row)
{
    SessionLink l;
    l.id = row["id"].toString();
    l.plannedSessionId = row["planned_session_id"].toString();
    l.trainingSessionId = row["training_session_id"].toString();
    // 0 reads as automatic and every other number as manual.
    l.linkType
        = row["link_type"].toInt() == 0 ? SessionLinkType::automatic : SessionLinkType::manual;
    l.createdDate = storedDateTime(row["created_date"]);
    // NULL leaves the notes unset, while an empty text stays a present value.
    if (row["notes"].isString())
        l.notes = row["notes"].toString();
    return l;
}

// Not the inverse of fromEntity: the keys are camel case instead of column names, the link type is
// a word instead of a number, and the date is epoch milliseconds.
ValueMap SessionLink::toMap() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("plannedSessionId"), plannedSessionId},
        {QStringLiteral("trainingSessionId"), trainingSessionId},
        {QStringLiteral("linkType"),
            linkType == SessionLinkType::automatic ? "automatic" : "manual"},
        {QStringLiteral("createdDate"), createdDate.millisecondsSinceEpoch()},
        {QStringLiteral("notes"), notes ? Value(*notes) : Value()}};
}

DatabaseSessionLinkRepository::DatabaseSessionLinkRepository(
    std::shared_ptr<DatabaseExecutor> database)
    : m_db(std::move(database))
{
}

bool DatabaseSessionLinkRepository::isPlannedSessionLinked(const QString &id)
{
    return hasRows(*m_db, "planned_session_id", id,
        QStringLiteral("Failed to check if planned session is linked: "));
}

bool DatabaseSessionLinkRepository::isTrainingSessionLinked(const QString &id)
{
    return hasRows(*m_db, "training_session_id", id,
        QStringLiteral("Failed to check if training session is linked: "));
}

// With several links for one planned session, LIMIT 1 without an order returns whichever row the
// database yields first.
std::optional<QString> DatabaseSessionLinkRepository::getLinkedTrainingSession(const QString &id)
{
    return firstColumn(*m_db,
        QStringLiteral(
            "SELECT training_session_id FROM session_links WHERE planned_session_id = ? LIMIT 1"),
        id, "training_session_id", QStringLiteral("Failed to get linked training session for: "));
}

std::optional<QString> DatabaseSessionLinkRepository::getLinkedPlannedSession(const QString &id)
{
    return firstColumn(*m_db,
        QStringLiteral(
            "SELECT planned_session_id FROM session_links WHERE training_session_id = ? LIMIT 1"),
        id, "planned_session_id", QStringLiteral("Failed to get linked planned session for: "));
}

std::vector<SessionLink> DatabaseSessionLinkRepository::getLinksForPlannedSession(const QString &id)
{
    return linksWhere(*m_db, "planned_session_id", id,
        QStringLiteral("Failed to get links for planned session: "));
}

std::vector<SessionLink> DatabaseSessionLinkRepository::getLinksForTrainingSession(
    const QString &id)
{
    return linksWhere(*m_db, "training_session_id", id,
        QStringLiteral("Failed to get links for training session: "));
}

// Unlike the single lookups, this returns the database error, so the caller can tell "no links"
// from "could not read". Ids without a link are absent from the map.
Result<std::map<QString, QString>> DatabaseSessionLinkRepository::getLinkedTrainingSessions(
    const QStringList &ids)
{
    std::map<QString, QString> linked;
    if (ids.isEmpty())
        return linked;
    // The ids travel as one JSON text that json_each unpacks into rows, so the statement has a
    // single parameter however long the list is.
    auto rows = m_db->select(
        QStringLiteral("SELECT planned_session_id, training_session_id FROM session_links "
                       "WHERE planned_session_id IN (SELECT value FROM json_each(?))"),
        {jsonListParameter(ids)});
    if (!rows)
        return rows.error();
    // try_emplace leaves an existing key alone: rows (p1, t1) and (p1, t2) give p1 -> t1.
    for (const ValueMap &row : rows.value()) // the first row of a planned session wins
        linked.try_emplace(
            row["planned_session_id"].toString(), row["training_session_id"].toString());
    return linked;
}

// False covers both a refusal and a database error; a refusal is logged as a warning, an error as
// an error.
bool DatabaseSessionLinkRepository::createSessionLinkIfUnlinked(const SessionLink &link)
{
    bool refused = false;
    // All work inside goes through tx, not m_db, so the counts and the insert belong to the same
    // transaction.
    const VoidResult done = m_db->transaction([&](DatabaseExecutor &tx) -> VoidResult {
        // Returns the error where hasRows would answer false: a check that could not run must end
        // the transaction, not pass for "unlinked".
        auto count = [&tx](const char *column, const QString &id) -> Result<int64_t> {
            auto rows
                = tx.select(QStringLiteral("SELECT COUNT(id) AS n FROM session_links WHERE %1 = ?")
                                .arg(QLatin1String(column)),
                    {id});
            if (!rows)
                return rows.error();
            return rows.value().isEmpty() ? 0 : std::as_const(rows.value()).first()["n"].toInt();
        };
        auto planned = count("planned_session_id", link.plannedSessionId);
        auto training = count("training_session_id", link.trainingSessionId);
        if (!planned)
            return planned.error();
        if (!training)
            return training.error();
        // The planned side is tested first, so if both sides are linked, only its warning is
        // logged.
        if (planned.value() > 0) {
            getLogger("session_links")
                .warning(QStringLiteral("Planned session %1 is already linked")
                             .arg(link.plannedSessionId));
            // A refusal has written nothing and ends the transaction as a success; this flag is
            // what carries the refusal out of the lambda.
            refused = true;
            return {};
        }
        if (training.value() > 0) {
            getLogger("session_links")
                .warning(QStringLiteral("Training session %1 is already linked")
                             .arg(link.trainingSessionId));
            refused = true;
            return {};
        }
        // An insert error becomes the result of the transaction and is logged below.
        return insertLink(tx, link);
    });
    if (!done) {
        getLogger("session_links")
            .error(QStringLiteral("Failed to create session link"), done.error().message);
        return false;
    }
    return !refused;
}

// Inserts without checking whether either side is already linked; callers that need that rule use
// createSessionLinkIfUnlinked.
bool DatabaseSessionLinkRepository::createSessionLink(const SessionLink &link)
{
    const VoidResult done = insertLink(*m_db, link);
    if (!done)
        getLogger("session_links")
            .error(QStringLiteral("Failed to create session link"), done.error().message);
    return done.isSuccess();
}

bool DatabaseSessionLinkRepository::deleteSessionLink(const QString &id)
{
    auto deleted = m_db->execute(QStringLiteral("DELETE FROM session_links WHERE id = ?"), {id});
    if (!deleted) {
        getLogger("session_links")
            .error(QStringLiteral("Failed to delete session link: ") + id, deleted.error().message);
        return false;
    }
    getLogger("session_links").debug(QStringLiteral("Deleted session link: ") + id);
    // Deleting an unknown id is a successful statement that changes no row, so it answers false
    // too.
    return deleted.value().changes > 0;
}

// Both links and database must lead to the same data, because getPossibleMatchesForPlannedSession
// reads session_links through the executor and not through the repository.
SessionLinkingService::SessionLinkingService(std::shared_ptr<AbstractSessionLinkRepository> links,
    std::shared_ptr<AbstractPlannedTrainingSessionRepository> plans,
    std::shared_ptr<DatabaseExecutor> database)
    : m_links(std::move(links)), m_plans(std::move(plans)), m_db(std::move(database))
{
}

// On success every given plan has an entry, linked or not. On a failed lookup the map is empty, so
// a missing id means "unknown" and not "unlinked".
std::map<QString, SessionLinkStatus> SessionLinkingService::getSessionLinkingStatus(
    const std::vector<PlannedTrainingSession> &plans)
{
    std::map<QString, SessionLinkStatus> status;
    if (plans.empty())
        return status;
    QStringList ids;
    ids.reserve(qsizetype(plans.size()));
    for (const PlannedTrainingSession &p : plans)
        ids << p.id;
    auto linked = m_links->getLinkedTrainingSessions(ids);
    if (!linked) {
        getLogger("session_links")
            .error(QStringLiteral("Failed to get session linking status"), linked.error().message);
        return {};
    }
    for (const QString &id : ids) {
        const auto found = linked.value().find(id);
        // A default status stands for "not linked" and carries no training session id.
        status[id] = found == linked.value().end() ? SessionLinkStatus {}
                                                   : SessionLinkStatus {true, found->second};
    }
    return status;
}

std::vector<TrainingSession> SessionLinkingService::getPossibleMatchesForPlannedSession(
    const PlannedTrainingSession &plan)
{
    // Converting to local time comes before cutting to the day, or the wrong day could be
    // searched. At UTC+2, a plan for 4 May 23:30 UTC is 5 May 01:30 local, so the range runs from
    // 5 May 00:00 up to, but not including, 6 May 00:00.
    const DateTime day = plan.scheduledDate.toLocal().startOfDay();
    // The next calendar day's midnight: a day at a clock change is not 24 hours long.
    auto rows = m_db->select(
        QStringLiteral(
            "SELECT * FROM training_sessions s WHERE s.start_time >= ? AND s.start_time < ? "
            "AND NOT EXISTS (SELECT 1 FROM session_links l WHERE l.training_session_id = s.id) "
            "ORDER BY s.start_time"),
        {day, day.addDays(1)});
    std::vector<TrainingSession> matches;
    if (!rows) {
        getLogger("session_links")
            .error(QStringLiteral("Failed to get possible matches for planned session"),
                rows.error().message);
        return matches;
    }
    for (const ValueMap &row : rows.value()) {
        auto session = fromEntitySession(row);
        if (!session) {
            getLogger("session_links")
                .warning(
                    QStringLiteral("Training session %1 cannot be read").arg(row["id"].toString()),
                    session.error().message);
            // An unreadable row is left out with a warning, so it does not hide the other matches.
            continue;
        }
        matches.push_back(std::move(session).value());
    }
    return matches;
}

// None can mean no link, a failed query, a training session that is gone, or one that cannot be
// read. Callers cannot conclude from it that the planned session is free to link.
std::optional<ExistingLinkDetails> SessionLinkingService::getExistingLinkDetails(
    const QString &plannedSessionId)
{
    const auto links = m_links->getLinksForPlannedSession(plannedSessionId);
    if (links.empty())
        return std::nullopt;
    // With several links, the first one returned is used. The reference points into the local
    // list, and the result takes a copy.
    const SessionLink &link = links.front();
    auto rows = m_db->select(
        QStringLiteral("SELECT * FROM training_sessions WHERE id = ?"), {link.trainingSessionId});
    if (!rows) {
        getLogger("session_links")
            .error(QStringLiteral("Failed to get existing link details for planned session: ")
                    + plannedSessionId,
                rows.error().message);
        return std::nullopt;
    }
    // A link whose training session is not found is logged and left in place.
    if (rows.value().isEmpty()) {
        getLogger("session_links")
            .warning(QStringLiteral("Training session %1 not found for link %2")
                         .arg(link.trainingSessionId, link.id));
        return std::nullopt;
    }
    auto session = fromEntitySession(rows.value().first());
    if (!session) {
        getLogger("session_links")
            .error(QStringLiteral("Failed to get existing link details for planned session: ")
                    + plannedSessionId,
                session.error().message);
        return std::nullopt;
    }
    return ExistingLinkDetails {link, std::move(session).value()};
}

// True means the link is stored. Copying the tags comes after that, and its failures are logged
// without changing the answer or undoing the link.
bool SessionLinkingService::createManualLink(const QString &plannedSessionId,
    const QString &trainingSessionId, const std::optional<QString> &notes)
{
    // The id stays empty on purpose: that is what makes insertLink assign a new one along with the
    // creation date.
    SessionLink link;
    link.plannedSessionId = plannedSessionId;
    link.trainingSessionId = trainingSessionId;
    link.linkType = SessionLinkType::manual;
    // The default text replaces missing notes only; an empty text passed in is kept.
    link.notes = notes.value_or(QStringLiteral("Manually linked by user"));
    // Both "already linked" checks and the insert are one transaction: two links made at once
    // for one planned session cannot both pass the checks.
    if (!m_links->createSessionLinkIfUnlinked(link))
        return false;
    copyTemplateTags(plannedSessionId, trainingSessionId);
    getLogger("session_links")
        .debug(QStringLiteral("Manually linked planned session %1 to training session %2")
                   .arg(plannedSessionId, trainingSessionId));
    return true;
}

// Every problem ends in a log line and an early return, since the caller gets no result. The
// inserts share no transaction here, so tags written before a failure stay.
void SessionLinkingService::copyTemplateTags(
    const QString &plannedSessionId, const QString &trainingSessionId)
{
    const QString failure
        = QStringLiteral("Failed to copy tags from planned session %1 to training session %2")
              .arg(plannedSessionId, trainingSessionId);
    std::optional<PlannedTrainingSession> plan;
    // Goes through all planned sessions to find the one id. The match is copied, so it does not
    // depend on the list after the loop.
    for (const PlannedTrainingSession &p : m_plans->getPlannedSessions())
        if (p.id == plannedSessionId) {
            plan = p;
            break;
        }
    if (!plan) {
        getLogger("session_links")
            .warning(QStringLiteral("Planned session %1 not found").arg(plannedSessionId));
        return;
    }
    // A template without tags is not an error: the loop below does nothing and the last line
    // reports 0 copied.
    auto tags = getTemplateTagsWithAbstractTag(*m_db, plan->templateId);
    if (!tags) {
        getLogger("session_links").error(failure, tags.error().message);
        return;
    }
    auto rows = m_db->select(
        QStringLiteral("SELECT start_time, end_time FROM training_sessions WHERE id = ?"),
        {trainingSessionId});
    if (!rows) {
        getLogger("session_links").error(failure, rows.error().message);
        return;
    }
    if (rows.value().isEmpty()) {
        getLogger("session_links")
            .warning(QStringLiteral("Training session %1 not found").arg(trainingSessionId));
        return;
    }
    const ValueMap &row = rows.value().first();
    // Without a stored start the tag begins now, and without a stored end it ends where it starts:
    // a session from 10:00 with no end gives a tag from 10:00 to 10:00.
    const DateTime start = row["start_time"].isNull() ? DateTime::nowLocal()
                                                      : storedDateTime(row["start_time"]).toLocal();
    const DateTime end
        = row["end_time"].isNull() ? start : storedDateTime(row["end_time"]).toLocal();
    for (const TemplateTagWithAbstractTag &t : tags.value()) {
        Tag tag;
        // Built from the two ids instead of a new UUID, so the same session and abstract tag give
        // the same tag id each time: session "s1" and tag "a2" give "s1_a2".
        tag.id = trainingSessionId + QLatin1Char('_') + t.abstractTag.id;
        tag.abstractTagId = t.abstractTag.id;
        tag.startTime = start;
        tag.endTime = end;
        // Each day comes from its own time, so a session from 23:30 to 00:45 gets two different
        // days.
        tag.startDay = start.startOfDay();
        tag.endDay = end.startOfDay();
        tag.sessionId = trainingSessionId;
        tag.comment = QStringLiteral("Copied from planned session template");
        tag.integration = QStringLiteral("velmora");
        // The first failed insert stops the copying, and the remaining tags are not tried.
        if (auto written = insertTag(*m_db, tag); !written) {
            getLogger("session_links").error(failure, written.error().message);
            return;
        }
    }
    // arg() with the number fills %1, the lowest marker left; the second call then fills %2 and %3
    // in order.
    getLogger("session_links")
        .debug(QStringLiteral("Copied %1 tags from planned session %2 to training session %3")
                   .arg(tags.value().size())
                   .arg(plannedSessionId, trainingSessionId));
}

// Removes the link row and does not take back tags that copyTemplateTags added. False means either
// that no link has this id or that the delete failed.
bool SessionLinkingService::removeLink(const QString &linkId)
{
    const bool removed = m_links->deleteSessionLink(linkId);
    if (removed)
        getLogger("session_links").debug(QStringLiteral("Removed session link: ") + linkId);
    return removed;
}

} // namespace velmora
