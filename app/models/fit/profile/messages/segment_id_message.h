#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "segment_id" message (148).
class SegmentIdMessage : public ProfileMessage<SegmentIdMessage, 148>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
