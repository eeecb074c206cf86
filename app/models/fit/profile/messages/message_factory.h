#pragma once

#include "models/fit/data_message.h"
#include "models/fit/profile/profile_table.h"

namespace velmora {

/// Chooses what a global message number decodes to: its profile message or a generic message.
class MessageFactory
{
public:
    /// The profile message of a global number; null for a number the profile does not know, whose
    /// records decode as generic messages over their definitions' fields.
    static const MessageProfile *profileFor(int globalId)
    {
        return ProfileTable::instance().message(globalId);
    }
    /// A message of that number built for writing.
    static DataMessage createForWriting(int globalId) { return DataMessage::forWriting(globalId); }
};

} // namespace velmora
