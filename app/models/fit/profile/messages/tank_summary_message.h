/*
 * Wraps message 323 and reads its optional time from field 253; the summary values have no getter.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "tank_summary" message (323).
class TankSummaryMessage : public ProfileMessage<TankSummaryMessage, 323>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
