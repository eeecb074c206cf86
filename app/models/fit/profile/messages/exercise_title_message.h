#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "exercise_title" message (264).
class ExerciseTitleMessage : public ProfileMessage<ExerciseTitleMessage, 264>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
