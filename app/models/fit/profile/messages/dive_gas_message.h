/*
 * Wraps message 259 as a typed ProfileMessage and reads its status as an integer from field 2.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "dive_gas" message (259).
class DiveGasMessage : public ProfileMessage<DiveGasMessage, 259>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<int64_t> status() const { return integerValue(2); }
};

} // namespace velmora
