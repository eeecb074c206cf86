// The generic text search over tags, sessions, nights and activity days.
#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QList>
#include <QString>

namespace velmora {

class DatabaseExecutor;

/// The maps of every training session, night of sleep and day of activity that the text (or
/// one of its date forms) matches, or that a matching tag covers, each with the tags of its
/// day (and a session's also with the tags linked to it), newest first; undated ones last.
/// The empty text matches every row that has the searched columns. Blocking: call it off the
/// interface thread.
Result<QList<ValueMap>> performGenericSearch(DatabaseExecutor &db, const QString &text);
/// The same with a fixed current year for the day-and-month forms.
Result<QList<ValueMap>> performGenericSearch(
    DatabaseExecutor &db, const QString &text, int currentYear);

} // namespace velmora
