#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "ant_channel_id" message (82).
class AntChannelIdMessage : public ProfileMessage<AntChannelIdMessage, 82>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
