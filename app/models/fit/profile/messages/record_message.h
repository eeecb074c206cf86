/*
 * Reads the measurements of one activity sample, each getter tied to a fixed field number of
 * message 20. Every result is optional, so a caller has to handle each measurement being missing
 * by itself. Getters are independent of one another and keep no state.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "record" message (20): one sample of an activity at one instant.
class RecordMessage : public ProfileMessage<RecordMessage, 20>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
    std::optional<double> positionLat() const { return realValue(0); }
    std::optional<double> positionLong() const { return realValue(1); }
    std::optional<double> altitude() const { return realValue(2); }
    std::optional<int64_t> heartRate() const { return integerValue(3); }
    std::optional<int64_t> cadence() const { return integerValue(4); }
    std::optional<double> distance() const { return realValue(5); }
    // Reads field 6 alone, with no fallback to enhancedSpeed() in field 73; a caller that accepts
    // either must check both.
    std::optional<double> speed() const { return realValue(6); }
    std::optional<int64_t> power() const { return integerValue(7); }
    // Passed on as one integer; it is not split into left and right shares here.
    std::optional<int64_t> leftRightBalance() const { return integerValue(30); }
    std::optional<double> verticalOscillation() const { return realValue(39); }
    std::optional<double> stanceTime() const { return realValue(41); }
    std::optional<double> leftTorqueEffectiveness() const { return realValue(43); }
    std::optional<double> rightTorqueEffectiveness() const { return realValue(44); }
    std::optional<double> leftPedalSmoothness() const { return realValue(45); }
    std::optional<double> rightPedalSmoothness() const { return realValue(46); }
    std::optional<double> enhancedSpeed() const { return realValue(73); }
    // Separate from altitude(), which reads field 2.
    std::optional<double> enhancedAltitude() const { return realValue(78); }
    std::optional<double> stanceTimeBalance() const { return realValue(84); }
    std::optional<double> stepLength() const { return realValue(85); }
};

} // namespace velmora
