#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "time_in_zone" message (216): time spent in each zone, with the zone boundaries.
class TimeInZoneMessage : public ProfileMessage<TimeInZoneMessage, 216>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
