#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

/// The failure text of an id that may not name a history file.
inline constexpr const char *kInvalidConversationId = "Invalid conversation id";

/// Ids become file names under the history folder, so only [A-Za-z0-9_-]{1,64} may name one:
/// no separator, no dot, no escape that a later layer could decode.
bool isValidConversationId(QStringView id);

} // namespace velmora
