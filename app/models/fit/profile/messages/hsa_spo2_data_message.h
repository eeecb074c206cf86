/*
 * Wraps message 305, distinct from the plain message 269, and reads its time from field 253.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hsa_spo2_data" message (305).
class HsaSpo2DataMessage : public ProfileMessage<HsaSpo2DataMessage, 305>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
