#pragma once

#include "core/foundation/types/result.h"
#include "models/tags/tag_model.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace velmora {

class DatabaseExecutor;

/// The typed tags of the given sessions (tags joined with their tag types), grouped by session
/// id in row order. Sessions without tags are absent; tags without a session id are never read.
Result<std::map<QString, std::vector<TagModel>>> readTagsForSessions(
    DatabaseExecutor &database, const QStringList &sessionIds);

} // namespace velmora
