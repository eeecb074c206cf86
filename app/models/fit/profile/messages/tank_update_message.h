/*
 * Wraps message 319, separate from the tank summary in 323, and reads its time from field 253.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "tank_update" message (319).
class TankUpdateMessage : public ProfileMessage<TankUpdateMessage, 319>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
