/*
 * Wraps message 103, which is separate from the monitoring message 55, and reads its time from
 * field 253.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "monitoring_info" message (103).
class MonitoringInfoMessage : public ProfileMessage<MonitoringInfoMessage, 103>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
