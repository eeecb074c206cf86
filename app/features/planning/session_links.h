#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/database/session_link_type.h"
#include "stores/training/model/training_session.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class AbstractPlannedTrainingSessionRepository;
class DatabaseExecutor;
class PlannedTrainingSession;
class VelmoraDatabase;

/// A planned session tied to the completed training session that carried it out.
struct SessionLink
{
    QString id;
    QString plannedSessionId;
    QString trainingSessionId;
    SessionLinkType linkType = SessionLinkType::manual;
    DateTime createdDate;
    std::optional<QString> notes;

    static SessionLink fromEntity(const ValueMap &row);
    ValueMap toMap() const;
    bool operator==(const SessionLink &o) const
    {
        return id == o.id && plannedSessionId == o.plannedSessionId
            && trainingSessionId == o.trainingSessionId;
    }
};

struct SessionLinkStatus
{
    bool isLinked = false;
    std::optional<QString> linkedTrainingSessionId;
    bool operator==(const SessionLinkStatus &) const = default;
};

struct ExistingLinkDetails
{
    SessionLink sessionLink;
    TrainingSession trainingSession;
};

/// The rows of session_links. Every call is synchronous, catches its own errors, logs them and
/// answers a neutral value.
class AbstractSessionLinkRepository
{
public:
    virtual ~AbstractSessionLinkRepository() = default;
    virtual bool isPlannedSessionLinked(const QString &plannedSessionId) = 0;
    virtual bool isTrainingSessionLinked(const QString &trainingSessionId) = 0;
    virtual std::optional<QString> getLinkedTrainingSession(const QString &plannedSessionId) = 0;
    virtual std::optional<QString> getLinkedPlannedSession(const QString &trainingSessionId) = 0;
    virtual std::vector<SessionLink> getLinksForPlannedSession(const QString &plannedSessionId) = 0;
    virtual std::vector<SessionLink> getLinksForTrainingSession(const QString &trainingSessionId)
        = 0;
    /// For each given planned session id that has a link, the training session of one link.
    virtual Result<std::map<QString, QString>> getLinkedTrainingSessions(
        const QStringList &plannedSessionIds)
        = 0;
    /// Stores the link unless either side already has one, checks and insert in one
    /// transaction; an empty id gets a new UUID and createdDate now. False when refused.
    virtual bool createSessionLinkIfUnlinked(const SessionLink &link) = 0;
    virtual bool createSessionLink(const SessionLink &link) = 0;
    virtual bool deleteSessionLink(const QString &id) = 0;
};

class DatabaseSessionLinkRepository final : public AbstractSessionLinkRepository
{
public:
    explicit DatabaseSessionLinkRepository(std::shared_ptr<DatabaseExecutor> database);

    bool isPlannedSessionLinked(const QString &plannedSessionId) override;
    bool isTrainingSessionLinked(const QString &trainingSessionId) override;
    std::optional<QString> getLinkedTrainingSession(const QString &plannedSessionId) override;
    std::optional<QString> getLinkedPlannedSession(const QString &trainingSessionId) override;
    std::vector<SessionLink> getLinksForPlannedSession(const QString &plannedSessionId) override;
    std::vector<SessionLink> getLinksForTrainingSession(const QString &trainingSessionId) override;
    Result<std::map<QString, QString>> getLinkedTrainingSessions(
        const QStringList &plannedSessionIds) override;
    bool createSessionLinkIfUnlinked(const SessionLink &link) override;
    bool createSessionLink(const SessionLink &link) override;
    bool deleteSessionLink(const QString &id) override;

private:
    std::shared_ptr<DatabaseExecutor> m_db;
};

/// Which planned sessions are linked, which completed sessions could be, and the manual link.
class SessionLinkingService
{
public:
    SessionLinkingService(std::shared_ptr<AbstractSessionLinkRepository> links,
        std::shared_ptr<AbstractPlannedTrainingSessionRepository> plans,
        std::shared_ptr<DatabaseExecutor> database);

    /// One statement for the whole list; an empty list touches nothing.
    std::map<QString, SessionLinkStatus> getSessionLinkingStatus(
        const std::vector<PlannedTrainingSession> &plans);
    /// The unlinked training sessions that start on the planned session's local calendar day.
    std::vector<TrainingSession> getPossibleMatchesForPlannedSession(
        const PlannedTrainingSession &plan);
    std::optional<ExistingLinkDetails> getExistingLinkDetails(const QString &plannedSessionId);
    /// Refused when either side is linked; then copies the template's tags onto the session.
    bool createManualLink(const QString &plannedSessionId, const QString &trainingSessionId,
        const std::optional<QString> &notes = std::nullopt);
    bool removeLink(const QString &linkId);

private:
    void copyTemplateTags(const QString &plannedSessionId, const QString &trainingSessionId);

    std::shared_ptr<AbstractSessionLinkRepository> m_links;
    std::shared_ptr<AbstractPlannedTrainingSessionRepository> m_plans;
    std::shared_ptr<DatabaseExecutor> m_db;
};

} // namespace velmora
