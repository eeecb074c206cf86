/*
 * Wraps message 389 and reads only its time, from field 253; the configuration content has no
 * getter here.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hsa_configuration_data" message (389).
class HsaConfigurationDataMessage : public ProfileMessage<HsaConfigurationDataMessage, 389>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
