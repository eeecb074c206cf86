/*
 * Reads the summary values of one sport segment, each getter tied to a fixed field number of
 * message 18. Results are optional and independent, and nothing is computed from other fields or
 * from the record messages, so a missing total stays missing.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "session" message (18): the summary of one sport segment of an activity.
class SessionMessage : public ProfileMessage<SessionMessage, 18>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
    // Field 2, separate from timestamp() in field 253; the two must not be swapped.
    std::optional<DateTime> startTime() const { return dateTimeValue(2); }
    std::optional<int64_t> sport() const { return integerValue(5); }
    std::optional<double> totalElapsedTime() const { return realValue(7); }
    std::optional<double> totalDistance() const { return realValue(9); }
    std::optional<int64_t> totalCalories() const { return integerValue(11); }
    // Does not fall back to enhancedAvgSpeed() in field 124; maxSpeed() and enhancedMaxSpeed() are
    // separate in the same way.
    std::optional<double> avgSpeed() const { return realValue(14); }
    std::optional<double> maxSpeed() const { return realValue(15); }
    std::optional<int64_t> avgHeartRate() const { return integerValue(16); }
    std::optional<int64_t> maxHeartRate() const { return integerValue(17); }
    std::optional<int64_t> avgCadence() const
    {
        // The valid sub-field can differ between sessions, so the meaning of this number depends
        // on the message it came from.
        return integerValue(18);
    } // through the valid sub-field
    std::optional<int64_t> maxCadence() const
    {
        return integerValue(19);
    } // through the valid sub-field
    std::optional<int64_t> avgPower() const { return integerValue(20); }
    std::optional<int64_t> maxPower() const { return integerValue(21); }
    std::optional<int64_t> totalAscent() const { return integerValue(22); }
    std::optional<int64_t> totalDescent() const { return integerValue(23); }
    std::optional<double> totalTrainingEffect() const { return realValue(24); }
    std::optional<int64_t> trigger() const { return integerValue(28); }
    // The only text getter here; the sport itself is the integer in field 5.
    std::optional<QString> sportProfileName() const { return textValue(110); }
    std::optional<double> enhancedAvgSpeed() const { return realValue(124); }
    std::optional<double> enhancedMaxSpeed() const { return realValue(125); }
    std::optional<double> totalAnaerobicTrainingEffect() const { return realValue(137); }
    std::optional<double> trainingLoadPeak() const { return realValue(168); }
};

} // namespace velmora
