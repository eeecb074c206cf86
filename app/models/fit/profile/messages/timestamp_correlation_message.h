#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "timestamp_correlation" message (162): the file's timestamps paired with system and local
/// times.
class TimestampCorrelationMessage : public ProfileMessage<TimestampCorrelationMessage, 162>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
