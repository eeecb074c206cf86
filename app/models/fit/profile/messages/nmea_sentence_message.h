/*
 * Wraps message 177 and reads its optional time from field 253; the sentence text has no getter.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "nmea_sentence" message (177).
class NmeaSentenceMessage : public ProfileMessage<NmeaSentenceMessage, 177>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<DateTime> timestamp() const { return dateTimeValue(253); }
};

} // namespace velmora
