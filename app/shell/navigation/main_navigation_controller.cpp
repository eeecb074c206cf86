/*
 * Keeps the selected page, the expanded state of the navigation and two application hot keys, and
 * reports changes by signal. Page and tab requests enter through handleScreenChanged and end in
 * setSelectedIndex, which drops repeats. Window widths wait for a debounce timer before they can
 * fold the navigation, except the one given to initializeWindowWidth. The hot keys are registered
 * once the controller is started and has a context widget. The refresh key syncs in the background
 * and reports back through snackbars.
 */
#include "shell/navigation/main_navigation_controller.h"

#include "core/foundation/l10n/texts/menu_texts.h"
#include "core/foundation/logger.h"
#include "kit/shell_kit/navigation/navigation_texts.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "shell/navigation/dashboard_refresh_target.h"

#include "core/foundation/common/run_in_background.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>

namespace velmora {

MainNavigationController::MainNavigationController(
    std::function<std::optional<bool>()> aiFeaturesSource,
    std::function<std::shared_ptr<DashboardRefreshTarget>()> refreshTargetSource, QObject *parent)
    : QObject(parent), m_aiFeaturesSource(std::move(aiFeaturesSource)),
      m_refreshTargetSource(std::move(refreshTargetSource))
{
    m_widthTimer = new QTimer(this);
    m_widthTimer->setSingleShot(true);
    m_widthTimer->setInterval(widthDebounceMs);
    // Fires once no new width has come for widthDebounceMs. Listeners hear the settled width
    // first, then a narrow window folds the navigation; a window that grows again does not unfold
    // it here.
    connect(m_widthTimer, &QTimer::timeout, this, [this] {
        m_windowWidth = m_pendingWidth;
        Q_EMIT windowWidthSettled(m_windowWidth);
        if (m_windowWidth < expandedMinWidthPx && m_isNavigationExpanded)
            setExpanded(false);
    });
}

MainNavigationController::~MainNavigationController()
{
    unregisterHotKeys();
}

void MainNavigationController::setIsMobile(bool mobile)
{
    if (m_isMobile == mobile)
        return;
    m_isMobile = mobile;
    Q_EMIT isMobileChanged(mobile);
}

// The index is a page on the desktop and a tab on mobile. With 6 pages, a desktop index of 9
// selects page 5; a tab that maps to a negative page is ignored.
void MainNavigationController::handleScreenChanged(int index)
{
    if (!m_isMobile) {
        // Callers pass page indices of the current list; an index past it is kept inside.
        setSelectedIndex(std::clamp(index, 0, pageCount() - 1));
        return;
    }
    const int target = mobileTabToPage(index, aiFeaturesEnabled());
    if (target >= 0)
        setSelectedIndex(target);
}

void MainNavigationController::toggleNavigationExpanded()
{
    setExpanded(!m_isNavigationExpanded);
}

// The first call wins and skips the timer, so the starting form does not wait for the debounce.
// Later calls return early.
void MainNavigationController::initializeWindowWidth(double widthPx)
{
    if (m_widthInitialised)
        return;
    m_widthInitialised = true;
    m_windowWidth = widthPx;
    m_pendingWidth = widthPx;
    setExpanded(widthPx >= expandedMinWidthPx);
}

void MainNavigationController::updateWindowWidth(double widthPx)
{
    m_pendingWidth = widthPx;
    // Starting a running timer restarts it, so a drag that reports many widths settles once, on
    // the last.
    m_widthTimer->start();
}

// A missing source, an empty optional and a throwing source all count as enabled, so pageCount
// gets an answer in each case.
bool MainNavigationController::aiFeaturesEnabled() const
{
    if (!m_aiFeaturesSource)
        return true;
    try {
        return m_aiFeaturesSource().value_or(true);
    } catch (...) {
        return true;
    }
}

int MainNavigationController::pageCount() const
{
    return velmora::pageCount(aiFeaturesEnabled());
}

// Brings the selection back inside after the page list shrank: index 6 with 6 pages left becomes
// 5.
void MainNavigationController::clampSelectedIndex()
{
    const int clamped = std::clamp(m_selectedIndex, 0, pageCount() - 1);
    if (clamped != m_selectedIndex)
        setSelectedIndex(clamped);
}

void MainNavigationController::runDashboardRefreshAction()
{
    if (m_selectedIndex != page::home)
        return;
    auto target = m_refreshTargetSource ? m_refreshTargetSource() : nullptr;
    if (!target || m_refreshRunning)
        return;
    if (!m_context)
        return;
    if (target->isLoading())
        return;
    // Cleared in the completion handler, so pressing the key again while a refresh runs does
    // nothing.
    m_refreshRunning = true;
    // The widget may be destroyed while the job runs; the guarded pointer is then null and the
    // handler skips the snackbar.
    QPointer<QWidget> context = m_context;
    // The refresh may sync for a while: say it started, and say when it is done.
    const AppLocalizations &texts = AppLocalizations::current();
    showVelmoraInfoSnackbar(context, texts(l10n::menuRefreshingDashboardTitle),
        texts(l10n::menuRefreshingDashboardMessage));
    runInBackground(
        this,
        [target]() -> QString {
            // Exceptions are turned into the result string here, on the thread that threw them. A
            // null string means success; an exception with an empty message gives an empty but
            // non-null string, so it still counts as a failure.
            try {
                target->refreshIntegrations();
                target->reloadWidgetQueries();
                return QString();
            } catch (const std::exception &e) {
                return QString::fromUtf8(e.what());
            } catch (...) {
                return QStringLiteral("unknown error");
            }
        },
        [this, context](const QString &error) {
            if (!error.isNull()) {
                getLogger("shell").error(
                    QStringLiteral("Dashboard refresh shortcut failed"), error);
                if (context) {
                    const QString lang = context->property("velmoraLanguage").toString();
                    showVelmoraErrorSnackbar(context,
                        navigationText(u"dashboardRefreshTitle", lang),
                        navigationText(u"dashboardRefreshFailed", lang));
                }
            } else if (context) {
                const AppLocalizations &texts = AppLocalizations::current();
                showVelmoraSuccessSnackbar(context, texts(l10n::menuDashboardRefreshedTitle),
                    texts(l10n::menuDashboardRefreshedMessage));
            }
            m_refreshRunning = false;
            Q_EMIT dashboardRefreshFinished(error.isNull());
        });
}

void MainNavigationController::setNavigationContext(QWidget *context)
{
    if (m_context == context)
        return;
    // The shortcuts are children of the old context, so they are removed before the pointer
    // changes.
    unregisterHotKeys();
    m_context = context;
    if (m_started)
        registerHotKeys();
}

void MainNavigationController::onStart()
{
    m_started = true;
    registerHotKeys();
}

// With m_started cleared, a later setNavigationContext registers no keys. Stopping the timer drops
// a width that has not settled yet.
void MainNavigationController::onClose()
{
    unregisterHotKeys();
    m_started = false;
    m_widthTimer->stop();
}

// The signal goes out at once, the focus follows 100 ms later, and a context destroyed in between
// is skipped.
void MainNavigationController::applicationResumed()
{
    Q_EMIT resumed();
    QPointer<QWidget> context = m_context;
    QTimer::singleShot(100, this, [context] {
        if (context && !context->hasFocus())
            context->setFocus(Qt::OtherFocusReason);
    });
}

void MainNavigationController::setSelectedIndex(int index)
{
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    Q_EMIT selectedIndexChanged(index);
}

void MainNavigationController::setExpanded(bool expanded)
{
    if (m_isNavigationExpanded == expanded)
        return;
    m_isNavigationExpanded = expanded;
    Q_EMIT navigationExpandedChanged(expanded);
}

void MainNavigationController::registerHotKeys()
{
    // Testing one shortcut covers both, because they are created and deleted as a pair.
    if (!m_context || m_paletteShortcut)
        return;
    // Qt maps Ctrl to the Command key on macOS, so one sequence serves both platforms. The
    // application scope makes the keys act only while the application has keyboard focus.
    m_paletteShortcut
        = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), m_context.data());
    m_paletteShortcut->setContext(Qt::ApplicationShortcut);
    connect(m_paletteShortcut, &QShortcut::activated, this, [this] {
        if (m_context && m_context->isVisible())
            Q_EMIT commandPaletteRequested();
    });
    m_refreshShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), m_context.data());
    m_refreshShortcut->setContext(Qt::ApplicationShortcut);
    connect(
        m_refreshShortcut, &QShortcut::activated, this, [this] { runDashboardRefreshAction(); });
}

// Deleting null is allowed, so this may run with nothing registered, or after the context has
// taken its child shortcuts with it.
void MainNavigationController::unregisterHotKeys()
{
    delete m_paletteShortcut.data();
    delete m_refreshShortcut.data();
}

} // namespace velmora

#include "moc_main_navigation_controller.cpp"
