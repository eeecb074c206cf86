/*
 * Wraps message 315 and reads when it was stamped, from field 253, as an optional DateTime.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hsa_event" message (315).
class HsaEventMessage : public ProfileMessage<HsaEventMessage, 315>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
