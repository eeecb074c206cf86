#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;

namespace velmora {

class AppInitializationSteps;
class BaseNavigation;
class PartsByTurn;
class MainNavigationController;
class NavigationPages;
class ServiceRegistry;
class ThemeController;
class UiLanguage;
class VelmoraToaster;
class NotificationController;
class FloatingNotifications;
class VelmoraThemeNotifier;
class VelmoraThemeProvider;
struct AppInitializationData;

/// The root widget of the main window: the loading placeholder while the application
/// initialises, then the themed, localised content behind the onboarding gate.
class VelmoraApp : public QWidget
{
    Q_OBJECT
public:
    VelmoraApp(std::shared_ptr<AppInitializationSteps> steps, ServiceRegistry &registry,
        QWidget *parent = nullptr);
    ~VelmoraApp() override;

    bool isInitialized() const { return m_initialized; }
    /// The main navigation once built (shown in the turn after), else null.
    BaseNavigation *navigation() const { return m_navigation; }
    QWidget *loadingPlaceholder() const { return m_placeholder; }
    UiLanguage *language() const { return m_language; }
    std::shared_ptr<ThemeController> themeController() const { return m_themeController; }
    std::shared_ptr<MainNavigationController> navigationController() const
    {
        return m_navController;
    }
    const AppInitializationData &initializationData() const { return *m_data; }
    /// The main window's one toaster; every view's toast goes through it.
    std::shared_ptr<VelmoraToaster> toaster() const { return m_toaster; }
    /// The notices over the main content once onboarding is done, else null.
    FloatingNotifications *notifications() const { return m_notifications; }

    /// Switches the interface language at run time ("en", "fi", or a locale name).
    void setLanguageCode(const QString &code);

Q_SIGNALS:
    void initialized();

private:
    void runInitialization();
    void finishInitialization(AppInitializationData data);
    void showContent();
    /// The stored light or dark choice, put back, and each later choice stored.
    void keepThemeAcrossRestarts();
    /// The themed content goes up in place of the placeholder; the first time, the window
    /// counts as initialised.
    void showBuiltContent();
    /// The wizard while onboarding is required, else the main navigation.
    void applyOnboardingGate();

    std::shared_ptr<AppInitializationSteps> m_steps;
    ServiceRegistry &m_registry;
    std::unique_ptr<AppInitializationData> m_data;
    std::shared_ptr<ThemeController> m_themeController;
    std::shared_ptr<VelmoraToaster> m_toaster;
    std::shared_ptr<MainNavigationController> m_navController;
    std::shared_ptr<NavigationPages> m_pages;
    UiLanguage *m_language;
    QStackedLayout *m_stack;
    QWidget *m_placeholder;
    VelmoraThemeProvider *m_themeProvider = nullptr;
    BaseNavigation *m_navigation = nullptr;
    QPointer<QWidget> m_onboarding;
    FloatingNotifications *m_notifications = nullptr;
    bool m_initialized = false;
    // The frame's build and its first show, each in a turn of its own (zero-interval timers:
    // calls posted while the loop hands out posted events would run in the same pass).
    PartsByTurn *m_frameTurns = nullptr;
};

/// The loading page: the bicycle glyph, a 16-pixel gap and "Syncing your data...".
QWidget *createAppLoadingPlaceholder(UiLanguage *language, QWidget *parent);

} // namespace velmora
