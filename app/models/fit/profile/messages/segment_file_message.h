#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "segment_file" message (151).
class SegmentFileMessage : public ProfileMessage<SegmentFileMessage, 151>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
