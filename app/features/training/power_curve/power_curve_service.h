#pragma once

#include "core/types/result.h"

namespace velmora {

class DatabaseExecutor;
struct TrainingSession;

/// Entry point of the save: stores a session's best efforts per sport.
class PowerCurveService
{
public:
    /// Replaces the session's rows of power_best_efforts with its new best efforts (ids are
    /// random version-4 UUIDs); a session without power leaves none.
    static VoidResult upsertSessionBestEfforts(DatabaseExecutor &database, const TrainingSession &session);
};

} // namespace velmora
