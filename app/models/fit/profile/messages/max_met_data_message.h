#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "max_met_data" message (229).
class MaxMetDataMessage : public ProfileMessage<MaxMetDataMessage, 229>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
