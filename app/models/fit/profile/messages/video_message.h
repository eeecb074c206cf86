#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "video" message (184).
class VideoMessage : public ProfileMessage<VideoMessage, 184>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
