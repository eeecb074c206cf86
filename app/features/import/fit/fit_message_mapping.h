#pragma once

#include "core/foundation/types/result.h"
#include "stores/training/model/lap.h"
#include "stores/training/model/training_sub_session.h"

#include <QString>

namespace velmora {

class SessionMessage;
class LapMessage;

// Maps FIT session and lap messages to the session model. Speeds are stored in km/h whatever
// the maker, so that every importer hands the analytics one unit.

/// One session message as one sport segment; fails without start time or elapsed time.
Result<TrainingSubSession> fromSessionMessage(const SessionMessage &message);

/// One lap message as one lap (no samples yet); fails without start time or elapsed time.
Result<Lap> fromLapMessage(const LapMessage &message);

/// The last "."-separated piece, lower-cased ("Bike.Road" gives "road").
QString parseFitSport(const QString &text);

} // namespace velmora
