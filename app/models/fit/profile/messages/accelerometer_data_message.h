/*
 * Gives typed access to message 165, adding to ProfileMessage a timestamp read from field 253 as a
 * date.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "accelerometer_data" message (165).
class AccelerometerDataMessage : public ProfileMessage<AccelerometerDataMessage, 165>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
