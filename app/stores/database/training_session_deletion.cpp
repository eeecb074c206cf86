/*
 * Deletes training sessions together with the rows that point at them, driven by a fixed list of
 * tables. The single-session call forwards to the list call, which opens one transaction and runs
 * one delete per table for each id, stopping at the first error so that the whole batch is undone.
 */
#include "stores/database/training_session_deletion.h"

#include "stores/database/velmora_database.h"

namespace velmora {

namespace {

struct Dependent
{
    const TableDescriptor &(*table)();
    // The column of that table holding the session id; for the session table itself it is its own
    // id.
    const char *sessionColumn;
};

// Children first; the session row last. Section efforts and route matches name the session
// by value only, so nothing in the schema removes them.
const Dependent kDependents[] = {
    {&VelmoraDatabase::trainingSessionLaps, "session_id"},
    {&VelmoraDatabase::trainingSessionSessions, "session_id"},
    {&VelmoraDatabase::trainingSessionDevices, "session_id"},
    {&VelmoraDatabase::powerBestEfforts, "session_id"},
    {&VelmoraDatabase::capacityEstimates, "session_id"},
    {&VelmoraDatabase::routeSessionMatches, "session_id"},
    {&VelmoraDatabase::sectionEfforts, "session_id"},
    {&VelmoraDatabase::tags, "session_id"},
    {&VelmoraDatabase::sessionLinks, "training_session_id"},
    {&VelmoraDatabase::trainingSessions, "id"},
};

} // namespace

VoidResult deleteTrainingSessionWithDependents(VelmoraDatabase &database, const QString &sessionId)
{
    return deleteTrainingSessionsWithDependents(database, QStringList {sessionId});
}

VoidResult deleteTrainingSessionsWithDependents(
    VelmoraDatabase &database, const QStringList &sessionIds)
{
    // Two ids make 2 x 10 = 20 deletes; an empty list commits without deleting anything.
    return database.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        for (const QString &sessionId : sessionIds)
            for (const Dependent &d : kDependents) {
                auto deleted = tx.deleteWhere(
                    d.table(), Where::equals({{QString::fromUtf8(d.sessionColumn), sessionId}}));
                if (!deleted)
                    return deleted.error();
            }
        return {};
    });
}

} // namespace velmora
