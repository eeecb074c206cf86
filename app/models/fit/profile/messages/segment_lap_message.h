#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "segment_lap" message (142): one effort over a segment.
class SegmentLapMessage : public ProfileMessage<SegmentLapMessage, 142>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
    std::optional<int64_t> status() const { return integerValue(64); }
};

} // namespace velmora
