#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "speed_zone" message (53).
class SpeedZoneMessage : public ProfileMessage<SpeedZoneMessage, 53>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
