#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <optional>

namespace velmora {

/// An ISO-8601 date or date-time; without a zone designator it is local time.
std::optional<DateTime> parseApiDateTime(const QString &text);
/// The value with every date-time, also inside lists and maps, in the API's text form.
Value serializeApiValue(const Value &value);
/// Ends the request with a 400 answer.
[[noreturn]] void throwBadRequest(const QString &message, std::optional<QString> details = {});

} // namespace velmora
