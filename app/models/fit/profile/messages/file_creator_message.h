#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "file_creator" message (49): the creator's software and hardware versions.
class FileCreatorMessage : public ProfileMessage<FileCreatorMessage, 49>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
