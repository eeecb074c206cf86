#pragma once

#include "features/planning/json_record_file.h"
#include "features/planning/planned_training_session.h"

#include <optional>
#include <vector>

namespace velmora {

/// The user's planned sessions. Synchronous and thread-safe: call it from workers.
class AbstractPlannedTrainingSessionRepository
{
public:
    virtual ~AbstractPlannedTrainingSessionRepository() = default;
    /// File order; an unreadable file gives an empty list.
    virtual std::vector<PlannedTrainingSession> getPlannedSessions() = 0;
    /// An empty id gets a new UUID and createdDate now; a stored id replaces that record.
    virtual VoidResult savePlannedSession(const PlannedTrainingSession &s) = 0;
    /// Sets modifiedDate now and moves the record to the end. The Garmin schedule id stays the
    /// stored one: only setGarminScheduleId changes it.
    virtual VoidResult updatePlannedSession(const PlannedTrainingSession &s) = 0;
    /// Stores (none clears) the Garmin schedule id on the stored session in one step; false
    /// when it is gone.
    virtual Result<bool> setGarminScheduleId(
        const QString &sessionId, const std::optional<QString> &scheduleId)
    {
        for (PlannedTrainingSession s : getPlannedSessions())
            if (s.id == sessionId) {
                s.garminScheduleId = scheduleId;
                if (VoidResult done = updatePlannedSession(s); !done)
                    return done.error();
                return true;
            }
        return false;
    }
    /// The saves and updates in their order as one write, published once: all or none. An
    /// empty list writes nothing.
    virtual VoidResult savePlannedSessions(
        const std::vector<RecordWrite<PlannedTrainingSession>> &writes)
        = 0;
    virtual VoidResult deletePlannedSession(const QString &id) = 0;
    /// The sessions whose local calendar date lies from start's date through end's date.
    virtual std::vector<PlannedTrainingSession> getPlannedSessionsForDateRange(
        const DateTime &start, const DateTime &end)
        = 0;
    virtual std::optional<PlannedTrainingSession> getSessionByIntegrationId(
        const QString &externalId, const QString &source)
        = 0;
    virtual int subscribe(RecordListListener<PlannedTrainingSession> listener) = 0;
    virtual void unsubscribe(int id) = 0;
};

/// The planned sessions as one compact JSON array in "<settings
/// directory>/planned_training_sessions.json".
class FilePlannedTrainingSessionRepository final : public AbstractPlannedTrainingSessionRepository
{
public:
    explicit FilePlannedTrainingSessionRepository(QString settingsDirectory,
        Logger &logger = getLogger("planned_sessions"), JsonArrayFile::KeepAside keepAside = {});

    static constexpr const char *kFileName = "planned_training_sessions.json";
    QString filePath() const { return m_file.file().path(); }

    std::vector<PlannedTrainingSession> getPlannedSessions() override;
    VoidResult savePlannedSession(const PlannedTrainingSession &s) override;
    VoidResult updatePlannedSession(const PlannedTrainingSession &s) override;
    Result<bool> setGarminScheduleId(
        const QString &sessionId, const std::optional<QString> &scheduleId) override;
    VoidResult savePlannedSessions(
        const std::vector<RecordWrite<PlannedTrainingSession>> &writes) override;
    VoidResult deletePlannedSession(const QString &id) override;
    std::vector<PlannedTrainingSession> getPlannedSessionsForDateRange(
        const DateTime &start, const DateTime &end) override;
    std::optional<PlannedTrainingSession> getSessionByIntegrationId(
        const QString &externalId, const QString &source) override;
    int subscribe(RecordListListener<PlannedTrainingSession> listener) override;
    void unsubscribe(int id) override;

private:
    JsonRecordFile<PlannedTrainingSession> m_file;
};

} // namespace velmora
