/*
 * Wraps message 32 as a typed ProfileMessage with a time and a type.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "course_point" message (32).
class CoursePointMessage : public ProfileMessage<CoursePointMessage, 32>
{
public:
    using ProfileMessage::ProfileMessage;
    // Course points keep their time in field 1, not 253.
    std::optional<DateTime> timestamp() const { return dateTimeValue(1); }
    std::optional<int64_t> type() const { return integerValue(5); }
};

} // namespace velmora
