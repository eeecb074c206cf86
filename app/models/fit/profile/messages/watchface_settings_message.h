#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "watchface_settings" message (159).
class WatchfaceSettingsMessage : public ProfileMessage<WatchfaceSettingsMessage, 159>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
