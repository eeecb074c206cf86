/*
 * Wraps message 174 and reads its optional time from field 253, leaving the vehicle data without
 * getters.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "obdii_data" message (174).
class ObdiiDataMessage : public ProfileMessage<ObdiiDataMessage, 174>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
