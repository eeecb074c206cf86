#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QStackedLayout;

namespace velmora {

class AuthNotifier;
class HostedAuthClient;
class HttpClient;
class KitTextInput;
class LoginViewController;
class RegisterViewController;
class ServiceRegistry;
class VelmoraButton;
class VelmoraCheckbox;
class VelmoraIconSvgAnimated;

/// What the sign-in views use: the holder (may be missing when authentication did not start),
/// the hosted client for sign-up, the backend client and the way web pages are opened.
struct SignInServices
{
    QPointer<AuthNotifier> authNotifier;
    std::shared_ptr<HostedAuthClient> authClient;
    std::shared_ptr<HttpClient> backend;
    /// Opens a web page with the system's handler; true when it could.
    std::function<bool(const QUrl &)> openUrl;
    /// The web application's base address ("/sign-in" is put after it).
    QString webBaseUrl;
    /// The public web site's base address (its policy pages).
    QString siteBaseUrl;

    /// From the registry and the build configuration; pages open through QDesktopServices.
    static SignInServices fromRegistry(ServiceRegistry &registry);
};

/// The sign-in form: heading (not on mobile-size windows), e-mail and password fields, the
/// sign-in button or the busy mark, "Create an account" and "Forgot Password?".
class LoginForm : public QWidget
{
    Q_OBJECT
public:
    LoginForm(LoginViewController *controller, SignInServices services,
        std::function<void()> closeRoute, bool showHeading, QWidget *parent = nullptr);

    /// Runs the sign-in; on success empties the fields and closes the route.
    void handleLogin();

    KitTextInput *emailField() const { return m_email; }
    KitTextInput *passwordField() const { return m_password; }

private:
    void sync();

    LoginViewController *m_controller;
    SignInServices m_services;
    std::function<void()> m_closeRoute;
    QLabel *m_heading;
    KitTextInput *m_email;
    KitTextInput *m_password;
    VelmoraButton *m_submit;
    VelmoraIconSvgAnimated *m_busy;
};

/// The registration form; onSignInRequested switches back to the sign-in form.
class RegisterView : public QWidget
{
    Q_OBJECT
public:
    RegisterView(RegisterViewController *controller, SignInServices services,
        std::function<void()> onSignInRequested, std::function<void()> closeRoute,
        QWidget *parent = nullptr);

    void submit();
    RegisterViewController *controller() const { return m_controller; }

private:
    void sync();

    RegisterViewController *m_controller;
    SignInServices m_services;
    std::function<void()> m_onSignInRequested;
    std::function<void()> m_closeRoute;
    KitTextInput *m_email;
    KitTextInput *m_password;
    KitTextInput *m_confirm;
    VelmoraCheckbox *m_terms;
    VelmoraButton *m_submit;
    VelmoraIconSvgAnimated *m_busy;
};

/// The sign-in view: the sign-in form or, while showRegister holds, the registration form.
/// Enter anywhere in it runs the sign-in.
class LoginView : public QWidget
{
    Q_OBJECT
public:
    LoginView(LoginViewController *controller, SignInServices services, bool isInDialog,
        std::function<void()> closeRoute, QWidget *parent = nullptr);

    LoginViewController *controller() const { return m_controller; }
    LoginForm *loginForm() const { return m_form; }
    /// The registration form while shown, else null.
    RegisterView *registerView() const { return m_register; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showForm();

    LoginViewController *m_controller;
    SignInServices m_services;
    std::function<void()> m_closeRoute;
    QStackedLayout *m_stack;
    LoginForm *m_form;
    QPointer<RegisterView> m_register;
    bool m_showingRegister = false;
};

/// Opens the sign-in view: a dialog (500 to 600 pixels wide, barrier black at 40 %) on wide
/// windows, a pushed page on windows narrower than 850 pixels. Returns at once.
void showLoginView(QWidget *context, SignInServices services, ServiceRegistry *registry = nullptr);

} // namespace velmora
