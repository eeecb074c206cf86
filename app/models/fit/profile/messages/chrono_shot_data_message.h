/*
 * Gives typed access to message 388, adding to ProfileMessage a timestamp read from field 253 as a
 * date.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "chrono_shot_data" message (388).
class ChronoShotDataMessage : public ProfileMessage<ChronoShotDataMessage, 388>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
