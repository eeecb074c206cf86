#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "workout_step" message (27).
class WorkoutStepMessage : public ProfileMessage<WorkoutStepMessage, 27>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<int64_t> messageIndex() const { return integerValue(254); }
    std::optional<int64_t> targetType() const { return integerValue(3); }
    /// An integer, or a real where the valid sub-field is scaled (a speed, a repeat
    /// time or distance).
    std::optional<FitValue> targetValue() const { return numberValue(4); }
    /// An integer, or a real where the valid sub-field is scaled (a speed, a repeat
    /// time or distance).
    std::optional<FitValue> customTargetValueLow() const { return numberValue(5); }
    /// An integer, or a real where the valid sub-field is scaled (a speed, a repeat
    /// time or distance).
    std::optional<FitValue> customTargetValueHigh() const { return numberValue(6); }
    std::optional<int64_t> intensity() const { return integerValue(7); }
    std::optional<QString> notes() const { return textValue(8); }

    // Setters encode through the sub-field valid at the call, so a reference field
    // (duration_type, target_type) is set before the field it selects.
    VoidResult setMessageIndex(std::optional<int64_t> value) { return setNumber(254, value); }
    VoidResult setWorkoutStepName(const std::optional<QString> &value) { return setText(0, value); }
    VoidResult setDurationType(std::optional<int64_t> value) { return setNumber(1, value); }
    VoidResult setDurationValue(std::optional<double> value) { return setNumber(2, value); }
    VoidResult setTargetType(std::optional<int64_t> value) { return setNumber(3, value); }
    VoidResult setTargetValue(std::optional<double> value) { return setNumber(4, value); }
    VoidResult setCustomTargetValueLow(std::optional<double> value) { return setNumber(5, value); }
    VoidResult setCustomTargetValueHigh(std::optional<double> value) { return setNumber(6, value); }
    VoidResult setIntensity(std::optional<int64_t> value) { return setNumber(7, value); }
    VoidResult setNotes(const std::optional<QString> &value) { return setText(8, value); }
};

} // namespace velmora
