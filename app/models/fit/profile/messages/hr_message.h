#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hr" message (132): filtered heart rates and heart-beat event times.
class HrMessage : public ProfileMessage<HrMessage, 132>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
