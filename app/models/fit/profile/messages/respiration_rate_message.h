/*
 * Wraps message 297 and reads its optional time from field 253; the breathing rate has no getter
 * here.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "respiration_rate" message (297).
class RespirationRateMessage : public ProfileMessage<RespirationRateMessage, 297>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
