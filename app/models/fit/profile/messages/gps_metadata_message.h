/*
 * Gives typed access to message 160, reading its optional time from field 253 and nothing else.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "gps_metadata" message (160).
class GpsMetadataMessage : public ProfileMessage<GpsMetadataMessage, 160>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
