#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/database/table_descriptor.h"

#include <cstdint>

namespace velmora {

/// Whole Unix seconds of a date-time: milliseconds since the epoch divided by 1000, truncated
/// toward zero (so -1.5 s gives -1).
int64_t storedSeconds(const DateTime &dateTime);

/// The value SQLite receives: DateTime as whole seconds, bool as 0/1; text, integers, reals and
/// null unchanged. Lists and maps have no stored form and fail.
Result<Value> toStoredValue(const Value &value);

/// A stored value read back as the column's kind: seconds -> local DateTime, 0 -> false and any
/// other integer -> true, an integer in a REAL column -> real.
Value fromStoredValue(const Value &stored, ColumnKind kind);

} // namespace velmora
