#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "field_capabilities" message (39).
class FieldCapabilitiesMessage : public ProfileMessage<FieldCapabilitiesMessage, 39>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
