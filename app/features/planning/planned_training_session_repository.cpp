/*
 * Keeps the planned sessions in one JSON file by handing each call to a shared JsonRecordFile,
 * which does the locking, the writing and the notifying of listeners. No list is cached here, so
 * queries load the file and filter the result in memory. What this class adds itself is the rule
 * that the Garmin schedule id changes through its own setter, and the choice of sessions by
 * calendar date.
 */
#include "features/planning/planned_training_session_repository.h"

#include "features/planning/record_store_steps.h"

namespace velmora {

FilePlannedTrainingSessionRepository::FilePlannedTrainingSessionRepository(
    QString settingsDirectory, Logger &logger, JsonArrayFile::KeepAside keepAside)
    : m_file(settingsDirectory + QLatin1Char('/') + QLatin1String(kFileName),
        QStringLiteral("planned training sessions"), logger, std::move(keepAside))
{
}

std::vector<PlannedTrainingSession> FilePlannedTrainingSessionRepository::getPlannedSessions()
{
    return m_file.read().records;
}

VoidResult FilePlannedTrainingSessionRepository::savePlannedSession(const PlannedTrainingSession &s)
{
    return saveIn(m_file, s);
}

VoidResult FilePlannedTrainingSessionRepository::updatePlannedSession(
    const PlannedTrainingSession &s)
{
    // A copy read before an export stored the schedule id would otherwise drop it.
    return updateKeepingIn(
        m_file, s, [](const PlannedTrainingSession &stored, PlannedTrainingSession &next) {
            // Runs on the record about to be written, so whatever schedule id the caller passed in
            // is replaced by the stored one.
            next.garminScheduleId = stored.garminScheduleId;
        });
}

Result<bool> FilePlannedTrainingSessionRepository::setGarminScheduleId(
    const QString &sessionId, const std::optional<QString> &scheduleId)
{
    // Edits the stored record directly. The base class version goes through updatePlannedSession,
    // which here would put the old schedule id back and lose the change.
    return modifyIn(m_file, sessionId,
        [&scheduleId](PlannedTrainingSession &s) { s.garminScheduleId = scheduleId; });
}

VoidResult FilePlannedTrainingSessionRepository::savePlannedSessions(
    const std::vector<RecordWrite<PlannedTrainingSession>> &writes)
{
    return writeAllIn(m_file, writes);
}

VoidResult FilePlannedTrainingSessionRepository::deletePlannedSession(const QString &id)
{
    return deleteIn(m_file, id);
}

std::vector<PlannedTrainingSession>
FilePlannedTrainingSessionRepository::getPlannedSessionsForDateRange(
    const DateTime &start, const DateTime &end)
{
    // Calendar dates, not a day's seconds either side: a day at a clock change is 23 or 25 hours.
    const QDate first = start.toLocal().date();
    // Both ends count as whole days: an end of 10 May 00:00 still includes a session on 10 May at
    // 18:00. A start date after the end date gives an empty list.
    const QDate last = end.toLocal().date();
    std::vector<PlannedTrainingSession> out;
    // The list read here belongs to this call alone, so its records can be moved out instead of
    // copied.
    for (PlannedTrainingSession &s : m_file.read().records) {
        const QDate day = s.scheduledDate.toLocal().date();
        if (day >= first && day <= last)
            out.push_back(std::move(s));
    }
    return out;
}

std::optional<PlannedTrainingSession>
FilePlannedTrainingSessionRepository::getSessionByIntegrationId(
    const QString &externalId, const QString &source)
{
    return findByIntegrationId(m_file.read().records, externalId, source);
}

int FilePlannedTrainingSessionRepository::subscribe(
    RecordListListener<PlannedTrainingSession> listener)
{
    return m_file.subscribe(std::move(listener));
}

void FilePlannedTrainingSessionRepository::unsubscribe(int id)
{
    // Waits for a write running on another thread, including its calls to listeners, because both
    // hold the same mutex.
    m_file.unsubscribe(id);
}

} // namespace velmora
