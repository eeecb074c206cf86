#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "set" message (225): one set of a strength exercise.
/// Its timestamp is field 254 and its own message_index field 10.
class SetMessage : public ProfileMessage<SetMessage, 225>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(254); }
};

} // namespace velmora
