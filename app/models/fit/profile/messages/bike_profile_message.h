/*
 * Wraps message 6 as a typed ProfileMessage whose own accessor reads the id from field 14.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "bike_profile" message (6).
class BikeProfileMessage : public ProfileMessage<BikeProfileMessage, 6>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<int64_t> id() const { return integerValue(14); }
};

} // namespace velmora
