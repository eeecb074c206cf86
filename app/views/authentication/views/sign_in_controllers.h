#pragma once

#include "core/foundation/types/result.h"
#include "views/authentication/hosted_auth_client.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace velmora {

class AuthNotifier;
class HttpClient;
class Logger;

/// The sign-in form's state. Typing into either field clears the error message.
class LoginViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool showRegister READ showRegister WRITE setShowRegister NOTIFY changed)

public:
    explicit LoginViewController(Logger *logger = nullptr, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    /// Empty: no message.
    QString errorMessage() const { return m_errorMessage; }
    bool showRegister() const { return m_showRegister; }
    QString email() const { return m_email; }
    QString password() const { return m_password; }
    AuthNotifier *authNotifier() const { return m_authNotifier; }

    void setEmail(const QString &email);
    void setPassword(const QString &password);
    void setShowRegister(bool show);
    void setLoading(bool loading);
    void setErrorMessage(const QString &message);
    void setAuthNotifier(AuthNotifier *notifier) { m_authNotifier = notifier; }
    /// Empties both fields (the view follows through fieldsCleared).
    void clearFields();

    /// Signs out any session, then signs in with the texts as typed; done(true) when the
    /// response has a user. A failure sets the mapped message and clears the busy state.
    void attemptEmailLogin(std::function<void(bool)> done);

Q_SIGNALS:
    void changed();
    void fieldsCleared();

private:
    void fail(const QString &errorText, const std::function<void(bool)> &done);

    Logger &m_log;
    QPointer<AuthNotifier> m_authNotifier;
    bool m_isLoading = false;
    QString m_errorMessage;
    bool m_showRegister = false;
    QString m_email;
    QString m_password;
};

/// The registration form's state over the hosted client and the backend client.
class RegisterViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool termsAccepted READ termsAccepted WRITE setTermsAccepted NOTIFY changed)

public:
    RegisterViewController(std::shared_ptr<HostedAuthClient> authClient,
        std::shared_ptr<HttpClient> backend, Logger *logger = nullptr, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    QString errorMessage() const { return m_errorMessage; }
    bool termsAccepted() const { return m_termsAccepted; }
    QString email() const { return m_email; }
    QString password() const { return m_password; }
    QString confirmPassword() const { return m_confirmPassword; }

    void setEmail(const QString &email);
    void setPassword(const QString &password);
    void setConfirmPassword(const QString &confirmation);
    /// Ticking it clears the message; unticking leaves it.
    void setTermsAccepted(bool accepted);
    void setLoading(bool loading);
    void setErrorMessage(const QString &message);
    void clearFields();

    /// The checks, then the sign-up; with a session the backend record is created too.
    void attemptRegister(std::function<void(bool)> done);
    /// POST "/api/user" with the e-mail; true for 200 or 201. Blocks; a server error or no
    /// answer is a failure. Thread-safe.
    static Result<bool> createUserToBackend(HttpClient &backend, const QString &email);

Q_SIGNALS:
    void changed();
    void fieldsCleared();

private:
    std::shared_ptr<HostedAuthClient> m_authClient;
    std::shared_ptr<HttpClient> m_backend;
    Logger &m_log;
    bool m_isLoading = false;
    QString m_errorMessage;
    bool m_termsAccepted = false;
    QString m_email;
    QString m_password;
    QString m_confirmPassword;
};

} // namespace velmora
