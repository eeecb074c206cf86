#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "monitoring" message (55).
class MonitoringMessage : public ProfileMessage<MonitoringMessage, 55>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
    /// Cycles as steps: only for walking (6) and running (1), where they count steps.
    std::optional<int64_t> steps() const
    {
        const auto activityType = integerValue(5);
        if (!activityType || (*activityType != 6 && *activityType != 1))
            return std::nullopt;
        return integerValue(3);
    }
    std::optional<int64_t> heartRate() const { return integerValue(27); }
};

} // namespace velmora
