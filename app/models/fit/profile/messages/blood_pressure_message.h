/*
 * Wraps message 51 as a typed ProfileMessage, reading the time from field 253 and the status as a
 * plain integer from field 8.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "blood_pressure" message (51).
class BloodPressureMessage : public ProfileMessage<BloodPressureMessage, 51>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
    std::optional<int64_t> status() const { return integerValue(8); }
};

} // namespace velmora
