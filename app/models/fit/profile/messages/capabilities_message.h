#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "capabilities" message (1).
class CapabilitiesMessage : public ProfileMessage<CapabilitiesMessage, 1>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
