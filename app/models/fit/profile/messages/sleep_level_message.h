/*
 * Wraps message 275 and reads its optional time from field 253; the level has no getter here.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "sleep_level" message (275).
class SleepLevelMessage : public ProfileMessage<SleepLevelMessage, 275>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
