#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "workout_session" message (158).
class WorkoutSessionMessage : public ProfileMessage<WorkoutSessionMessage, 158>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
