#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "split" message (312): one split of an activity.
class SplitMessage : public ProfileMessage<SplitMessage, 312>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
