#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace velmora {

/// The theme in force for a widget (by the brightness of its palette); built once per brightness.
const AppTheme &kitTheme(const QWidget *widget);
const ComponentKitTheme &kitComponentTheme(const QWidget *widget);

/// Watches one top-level window and tells when its width crosses the kit's 600 px limit (or the
/// shell's 850 px one). One
/// watcher per window, however many controls follow it, so a resize costs one event filter.
class KitWidthWatcher : public QObject
{
    Q_OBJECT
public:
    /// The watcher of a window, made on first use and owned by the window.
    static KitWidthWatcher *of(QWidget *window);

    bool isMobile() const { return m_mobile; }

Q_SIGNALS:
    void mobileChanged(bool mobile);
    /// The same for the shell's 850 px limit.
    void shellMobileChanged(bool mobile);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KitWidthWatcher(QWidget *window);
    QPointer<QWidget> m_window;
    bool m_mobile = false;
    bool m_shellMobile = false;
};

/// Calls `reform` whenever the kit's width class of the widget's window differs from the one it
/// was last formed for: when shown, when moved to another window, when that window crosses 600.
/// The follower is a child of the widget; the widget forms itself once after making it.
class KitFormFollower : public QObject
{
    Q_OBJECT
public:
    /// Which width class the widget forms itself by.
    enum class Limit { kit600, shell850 };

    KitFormFollower(
        QWidget *widget, std::function<void(bool mobile)> reform, Limit limit = Limit::kit600);

    /// The form the widget was last given.
    bool isMobile() const { return m_mobile; }
    /// Re-reads the width class now and reforms when it changed.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectWatcher();
    void attach();

    bool isMobileNow() const;

    QWidget *m_widget;
    std::function<void(bool)> m_reform;
    Limit m_limit;
    QPointer<KitWidthWatcher> m_watcher;
    QMetaObject::Connection m_connection;
    bool m_mobile = false;
    bool m_formed = false;
};

} // namespace velmora
