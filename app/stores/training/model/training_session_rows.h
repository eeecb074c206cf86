#pragma once

#include "core/foundation/types/value.h"
#include "stores/training/model/training_session.h"

#include <vector>

namespace velmora {

/// Column maps (SQL name -> value) of a session's rows. Segment and lap rows carry ids scoped
/// to their session ("<session id>/<own id>"), so two sessions' laps never collide.
ValueMap sessionColumns(const TrainingSession &session);
ValueMap subSessionColumns(const TrainingSubSession &segment, const QString &sessionId);
ValueMap lapColumns(const Lap &lap, const QString &sessionId);

QString scopedChildId(const QString &sessionId, const QString &childId);
QString unscopedChildId(const QString &sessionId, const QString &storedId);

/// Rows back to the model: every column written is read back; times as stored.
TrainingSession sessionFromColumns(const ValueMap &row);
TrainingSubSession subSessionFromColumns(const ValueMap &row);
Lap lapFromColumns(const ValueMap &row);

} // namespace velmora
