/*
 * Wraps message 81 as a typed ProfileMessage whose own accessor reads field 253 as a date.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "ant_tx" message (81).
class AntTxMessage : public ProfileMessage<AntTxMessage, 81>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
