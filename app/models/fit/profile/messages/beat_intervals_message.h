/*
 * Gives typed access to message 290, adding to ProfileMessage a timestamp read from field 253 as a
 * date.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "beat_intervals" message (290).
class BeatIntervalsMessage : public ProfileMessage<BeatIntervalsMessage, 290>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
