#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "cadence_zone" message (131).
class CadenceZoneMessage : public ProfileMessage<CadenceZoneMessage, 131>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
