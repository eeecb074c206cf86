/*
 * Adds named setters to the shared base; each passes its fixed field number and optional value to
 * setNumber or setText and returns that call's VoidResult, so the caller can see a failure.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "workout" message (26).
class WorkoutMessage : public ProfileMessage<WorkoutMessage, 26>
{
public:
    using ProfileMessage::ProfileMessage;

    VoidResult setSport(std::optional<int64_t> value) { return setNumber(4, value); }
    VoidResult setNumValidSteps(std::optional<int64_t> value) { return setNumber(6, value); }
    VoidResult setWorkoutName(const std::optional<QString> &value) { return setText(8, value); }
    VoidResult setWorkoutDescription(const std::optional<QString> &value)
    {
        return setText(17, value);
    }
};

} // namespace velmora
