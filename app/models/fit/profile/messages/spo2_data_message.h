/*
 * Wraps message 269 and reads its optional time from field 253; the readings have no getter here.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "spo2_data" message (269).
class Spo2DataMessage : public ProfileMessage<Spo2DataMessage, 269>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
