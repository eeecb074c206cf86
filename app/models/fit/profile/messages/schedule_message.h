#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "schedule" message (28).
class ScheduleMessage : public ProfileMessage<ScheduleMessage, 28>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<int64_t> type() const { return integerValue(5); }

    // Setters encode through the sub-field valid at the call, so a reference field
    // (manufacturer) is set before the field it selects.
    VoidResult setManufacturer(std::optional<int64_t> value) { return setNumber(0, value); }
    VoidResult setProduct(std::optional<int64_t> value) { return setNumber(1, value); }
    VoidResult setSerialNumber(std::optional<int64_t> value) { return setNumber(2, value); }
    /// Milliseconds since 1970, stored as FIT seconds.
    VoidResult setTimeCreated(std::optional<int64_t> value) { return setNumber(3, value); }
    VoidResult setType(std::optional<int64_t> value) { return setNumber(5, value); }
    /// Stored as given: the field has no date_time type.
    VoidResult setScheduledTime(std::optional<int64_t> value) { return setNumber(6, value); }
};

} // namespace velmora
