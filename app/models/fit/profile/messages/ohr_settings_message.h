/*
 * Wraps message 188 and reads its optional time from field 253; the settings have no getter here.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "ohr_settings" message (188).
class OhrSettingsMessage : public ProfileMessage<OhrSettingsMessage, 188>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
