#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "activity" message (34): the summary of a whole recording.
class ActivityMessage : public ProfileMessage<ActivityMessage, 34>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
    std::optional<int64_t> type() const { return integerValue(2); }
};

} // namespace velmora
