#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/integrations/models/integration_metadata.h"

#include <QStringList>

#include <optional>

namespace velmora {

// The map fields templates and planned sessions share; failures name the record ("what").

Failure recordTypeFailure(const char *what, const QString &problem);
/// Absent or null gives none; anything but text fails.
Result<std::optional<QString>> optionalTextField(
    const ValueMap &map, const char *key, const char *what);
/// Absent or null gives none; otherwise an object read as integration metadata.
Result<std::optional<IntegrationMetadata>> integrationField(const ValueMap &map, const char *what);
/// Absent or null gives an empty list; otherwise a list of texts.
Result<QStringList> textListField(const Value &value, const char *what);
/// Epoch milliseconds, or null.
Value millisecondsValue(const std::optional<DateTime> &time);

} // namespace velmora
