#pragma once

#include "core/foundation/http/http_response.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <optional>

namespace velmora {

/// The backend proxy's error record.
struct ApiError
{
    QString errorCode;
    QString message;
    Value details;
    std::optional<int> httpStatus;
    ValueMap toJson() const;
    /// "errorCode" and "message" text (defaults when absent or null), "details" a map or null;
    /// a value of another type fails. The status is not read.
    static Result<ApiError> fromJson(const ValueMap &map);
    /// The same record with this status; none keeps the old one.
    ApiError copyWith(std::optional<int> status) const;
    /// "ApiError(<errorCode>): <message>".
    QString toString() const;
};

/// The record of a reply: its JSON body's fields, or codes and texts by status.
ApiError parseApiError(const std::optional<HttpResponse> &response);
QString apiErrorCodeForStatus(int status);
/// The user's text for an error code of a service ("Oura", "Polar").
QString getUserFriendlyMessage(const QString &errorCode, const QString &service);
bool needsUserAction(const ApiError &error);

} // namespace velmora
