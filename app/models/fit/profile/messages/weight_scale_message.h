/*
 * Adds one named read to the shared base: the weighing's time, field 253, as an optional date.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "weight_scale" message (30).
class WeightScaleMessage : public ProfileMessage<WeightScaleMessage, 30>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
