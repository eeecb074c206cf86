/*
 * Adds one named read to the shared base: field 253 as an optional date to test first.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "video_frame" message (169).
class VideoFrameMessage : public ProfileMessage<VideoFrameMessage, 169>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
