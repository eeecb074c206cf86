#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hr_zone" message (8).
class HrZoneMessage : public ProfileMessage<HrZoneMessage, 8>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
