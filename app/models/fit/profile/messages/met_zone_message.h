#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "met_zone" message (10).
class MetZoneMessage : public ProfileMessage<MetZoneMessage, 10>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
