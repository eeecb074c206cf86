/*
 * Gives typed access to message 208, reading the optional time in field 253 but none of the
 * samples.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "magnetometer_data" message (208).
class MagnetometerDataMessage : public ProfileMessage<MagnetometerDataMessage, 208>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
