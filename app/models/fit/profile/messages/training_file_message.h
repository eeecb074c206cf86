#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "training_file" message (72): the identity of another file, with a timestamp.
class TrainingFileMessage : public ProfileMessage<TrainingFileMessage, 72>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<int64_t> type() const { return integerValue(0); }
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
