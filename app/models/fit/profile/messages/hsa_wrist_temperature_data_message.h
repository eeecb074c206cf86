#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hsa_wrist_temperature_data" message (409).
class HsaWristTemperatureDataMessage : public ProfileMessage<HsaWristTemperatureDataMessage, 409>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
    /// Every value of field 1, without the invalid-value test.
    std::optional<std::vector<double>> value() const { return realValues(1); }
};

} // namespace velmora
