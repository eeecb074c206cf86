#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hrv" message (78): beat-to-beat intervals.
class HrvMessage : public ProfileMessage<HrvMessage, 78>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
