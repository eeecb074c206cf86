#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QByteArray>
#include <QString>

namespace velmora {

/// JSON text of a value. Reals keep their real form (70.0), integers stay integers, maps keep
/// their key order, date-times are written as ISO-8601 text, non-finite reals as null.
/// indent < 0 gives the compact form; otherwise one entry per line indented by that many spaces.
QByteArray toJsonBytes(const Value &value, int indent = -1);
QString toJsonText(const Value &value, int indent = -1);

/// Parses JSON text; integers and reals stay distinct and key order is kept.
/// Failure kind "parse" with the parser's message.
Result<Value> parseJson(QByteArrayView text);
Result<Value> parseJson(const QString &text);

} // namespace velmora
