/*
 * Picks the localized texts the sign-in and registration forms show, from error texts, service
 * error codes or the typed fields. The functions keep no state beyond constant lookup tables, and
 * the tables' order decides when several entries fit.
 */
#include "views/authentication/views/sign_in_rules.h"

#include "core/foundation/l10n/texts/sign_in_texts.h"

#include <utility>
#include <vector>

namespace velmora {

QString mapLoginError(const QString &errorText)
{
    // Patterns must be lower case, since the text is lowered before the substring search. "Invalid
    // email or password" hits the first row; "Connection timeout" reaches the network row.
    static const std::vector<std::pair<std::vector<const char *>, const LocalizedText *>> rows {
        {{"invalid email", "invalid_credentials"}, &l10n::signInInvalidCredentials},
        {{"email_not_confirmed", "email not confirmed"}, &l10n::signInVerifyEmail},
        {{"user_disabled", "user disabled", "account disabled"}, &l10n::signInAccountDisabled},
        {{"rate_limit", "too many requests"}, &l10n::signInTooManyAttempts},
        {{"network", "connection", "timeout"}, &l10n::signInNetworkError},
    };
    const QString text = errorText.toLower();
    for (const auto &[patterns, message] : rows)
        for (const char *pattern : patterns)
            if (text.contains(QLatin1String(pattern)))
                return tx(*message);
    return tx(l10n::signInFailed);
}

QString mapRegisterError(const std::optional<AuthServiceError> &error)
{
    if (!error)
        return tx(l10n::signInRegisterUnexpected);
    static const std::vector<std::pair<const char *, const LocalizedText *>> codes {
        {"user_already_exists", &l10n::signInUserExists},
        {"weak_password", &l10n::signInWeakPassword},
        {"email_not_allowed", &l10n::signInEmailNotAllowed},
        {"signup_disabled", &l10n::signInSignupDisabled},
    };
    // Codes must match exactly, case included. An unlisted code falls through to the message tests
    // below.
    if (error->code)
        for (const auto &[code, message] : codes)
            if (*error->code == QLatin1String(code))
                return tx(*message);
    const QString text = error->message.toLower();
    // Both words must occur, in any order and place: "Invalid email format" and "Email is invalid"
    // both match.
    if (text.contains(QLatin1String("email")) && text.contains(QLatin1String("invalid")))
        return tx(l10n::signInInvalidEmail);
    if (text.contains(QLatin1String("password")) && text.contains(QLatin1String("character")))
        return tx(l10n::signInPasswordTooShort);
    // The last resort puts the code into the text, or the word "null" when there is none.
    return tx(l10n::signInRegisterStatus).arg(error->code.value_or(QStringLiteral("null")));
}

std::optional<QString> registrationCheckFailure(
    const QString &email, const QString &password, const QString &confirmation, bool termsAccepted)
{
    // Two empty passwords are equal and pass this check, so a blank form is told about the e-mail
    // first.
    if (password != confirmation)
        return tx(l10n::signInPasswordsDiffer);
    if (email.isEmpty())
        return tx(l10n::signInEmailRequired);
    // Five units fail and six pass.
    if (password.size() < kMinimumPasswordLength)
        return tx(l10n::signInPasswordTooShort);
    if (!termsAccepted)
        return tx(l10n::signInAcceptTermsRequired);
    return std::nullopt;
}

} // namespace velmora
