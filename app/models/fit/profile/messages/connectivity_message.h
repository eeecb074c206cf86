#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "connectivity" message (127).
class ConnectivityMessage : public ProfileMessage<ConnectivityMessage, 127>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
