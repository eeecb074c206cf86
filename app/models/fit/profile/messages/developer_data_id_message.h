#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "developer_data_id" message (207): the application that defines developer fields.
class DeveloperDataIdMessage : public ProfileMessage<DeveloperDataIdMessage, 207>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
