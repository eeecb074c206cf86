/*
 * Turns an authentication error into one of five kinds by its status code and wording, gives each
 * kind a fixed name, and strips typed credentials from text bound for the log.
 */
#include "views/authentication/auth_failure.h"

namespace velmora {

QString authFailureKindName(AuthFailureKind kind)
{
    switch (kind) {
    case AuthFailureKind::invalidCredentials:
        return QStringLiteral("InvalidCredentialsFailure");
    case AuthFailureKind::sessionExpired:
        return QStringLiteral("SessionExpiredFailure");
    case AuthFailureKind::network:
        return QStringLiteral("NetworkFailure");
    case AuthFailureKind::noSession:
        return QStringLiteral("NoSessionFailure");
    case AuthFailureKind::unknown:
        return QStringLiteral("UnknownAuthFailure");
    }
    // Reached only by a value outside the enumerators, which a cast can produce.
    return QStringLiteral("UnknownAuthFailure");
}

AuthFailureKind classifyAuthError(const QString &message, const std::optional<QString> &statusCode)
{
    const QString status = statusCode.value_or(QString());
    const QString text = message.toLower();
    const auto has = [&](const char *fragment) { return text.contains(QLatin1String(fragment)); };
    // The order of the rules settles mixed cases: status 401 with "Invalid credentials" ends here
    // and not as an expired session.
    if (status == QLatin1String("400") || (has("invalid") && has("credential")))
        return AuthFailureKind::invalidCredentials;
    if (status == QLatin1String("401") || has("expired") || has("token"))
        return AuthFailureKind::sessionExpired;
    if (has("network") || has("connection") || has("timeout"))
        return AuthFailureKind::network;
    if (has("session") && (has("null") || has("missing")))
        return AuthFailureKind::noSession;
    return AuthFailureKind::unknown;
}

QString redactCredentials(QString text, const QString &email, const QString &password)
{
    const QString trimmed = email.trimmed();
    // An empty search text would match between the characters and scatter the marker through the
    // whole text.
    if (!trimmed.isEmpty())
        text.replace(trimmed, QStringLiteral("<email>"), Qt::CaseInsensitive);
    // Unlike the e-mail, the password is matched untrimmed and in its exact case.
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("<password>"));
    return text;
}

} // namespace velmora
