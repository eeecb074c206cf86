#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "memo_glob" message (145).
class MemoGlobMessage : public ProfileMessage<MemoGlobMessage, 145>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
