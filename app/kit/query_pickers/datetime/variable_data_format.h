#pragma once

#include "core/foundation/types/value.h"

#include <QString>

namespace velmora::display {

// The query views' value text. It is not the widget models' attemptToFormatVariableData: the
// lookup key keeps two-part names whole ("training.duration"), sleep durations and speeds have
// their own rows, and there are no imperial units. Views that show query rows by metric name
// use this one.

/// The lookup key of a metric name: the third part of a three-part name, of a four-part name
/// ending in ".average", ".sum", ".max" or ".min" and of a five-part name ending in ".average";
/// otherwise the whole name.
QString variableDataKey(const QString &metricName);

/// The display text of one query value by its metric name. Never fails: a value its row cannot
/// use gives the value's plain text form ("null" for no value).
QString attemptToFormatVariableData(const QString &metricName, const Value &value);

} // namespace velmora::display
