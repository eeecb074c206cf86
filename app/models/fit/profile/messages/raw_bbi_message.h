/*
 * Wraps message 372 and reads its optional time from field 253; the intervals have no getter here.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "raw_bbi" message (372).
class RawBbiMessage : public ProfileMessage<RawBbiMessage, 372>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
