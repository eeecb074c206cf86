/*
 * Wraps message 161 as a typed ProfileMessage whose own accessor reads field 253 as a date.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "camera_event" message (161).
class CameraEventMessage : public ProfileMessage<CameraEventMessage, 161>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
