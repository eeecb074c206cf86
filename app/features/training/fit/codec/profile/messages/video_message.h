#pragma once

#include "features/training/fit/codec/profile/messages/profile_message.h"

namespace velmora {

/// The "video" message (184).
class VideoMessage : public ProfileMessage<VideoMessage, 184>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
