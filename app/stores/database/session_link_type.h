#pragma once

#include <QString>

namespace velmora {

/// How a completed session came to be linked to a planned one; stored by position.
enum class SessionLinkType { automatic = 0, manual = 1 };

/// "SessionLinkType.manual"; an index outside the enum gives "SessionLinkType.<index>".
QString sessionLinkTypeText(long long index);

} // namespace velmora
