#pragma once

#include "core/types/value.h"
#include "http/http_response.h"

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
};

/// The record of a reply: its JSON body's fields, or codes and texts by status.
ApiError parseApiError(const std::optional<HttpResponse> &response);
QString apiErrorCodeForStatus(int status);
/// The user's text for an error code of a service ("Oura", "Polar").
QString getUserFriendlyMessage(const QString &errorCode, const QString &service);
bool needsUserAction(const ApiError &error);

} // namespace velmora
