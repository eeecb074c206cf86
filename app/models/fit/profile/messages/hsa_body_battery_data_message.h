/*
 * Wraps message 314 so that its time, held in field 253, can be read as an optional DateTime.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hsa_body_battery_data" message (314).
class HsaBodyBatteryDataMessage : public ProfileMessage<HsaBodyBatteryDataMessage, 314>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
