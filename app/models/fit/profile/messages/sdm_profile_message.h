#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "sdm_profile" message (5).
class SdmProfileMessage : public ProfileMessage<SdmProfileMessage, 5>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
