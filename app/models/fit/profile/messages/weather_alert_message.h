/*
 * Adds two optional reads to the shared base: the time from field 253 and the integer type code
 * from field 4.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "weather_alert" message (129).
class WeatherAlertMessage : public ProfileMessage<WeatherAlertMessage, 129>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
    std::optional<int64_t> type() const { return integerValue(4); }
};

} // namespace velmora
