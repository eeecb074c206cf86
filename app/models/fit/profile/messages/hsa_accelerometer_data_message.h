/*
 * Gives typed access to message 302, where field 253 supplies an optional time and no getter reads
 * the samples.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "hsa_accelerometer_data" message (302).
class HsaAccelerometerDataMessage : public ProfileMessage<HsaAccelerometerDataMessage, 302>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
