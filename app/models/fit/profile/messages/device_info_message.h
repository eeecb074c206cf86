#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "device_info" message (23): one device or sensor that took part in a recording.
class DeviceInfoMessage : public ProfileMessage<DeviceInfoMessage, 23>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<int64_t> deviceType() const
    {
        return integerValue(1);
    } // through the valid sub-field
    std::optional<int64_t> manufacturer() const { return integerValue(2); }
    std::optional<int64_t> product() const
    {
        return integerValue(4);
    } // through the valid sub-field
    std::optional<int64_t> serialNumber() const { return integerValue(3); }
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
