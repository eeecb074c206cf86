// Sign-in: the hosted authentication client, the sign-in state, the backend user record and
// the sign-in and registration views.
#pragma once

#include <QString>

#include <optional>

namespace velmora {

/// The kinds an authentication error is classified into.
enum class AuthFailureKind {
    invalidCredentials,
    sessionExpired,
    network,
    noSession,
    unknown,
};

/// "InvalidCredentialsFailure", ...
QString authFailureKindName(AuthFailureKind kind);

/// The kind of a hosted-service error from its message and HTTP status (the first rule that
/// matches): 400 or "invalid" with "credential"; 401, "expired" or "token"; "network",
/// "connection" or "timeout"; "session" with "null" or "missing"; anything else.
AuthFailureKind classifyAuthError(const QString &message, const std::optional<QString> &statusCode);

/// The text with every occurrence of the typed e-mail and password replaced, for the log.
QString redactCredentials(QString text, const QString &email, const QString &password);

} // namespace velmora
