/*
 * Reads the message's time from field 253 as an optional date, so a caller must test it before
 * use.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "three_d_sensor_calibration" message (167).
class ThreeDSensorCalibrationMessage : public ProfileMessage<ThreeDSensorCalibrationMessage, 167>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
