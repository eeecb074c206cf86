/*
 * Gives typed access to message 178, adding to ProfileMessage a timestamp read from field 253 as a
 * date.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "aviation_attitude" message (178).
class AviationAttitudeMessage : public ProfileMessage<AviationAttitudeMessage, 178>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
