#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "split_summary" message (313): the totals of the splits of one split type.
class SplitSummaryMessage : public ProfileMessage<SplitSummaryMessage, 313>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
