#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "stress_level" message (227).
class StressLevelMessage : public ProfileMessage<StressLevelMessage, 227>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
