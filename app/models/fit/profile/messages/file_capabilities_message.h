/*
 * Wraps message 37 as a typed ProfileMessage and reads its type as a plain integer from field 0.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "file_capabilities" message (37).
class FileCapabilitiesMessage : public ProfileMessage<FileCapabilitiesMessage, 37>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<int64_t> type() const { return integerValue(0); }
};

} // namespace velmora
