/*
 * Picks light or dark themes for widgets and tells them when their window changes between mobile
 * and wider size. A KitWidthWatcher sits on the window and signals only when a resize flips that
 * class. A KitFormFollower sits on a widget, listens to the watcher of its present window and
 * calls reform with the new class.
 */
#include "ui_library/utils/kit_form.h"

#include "ui_library/theme/theme_style.h"
#include "ui_library/utils/width_classes.h"

#include <QEvent>
#include <QWidget>

namespace velmora {

const AppTheme &kitTheme(const QWidget *widget)
{
    // Built once and kept, so the returned references stay valid while the brightness is looked up
    // on each call.
    static const AppTheme light = velmoraThemeLight();
    static const AppTheme dark = velmoraThemeDark();
    return brightnessOf(widget) == Brightness::Dark ? dark : light;
}

const ComponentKitTheme &kitComponentTheme(const QWidget *widget)
{
    static const ComponentKitTheme light = componentKitThemeLight();
    static const ComponentKitTheme dark = componentKitThemeDark();
    return brightnessOf(widget) == Brightness::Dark ? dark : light;
}

KitWidthWatcher *KitWidthWatcher::of(QWidget *window)
{
    if (!window)
        return nullptr;
    // Reuses the window's watcher; searching direct children only avoids picking up one that
    // belongs to a nested widget.
    if (auto *existing = window->findChild<KitWidthWatcher *>(
            QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new KitWidthWatcher(window);
}

KitWidthWatcher::KitWidthWatcher(QWidget *window)
    : QObject(window), m_window(window), m_mobile(isMobileSize(window))
{
    window->installEventFilter(this);
}

bool KitWidthWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        const bool mobile = isMobileSize(m_window.data());
        if (mobile != m_mobile) {
            m_mobile = mobile;
            Q_EMIT mobileChanged(mobile);
        }
    }
    return false;
}

KitFormFollower::KitFormFollower(QWidget *widget, std::function<void(bool)> reform)
    : QObject(widget), m_widget(widget), m_reform(std::move(reform))
{
    // The owner forms itself for the first time; this only follows later changes.
    m_mobile = isMobileSize(widget);
    m_formed = true;
    widget->installEventFilter(this);
    connectWatcher();
}

void KitFormFollower::connectWatcher()
{
    auto *watcher = KitWidthWatcher::of(m_widget->window());
    // After a move to another window the old connection has to go, or resizes there would still
    // trigger a refresh here.
    if (watcher != m_watcher) {
        disconnect(m_connection);
        m_watcher = watcher;
        if (watcher)
            m_connection = connect(watcher, &KitWidthWatcher::mobileChanged, this,
                [this](bool) { refresh(); });
    }
}

void KitFormFollower::attach()
{
    connectWatcher();
    refresh();
}

void KitFormFollower::refresh()
{
    const bool mobile = isMobileSize(m_widget);
    // Repeated shows and moves within the same size class stop here, so reform is not run
    // needlessly.
    if (m_formed && mobile == m_mobile)
        return;
    m_formed = true;
    m_mobile = mobile;
    if (m_reform)
        m_reform(mobile);
}

bool KitFormFollower::eventFilter(QObject *watched, QEvent *event)
{
    // Either event can mean a different top-level window, so the watcher is looked up again.
    if (watched == m_widget
        && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        attach();
    return false;
}

} // namespace velmora
