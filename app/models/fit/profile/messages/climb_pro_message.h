#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "climb_pro" message (317): one climb event.
class ClimbProMessage : public ProfileMessage<ClimbProMessage, 317>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
