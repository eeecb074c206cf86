/*
 * Reads type from field 4 and value from field 5 of a goal message, both as optional integers.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "goal" message (15).
class GoalMessage : public ProfileMessage<GoalMessage, 15>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<int64_t> type() const { return integerValue(4); }
    std::optional<int64_t> value() const { return integerValue(5); }
};

} // namespace velmora
