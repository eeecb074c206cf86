/*
 * Gives typed access to message 289, adding to ProfileMessage a timestamp read from field 253 as a
 * date.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "aad_accel_features" message (289).
class AadAccelFeaturesMessage : public ProfileMessage<AadAccelFeaturesMessage, 289>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
