#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "user_profile" message (3).
class UserProfileMessage : public ProfileMessage<UserProfileMessage, 3>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
