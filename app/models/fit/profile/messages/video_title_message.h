#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "video_title" message (185).
class VideoTitleMessage : public ProfileMessage<VideoTitleMessage, 185>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
