/*
 * Wraps message 398 and reads its optional time from field 253; the temperature values have no
 * getter here.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "skin_temp_overnight" message (398).
class SkinTempOvernightMessage : public ProfileMessage<SkinTempOvernightMessage, 398>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
