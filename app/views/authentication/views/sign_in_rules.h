#pragma once

#include "views/authentication/hosted_auth_client.h"

#include <QString>

#include <optional>

namespace velmora {

/// The sign-in form's message for an error text (matched in lower case, first row wins).
QString mapLoginError(const QString &errorText);

/// The registration form's message: by the service's error code, then by its message; an
/// error that is not the service's (none) gets the generic text.
QString mapRegisterError(const std::optional<AuthServiceError> &error);

/// The first failing registration check, in order: the confirmation, the e-mail, the password
/// length (UTF-16 units), the terms; none when all pass. The texts are taken as typed.
std::optional<QString> registrationCheckFailure(
    const QString &email, const QString &password, const QString &confirmation, bool termsAccepted);

inline constexpr int kMinimumPasswordLength = 6;

} // namespace velmora
