#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hrm_profile" message (4).
class HrmProfileMessage : public ProfileMessage<HrmProfileMessage, 4>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
