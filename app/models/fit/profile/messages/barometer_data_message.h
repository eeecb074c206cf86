/*
 * Gives typed access to message 209, adding to ProfileMessage a timestamp read from field 253 as a
 * date.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "barometer_data" message (209).
class BarometerDataMessage : public ProfileMessage<BarometerDataMessage, 209>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
