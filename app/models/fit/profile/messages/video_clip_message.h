#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "video_clip" message (187).
class VideoClipMessage : public ProfileMessage<VideoClipMessage, 187>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
