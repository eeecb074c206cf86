#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "length" message (101): one length of a pool swim.
class LengthMessage : public ProfileMessage<LengthMessage, 101>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
