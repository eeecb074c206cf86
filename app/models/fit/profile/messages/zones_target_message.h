#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "zones_target" message (7): the zone targets: maximum and threshold heart rate, threshold
/// power and the zone methods.
class ZonesTargetMessage : public ProfileMessage<ZonesTargetMessage, 7>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
