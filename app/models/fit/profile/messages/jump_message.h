#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "jump" message (285): one jump.
class JumpMessage : public ProfileMessage<JumpMessage, 285>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
