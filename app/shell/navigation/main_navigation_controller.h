#pragma once

#include "core/foundation/registry/service_registry.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QShortcut;
class QTimer;
class QWidget;

namespace velmora {

class DashboardRefreshTarget;

/// The navigation state of the main window (selected page, width class, settled width, sidebar
/// expansion), the compact tab mapping, the in-app hot keys and the guarded dashboard refresh.
class MainNavigationController : public QObject, public LifecycleService
{
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool isNavigationExpanded READ isNavigationExpanded NOTIFY navigationExpandedChanged)
    Q_PROPERTY(bool isMobile READ isMobile NOTIFY isMobileChanged)
public:
    /// aiFeaturesSource reads the settings' AI flag; no answer (or no source) counts as enabled.
    /// refreshTargetSource gives the home page's controller once it is there (else null).
    explicit MainNavigationController(std::function<std::optional<bool>()> aiFeaturesSource = {},
        std::function<std::shared_ptr<DashboardRefreshTarget>()> refreshTargetSource = {},
        QObject *parent = nullptr);
    ~MainNavigationController() override;

    int selectedIndex() const { return m_selectedIndex; }
    bool isNavigationExpanded() const { return m_isNavigationExpanded; }
    bool isMobile() const { return m_isMobile; }
    double windowWidth() const { return m_windowWidth; }

    void setIsMobile(bool mobile);
    /// A page index in the wide layout, a tab index in the compact one.
    void handleScreenChanged(int index);
    void toggleNavigationExpanded();
    void initializeWindowWidth(double widthPx);
    /// Settles the width after a 150 ms debounce; a settled width below 1200 collapses.
    void updateWindowWidth(double widthPx);

    bool aiFeaturesEnabled() const;
    int pageCount() const;
    /// Keeps selectedIndex inside the page list (it shrinks when the AI features go off).
    void clampSelectedIndex();

    /// Refreshes the home dashboard once when on the home page and no refresh runs.
    void runDashboardRefreshAction();
    bool isDashboardRefreshRunning() const { return m_refreshRunning; }

    /// The widget whose window carries the hot keys and is the "global navigation context".
    void setNavigationContext(QWidget *context);
    QWidget *navigationContext() const { return m_context; }

    void onStart() override;
    void onClose() override;
    /// The application came back to the foreground.
    void applicationResumed();

    static constexpr int widthDebounceMs = 150;
    static constexpr double expandedMinWidthPx = 1200;

Q_SIGNALS:
    void selectedIndexChanged(int index);
    void navigationExpandedChanged(bool expanded);
    void isMobileChanged(bool mobile);
    void windowWidthSettled(double widthPx);
    void commandPaletteRequested();
    void dashboardRefreshFinished(bool ok);
    void resumed();

private:
    void setSelectedIndex(int index);
    void setExpanded(bool expanded);
    void registerHotKeys();
    void unregisterHotKeys();

    std::function<std::optional<bool>()> m_aiFeaturesSource;
    std::function<std::shared_ptr<DashboardRefreshTarget>()> m_refreshTargetSource;
    int m_selectedIndex = 0;
    bool m_isNavigationExpanded = false;
    bool m_isMobile = false;
    double m_windowWidth = 0;
    double m_pendingWidth = 0;
    bool m_widthInitialised = false;
    bool m_refreshRunning = false;
    bool m_started = false;
    QTimer *m_widthTimer = nullptr;
    QPointer<QWidget> m_context;
    QPointer<QShortcut> m_paletteShortcut;
    QPointer<QShortcut> m_refreshShortcut;
};

} // namespace velmora
