/*
 * Reads the time in field 253 and an integer status in field 1 of message 308; no getter returns
 * the heart rates.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hsa_heart_rate_data" message (308).
class HsaHeartRateDataMessage : public ProfileMessage<HsaHeartRateDataMessage, 308>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
    std::optional<int64_t> status() const { return integerValue(1); }
};

} // namespace velmora
