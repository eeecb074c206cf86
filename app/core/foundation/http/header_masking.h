#pragma once

#include "core/foundation/http/http_request.h"

#include <QByteArrayView>
#include <QString>

namespace velmora {

/// What stands in the logs for the value of a credential-bearing header.
inline constexpr const char *maskedHeaderValue = "***";

/// True for headers that carry credentials: Authorization, Proxy-Authorization, Cookie,
/// Set-Cookie and API-key headers (any name holding "api-key", "api_key" or "apikey"), in any
/// letter case.
bool isSensitiveHeader(QByteArrayView name);

/// The value as text, or the mask for a sensitive header.
QString loggableHeaderValue(QByteArrayView name, const QByteArray &value);

} // namespace velmora
