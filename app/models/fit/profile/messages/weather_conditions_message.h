/*
 * Puts a named read of field 253, an optional date to test before use, on the shared message base.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "weather_conditions" message (128).
class WeatherConditionsMessage : public ProfileMessage<WeatherConditionsMessage, 128>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
