#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "exd_data_concept_configuration" message (202).
class ExdDataConceptConfigurationMessage
    : public ProfileMessage<ExdDataConceptConfigurationMessage, 202>
{
public:
    using ProfileMessage::ProfileMessage;
};

} // namespace velmora
