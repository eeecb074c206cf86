#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "device_settings" message (2).
class DeviceSettingsMessage : public ProfileMessage<DeviceSettingsMessage, 2>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
