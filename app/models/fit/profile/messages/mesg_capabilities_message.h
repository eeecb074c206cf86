#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "mesg_capabilities" message (38).
class MesgCapabilitiesMessage : public ProfileMessage<MesgCapabilitiesMessage, 38>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
