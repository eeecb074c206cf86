/*
 * Wraps message 307 and reads its optional time from field 253; the respiration values have no
 * getter here.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hsa_respiration_data" message (307).
class HsaRespirationDataMessage : public ProfileMessage<HsaRespirationDataMessage, 307>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
