#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "software" message (35): the creator's software version and part number.
class SoftwareMessage : public ProfileMessage<SoftwareMessage, 35>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
