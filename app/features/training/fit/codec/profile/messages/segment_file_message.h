#pragma once

#include "features/training/fit/codec/profile/messages/profile_message.h"

namespace velmora {

/// The "segment_file" message (151).
class SegmentFileMessage : public ProfileMessage<SegmentFileMessage, 151>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
