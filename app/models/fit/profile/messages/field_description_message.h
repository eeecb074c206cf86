#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "field_description" message (206): the description of one developer field.
class FieldDescriptionMessage : public ProfileMessage<FieldDescriptionMessage, 206>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
