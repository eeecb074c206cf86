#include "features/training_queries/queries/session_tags.h"

#include "features/tag_store/data/tag_entity.h"

namespace velmora {

Result<std::map<QString, std::vector<TagModel>>> readTagsForSessions(
    DatabaseExecutor &database, const QStringList &sessionIds)
{
    // One statement of fixed size whatever the number of sessions.
    auto tags = getTagsForSessions(database, sessionIds);
    if (!tags)
        return tags.error();
    std::map<QString, std::vector<TagModel>> grouped;
    for (TagModel &tag : tags.value())
        if (tag.sessionId)
            grouped[*tag.sessionId].push_back(std::move(tag));
    return grouped;
}

} // namespace velmora
