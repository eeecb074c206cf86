/*
 * Wraps message 211 and reads its optional time from field 253; the heart rate values have no
 * getter.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "monitoring_hr_data" message (211).
class MonitoringHrDataMessage : public ProfileMessage<MonitoringHrDataMessage, 211>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
