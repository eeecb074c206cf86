/*
 * Reads the entry's type from field 1 of message 149 as a plain integer, not as an enum.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "segment_leaderboard_entry" message (149).
class SegmentLeaderboardEntryMessage : public ProfileMessage<SegmentLeaderboardEntryMessage, 149>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<int64_t> type() const { return integerValue(1); }
};

} // namespace velmora
