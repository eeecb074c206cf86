#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

struct AgentConversation;

/// One entry of the chat history index: enough to list a conversation without reading it.
struct ConversationMetadata
{
    QString id;
    QString title;
    DateTime createdAt;
    DateTime updatedAt;
    std::optional<QString> preview; // the last message's first 100 characters, "..." when cut
    int64_t messageCount = 0;

    static ConversationMetadata fromConversation(const AgentConversation &conversation);
    ValueMap toJson() const;
    /// Fails on a missing or mistyped key, and on an id that may not name a file.
    static Result<ConversationMetadata> fromJson(const ValueMap &map);
    bool operator==(const ConversationMetadata &) const = default;
};

/// Newest first by update time; the order of equal times is kept.
void sortNewestFirst(std::vector<ConversationMetadata> &entries);

} // namespace velmora
