/*
 * Wraps message 80 as a typed ProfileMessage whose own accessor reads field 253 as a date.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "ant_rx" message (80).
class AntRxMessage : public ProfileMessage<AntRxMessage, 80>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
