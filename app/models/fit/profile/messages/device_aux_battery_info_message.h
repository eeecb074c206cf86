#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "device_aux_battery_info" message (375): the state of an auxiliary battery of a device.
class DeviceAuxBatteryInfoMessage : public ProfileMessage<DeviceAuxBatteryInfoMessage, 375>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
