#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "totals" message (33): timer, elapsed and active time, distance and calories for a sport.
class TotalsMessage : public ProfileMessage<TotalsMessage, 33>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
