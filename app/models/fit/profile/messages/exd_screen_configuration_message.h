#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "exd_screen_configuration" message (200).
class ExdScreenConfigurationMessage : public ProfileMessage<ExdScreenConfigurationMessage, 200>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
