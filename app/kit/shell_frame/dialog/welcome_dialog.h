// The window's frame pieces over the sync state and the settings: the top bar with its sync
// indicator, the window page frame and the welcome dialog.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace velmora {

class SettingsNotifier;
class SignInState;
struct DesktopWindowTopBarServices;

/// What the welcome dialog reaches of the rest of the application; any of it may be missing.
struct WelcomeDialogServices
{
    /// The settings holder that records "hasSeenWelcomeDialog".
    std::shared_ptr<SettingsNotifier> settings;
    /// The sign-in state; without it the sign-in row shows its signed-out form.
    std::shared_ptr<SignInState> signIn;
    /// The application's navigator, over which pages are pushed; null before there is one.
    std::function<QWidget *()> navigatorContext;
    /// Opens the sign-in view.
    std::function<void(QWidget *context)> openSignIn;
    /// The settings page, the integrations page and the onboarding screen, built under parent.
    std::function<QWidget *(QWidget *parent)> settingsPage;
    std::function<QWidget *(QWidget *parent)> integrationsPage;
    std::function<QWidget *(QWidget *parent)> onboardingScreen;
    /// The home page's dialog for adding a widget, on the navigator's context.
    std::function<void(QWidget *navigatorContext)> openAddWidgetDialog;
};

/// The help and getting-started dialog: sign in, add an integration, open the settings, add a
/// widget, run the onboarding again. Closing it, however, records that the user has seen it.
class WelcomeDialog : public QWidget
{
    Q_OBJECT
public:
    using Close = std::function<void()>;

    WelcomeDialog(std::shared_ptr<const DesktopWindowTopBarServices> services, Close close,
        QWidget *parent = nullptr);
    ~WelcomeDialog() override;

    /// Opens the dialog over the context's window with the kit's dialog routine; returns at once.
    static void show(QWidget *context, std::shared_ptr<const DesktopWindowTopBarServices> services,
        bool useBottomSheet);

    /// The rows' titles, top to bottom, and their second lines ("" when a row has none).
    QStringList rowTitles() const;
    QStringList rowSubtitles() const;
    /// The row with this title, or null.
    QWidget *row(const QString &title) const;
    bool showsSignedIn() const { return m_signedIn; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void openSettings();
    void openIntegrations();
    void openAddWidget();
    void openOnboarding();
    void openSignIn();
    void markSeen();

    std::shared_ptr<const DesktopWindowTopBarServices> m_services;
    Close m_close;
    // Kept from the opening for the closing, whatever closes the dialog.
    std::shared_ptr<SettingsNotifier> m_settings;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout;
    bool m_signedIn = false;
};

} // namespace velmora
