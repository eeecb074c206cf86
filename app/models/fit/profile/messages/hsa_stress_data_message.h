/*
 * Wraps message 306 and reads its optional time from field 253; the stress values have no getter
 * here.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hsa_stress_data" message (306).
class HsaStressDataMessage : public ProfileMessage<HsaStressDataMessage, 306>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
