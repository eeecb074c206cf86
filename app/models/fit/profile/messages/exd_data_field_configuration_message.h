#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "exd_data_field_configuration" message (201).
class ExdDataFieldConfigurationMessage
    : public ProfileMessage<ExdDataFieldConfigurationMessage, 201>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
