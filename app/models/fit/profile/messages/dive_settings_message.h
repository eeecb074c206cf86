/*
 * Wraps message 258 as a typed ProfileMessage whose own accessor reads field 253 as a date.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "dive_settings" message (258).
class DiveSettingsMessage : public ProfileMessage<DiveSettingsMessage, 258>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
