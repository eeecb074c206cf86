/*
 * Works out a session's load on a copy, so the caller's session stays as it was.
 */
#include "features/training/data/training_session_save_hooks.h"

#include "features/training/model/training_session.h"

namespace velmora {

TrainingSession TrainingSessionSaveHooks::computeLoad(const TrainingSession &session)
{
    TrainingSession loaded = session;
    applyLoad(loaded);
    return loaded;
}

} // namespace velmora
