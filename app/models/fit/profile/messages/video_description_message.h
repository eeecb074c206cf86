#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "video_description" message (186).
class VideoDescriptionMessage : public ProfileMessage<VideoDescriptionMessage, 186>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
