#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <optional>

namespace velmora {

/// The value, or null when absent: how the records write an optional field.
template<typename T> Value orNull(const std::optional<T> &v)
{
    return v ? Value(*v) : Value();
}

/// The failure of an object whose value under this key has another JSON type.
inline Failure intervalsWrongType(const char *key)
{
    return Failure(
        QStringLiteral("\"%1\" has the wrong type").arg(QLatin1String(key)), FailureKind::type);
}

} // namespace velmora
