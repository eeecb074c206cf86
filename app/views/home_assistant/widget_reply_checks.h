#pragma once

#include <QString>

namespace velmora {

class Value;

/// The type a widget reply's value has, named as the backend's messages name it.
QString widgetValueTypeName(const Value &value);

/// The text of the exception being handled; call inside a catch block only.
QString currentExceptionText(const QString &unknown);

} // namespace velmora
