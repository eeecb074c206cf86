/*
 * Wraps message 393 as a typed ProfileMessage whose own accessor reads the id from field 6.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "dive_apnea_alarm" message (393).
class DiveApneaAlarmMessage : public ProfileMessage<DiveApneaAlarmMessage, 393>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<int64_t> id() const { return integerValue(6); }
};

} // namespace velmora
