#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace velmora {

/// Header names with their values as text, in the order sent or received.
using LoggedHeaders = QList<QPair<QString, QString>>;

/// One exchange of the backend client as the request log shows it. Credentials in headers are
/// masked before they get here; bodies never do.
struct HttpRequestLog
{
    QString id; // random UUID (v4)
    QString method;
    QString url;
    std::optional<int> statusCode;
    DateTime timestamp; // local
    std::optional<Duration> duration;
    LoggedHeaders requestHeaders;
    std::optional<LoggedHeaders> responseHeaders;
    std::optional<QString> errorMessage;

    /// A copy with each given value replaced; id, method, url, timestamp and request headers
    /// never change.
    HttpRequestLog copyWith(std::optional<int> newStatusCode = {},
        std::optional<Duration> newDuration = {},
        std::optional<LoggedHeaders> newResponseHeaders = {},
        std::optional<QString> newErrorMessage = {}) const;
};

} // namespace velmora
