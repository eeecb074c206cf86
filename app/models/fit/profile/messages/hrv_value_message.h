/*
 * Reads one real value from field 0 of message 371 together with the time it carries in field 253.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hrv_value" message (371).
class HrvValueMessage : public ProfileMessage<HrvValueMessage, 371>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
    std::optional<double> value() const { return realValue(0); }
};

} // namespace velmora
