#pragma once

#include "features/training/fit/codec/profile/messages/profile_message.h"

namespace velmora {

/// The "sdm_profile" message (5).
class SdmProfileMessage : public ProfileMessage<SdmProfileMessage, 5>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
