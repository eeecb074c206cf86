#pragma once

#include "features/training/fit/codec/profile/messages/profile_message.h"

namespace velmora {

/// The "segment_point" message (150).
class SegmentPointMessage : public ProfileMessage<SegmentPointMessage, 150>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
