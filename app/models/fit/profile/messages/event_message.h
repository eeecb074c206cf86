#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "event" message (21): something that happened at a point in time: timer, alerts, gear
/// changes.
class EventMessage : public ProfileMessage<EventMessage, 21>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
