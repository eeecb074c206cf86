#pragma once

#include "features/training/fit/codec/profile/messages/profile_message.h"

namespace velmora {

/// The "power_zone" message (9).
class PowerZoneMessage : public ProfileMessage<PowerZoneMessage, 9>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
