/*
 * Wraps message 304 and reads its optional time from field 253; step counts have no getter.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hsa_step_data" message (304).
class HsaStepDataMessage : public ProfileMessage<HsaStepDataMessage, 304>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
