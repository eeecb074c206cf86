#include "views/authentication/views/sign_in_rules.h"

#include <utility>
#include <vector>

namespace velmora {

QString mapLoginError(const QString &errorText)
{
    static const std::vector<std::pair<std::vector<const char *>, const char *>> rows {
        {{"invalid email", "invalid_credentials"}, "Invalid email or password"},
        {{"email_not_confirmed", "email not confirmed"}, "Please verify your email address first"},
        {{"user_disabled", "user disabled", "account disabled"},
            "This account has been disabled. Please contact support."},
        {{"rate_limit", "too many requests"}, "Too many login attempts. Please try again later."},
        {{"network", "connection", "timeout"},
            "Network error. Please check your internet connection."},
    };
    const QString text = errorText.toLower();
    for (const auto &[patterns, message] : rows)
        for (const char *pattern : patterns)
            if (text.contains(QLatin1String(pattern)))
                return QString::fromUtf8(message);
    return QStringLiteral("Something went wrong in the login process");
}

QString mapRegisterError(const std::optional<AuthServiceError> &error)
{
    if (!error)
        return QStringLiteral("Failed to register, something unexpected happened");
    static const std::vector<std::pair<const char *, const char *>> codes {
        {"user_already_exists", "User already exists"},
        {"weak_password", "Password is too weak. Please use a stronger password."},
        {"email_not_allowed", "This email is not allowed. Please use a different email."},
        {"signup_disabled", "Registration is currently disabled."},
    };
    if (error->code)
        for (const auto &[code, message] : codes)
            if (*error->code == QLatin1String(code))
                return QString::fromUtf8(message);
    const QString text = error->message.toLower();
    if (text.contains(QLatin1String("email")) && text.contains(QLatin1String("invalid")))
        return QStringLiteral("Invalid email address");
    if (text.contains(QLatin1String("password")) && text.contains(QLatin1String("character")))
        return QStringLiteral("Password must be at least 6 characters");
    return QStringLiteral("Something went wrong during registration, status code: ")
        + error->code.value_or(QStringLiteral("null"));
}

std::optional<QString> registrationCheckFailure(
    const QString &email, const QString &password, const QString &confirmation, bool termsAccepted)
{
    if (password != confirmation)
        return QStringLiteral("Passwords don't match");
    if (email.isEmpty())
        return QStringLiteral("Email is required");
    if (password.size() < kMinimumPasswordLength)
        return QStringLiteral("Password must be at least 6 characters");
    if (!termsAccepted)
        return QStringLiteral("You must accept the Privacy Policy and Terms of Service");
    return std::nullopt;
}

} // namespace velmora
