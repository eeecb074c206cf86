/*
 * Reads the time in field 253 and the integer status in field 6 of message 370, each optional on
 * its own.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hrv_status_summary" message (370).
class HrvStatusSummaryMessage : public ProfileMessage<HrvStatusSummaryMessage, 370>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
    std::optional<int64_t> status() const { return integerValue(6); }
};

} // namespace velmora
