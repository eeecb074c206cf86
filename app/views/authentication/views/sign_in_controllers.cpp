/*
 * Keeps the state behind the sign-in and registration forms and runs their requests. Setters store
 * what is typed and drop a shown error, and views follow through changed() and fieldsCleared().
 * Sign-in chains two notifier calls, signing out and then in, whose callbacks end in fail() or
 * straight in done. Registration checks the fields first, makes its blocking calls in a background
 * task and applies the outcome in a second callback.
 */
#include "views/authentication/views/sign_in_controllers.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "views/authentication/auth_failure.h"
#include "views/authentication/auth_notifier.h"
#include "views/authentication/views/sign_in_rules.h"

namespace velmora {

// m_log is a reference, so a logger passed in must outlive the controller; null falls back to the
// "auth" logger.
LoginViewController::LoginViewController(Logger *logger, QObject *parent)
    : QObject(parent), m_log(logger ? *logger : getLogger("auth"))
{
}

void LoginViewController::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    // Emits changed() only if a message was showing, so ordinary typing into the field notifies
    // nobody.
    setErrorMessage({});
}

void LoginViewController::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    setErrorMessage({});
}

void LoginViewController::setShowRegister(bool show)
{
    if (m_showRegister == show)
        return;
    m_showRegister = show;
    Q_EMIT changed();
}

void LoginViewController::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT changed();
}

// The attempt methods write m_errorMessage directly instead, so that message and busy flag reach
// listeners in a single changed().
void LoginViewController::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT changed();
}

void LoginViewController::clearFields()
{
    // Bypasses the setters, so a shown error message survives the clearing, and changed() is not
    // emitted.
    m_email.clear();
    m_password.clear();
    Q_EMIT fieldsCleared();
}

void LoginViewController::fail(const QString &errorText, const std::function<void(bool)> &done)
{
    // The service may echo what was typed; the log gets its text without it.
    m_log.error(QStringLiteral("Failed to login, cause: ")
        + redactCredentials(errorText, m_email, m_password));
    // The raw text only selects one of the fixed messages and is not itself shown. Message and
    // busy flag are both set before changed(), so a listener never sees one without the other.
    m_errorMessage = mapLoginError(errorText);
    m_isLoading = false;
    Q_EMIT changed();
    done(false);
}

void LoginViewController::attemptEmailLogin(std::function<void(bool)> done)
{
    m_errorMessage.clear();
    m_isLoading = true;
    Q_EMIT changed();
    QPointer<AuthNotifier> notifier = m_authNotifier;
    // This failure is reported before the method returns. Its text matches no row in
    // mapLoginError, so the user gets the general failure message.
    if (!notifier)
        return fail(QStringLiteral("Auth not available"), done);
    QPointer<LoginViewController> self(this);
    // Copied now because sign-out finishes later: typing in the meantime does not alter what is
    // sent.
    const QString email = m_email;
    const QString password = m_password;
    notifier->signOut([self, notifier, email, password, done] {
        // The controller can be destroyed while sign-out runs; then the attempt ends silently and
        // done is not called. The notifier is checked separately, as it may go while the
        // controller stays.
        if (!self)
            return;
        if (!notifier)
            return self->fail(QStringLiteral("Auth not available"), done);
        notifier->signInWithEmailAndPassword(
            email, password, [self, done](Result<AuthResponse> response) {
                if (!self)
                    return;
                if (response.isFailure())
                    return self->fail(response.error().message, done);
                // Who signed in is not logged.
                self->m_log.debug(QStringLiteral("Login successful"));
                // A response without a user gives done(false) with no error message. The busy flag
                // stays set on this path, unlike in fail(), so clearing it is left to
                // setLoading().
                done(response.value().user.has_value());
            });
    });
}

// Either client may be null: attemptRegister reports that as a failure when it needs the client.
RegisterViewController::RegisterViewController(std::shared_ptr<HostedAuthClient> authClient,
    std::shared_ptr<HttpClient> backend, Logger *logger, QObject *parent)
    : QObject(parent), m_authClient(std::move(authClient)), m_backend(std::move(backend)),
      m_log(logger ? *logger : getLogger("auth"))
{
}

void RegisterViewController::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    setErrorMessage({});
}

void RegisterViewController::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    setErrorMessage({});
}

void RegisterViewController::setConfirmPassword(const QString &confirmation)
{
    if (m_confirmPassword == confirmation)
        return;
    m_confirmPassword = confirmation;
    setErrorMessage({});
}

void RegisterViewController::setTermsAccepted(bool accepted)
{
    // No equality check here: changed() goes out even when the value is the same, and just once
    // when ticking also clears the message.
    m_termsAccepted = accepted;
    if (accepted)
        m_errorMessage.clear();
    Q_EMIT changed();
}

void RegisterViewController::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT changed();
}

void RegisterViewController::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT changed();
}

void RegisterViewController::clearFields()
{
    m_email.clear();
    m_password.clear();
    m_confirmPassword.clear();
    Q_EMIT fieldsCleared();
}

Result<bool> RegisterViewController::createUserToBackend(HttpClient &backend, const QString &email)
{
    const HttpResult result = backend.post(
        QStringLiteral("/api/user"), Value(ValueMap {{QStringLiteral("email"), email}}));
    if (result.isFailure())
        return result.toFailure();
    const int status = result.response().statusCode;
    // Another status that post() does not treat as a failure, such as 204, gives a successful
    // Result holding false.
    return status == 200 || status == 201;
}

namespace {

/// What the sign-up and the record creation came to.
struct RegisterOutcome
{
    // Can be false without an errorMessage: the sign-up returned no user, or the backend answered
    // with a status other than 200 or 201. The form then shows no message and nothing is logged.
    bool ok = false;
    std::optional<QString> errorMessage; // set for a failure
    QString logText;
};

} // namespace

void RegisterViewController::attemptRegister(std::function<void(bool)> done)
{
    // A failed check ends here, before the busy flag is raised or any request made.
    if (const auto failed
        = registrationCheckFailure(m_email, m_password, m_confirmPassword, m_termsAccepted)) {
        m_errorMessage = *failed;
        Q_EMIT changed();
        done(false);
        return;
    }
    m_errorMessage.clear();
    m_isLoading = true;
    Q_EMIT changed();
    // The task works on these copies and not on the members, and the shared pointers keep both
    // clients alive until it ends.
    auto client = m_authClient;
    auto backend = m_backend;
    const QString email = m_email;
    const QString password = m_password;
    runInBackground(
        this,
        [client, backend, email, password]() -> RegisterOutcome {
            if (!client)
                return {false, mapRegisterError(std::nullopt),
                    QStringLiteral("no authentication client")};
            const auto signedUp = client->signUp(email, password);
            if (const auto *error = std::get_if<AuthClientError>(&signedUp)) {
                // Only an error from the service itself carries a code to map; other client errors
                // are passed as none and get the generic text.
                const auto *service = std::get_if<AuthServiceError>(error);
                return {false, mapRegisterError(service ? std::optional(*service) : std::nullopt),
                    redactCredentials(authClientErrorText(*error), email, password)};
            }
            const AuthResponse &response = std::get<AuthResponse>(signedUp);
            bool result = true;
            // Without a session no backend record is created and result stays true, so a returned
            // user alone makes the registration succeed.
            if (response.session) {
                if (!backend)
                    return {
                        false, mapRegisterError(std::nullopt), QStringLiteral("no backend client")};
                const auto created = createUserToBackend(*backend, email);
                if (created.isFailure())
                    return {false, mapRegisterError(std::nullopt), created.error().message};
                result = created.value();
            }
            return {response.user.has_value() && result, std::nullopt, {}};
        },
        [this, done = std::move(done)](RegisterOutcome outcome) {
            if (outcome.errorMessage) {
                m_errorMessage = *outcome.errorMessage;
                m_log.error(QStringLiteral("Failed to register"), outcome.logText);
            }
            // Cleared for success and failure alike, before done runs.
            m_isLoading = false;
            Q_EMIT changed();
            done(outcome.ok);
        });
}

} // namespace velmora

#include "moc_sign_in_controllers.cpp"
