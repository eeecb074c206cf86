#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "segment_point" message (150).
class SegmentPointMessage : public ProfileMessage<SegmentPointMessage, 150>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
