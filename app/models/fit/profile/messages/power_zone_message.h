#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "power_zone" message (9).
class PowerZoneMessage : public ProfileMessage<PowerZoneMessage, 9>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
