#pragma once

#include "core/foundation/types/value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

/// The metric variables whose values are categories rather than quantities, in a fixed order.
const QStringList &categoryColumns();

/// The mean of the values that contribute under variable (see getCumulativeForVariable); 0 when
/// nothing contributes.
double getAverageForVariable(const QString &variable, const std::vector<ValueMap> &rows);

/// The sum of the contributing values: a finite number under the variable, or every finite
/// number of a map there (values split by category). Nulls, texts and other kinds are skipped.
/// Integers stay an integer sum until a real joins; 0 (integer) when nothing contributes.
Value getCumulativeForVariable(const QString &variable, const std::vector<ValueMap> &rows);

/// The row's record id as text: the value under "id" when not null; otherwise the first key
/// that names an id ("session_id", "sessionId", "training.id"), or nothing when its value is
/// null. Keys that merely contain the letters ("valid", "midpoint") are not ids.
std::optional<QString> getIdFromDataPoint(const ValueMap &row);

/// True for a key that is "id" or ends in an "id" word: "id", "ID", "session_id", "sessionId",
/// "training.id"; false for "valid", "midpoint", "uuid".
bool isIdKey(const QString &key);

/// The part after the last "." ("sleep.deep_sleep" gives "deep_sleep").
QString getVariableFieldName(const QString &variable);

} // namespace velmora
