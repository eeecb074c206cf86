/*
 * Wraps message 210 and reads its optional time from field 253; the calibration values themselves
 * have no getter here.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "one_d_sensor_calibration" message (210).
class OneDSensorCalibrationMessage : public ProfileMessage<OneDSensorCalibrationMessage, 210>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
