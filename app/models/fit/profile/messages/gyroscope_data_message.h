/*
 * Gives typed access to message 164; the one getter reads the time in field 253, not the samples.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "gyroscope_data" message (164).
class GyroscopeDataMessage : public ProfileMessage<GyroscopeDataMessage, 164>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
