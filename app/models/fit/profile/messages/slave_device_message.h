#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "slave_device" message (106).
class SlaveDeviceMessage : public ProfileMessage<SlaveDeviceMessage, 106>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
