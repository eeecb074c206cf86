/*
 * Gives typed access to message 376, a different number from the plain gyroscope message 164,
 * reading only field 253.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hsa_gyroscope_data" message (376).
class HsaGyroscopeDataMessage : public ProfileMessage<HsaGyroscopeDataMessage, 376>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
