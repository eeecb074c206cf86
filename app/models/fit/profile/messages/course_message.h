#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "course" message (31).
class CourseMessage : public ProfileMessage<CourseMessage, 31>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
