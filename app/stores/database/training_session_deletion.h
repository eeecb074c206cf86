#pragma once

#include "core/foundation/types/result.h"

#include <QString>
#include <QStringList>

namespace velmora {

class VelmoraDatabase;

/// Deletes a training session and, in the same transaction, everything that hangs on it: its
/// sub-sessions, laps, device links, best efforts, capacity estimates, route matches and
/// section efforts, the tags placed on it and its session links.
VoidResult deleteTrainingSessionWithDependents(VelmoraDatabase &database, const QString &sessionId);
/// The same for several sessions, all in one transaction.
VoidResult deleteTrainingSessionsWithDependents(
    VelmoraDatabase &database, const QStringList &sessionIds);

} // namespace velmora
