#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "sport" message (12): a sport, a sub-sport and a name.
class SportMessage : public ProfileMessage<SportMessage, 12>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
