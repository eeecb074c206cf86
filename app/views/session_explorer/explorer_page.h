#pragma once

#include <QObject>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace velmora {

class ServiceRegistry;
class SessionExplorerState;
class SessionExplorerWorkbenchWidget;

/// The explorer's chosen tab: 0 Sessions, 1 My Routes; kept in the registry.
class ExplorerTabController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    int tabIndex() const { return m_index; }
    void switchToSessions() { setIndex(0); }
    void switchToMyRoutes() { setIndex(1); }

Q_SIGNALS:
    void tabIndexChanged(int index);

private:
    void setIndex(int index)
    {
        if (index == m_index)
            return;
        m_index = index;
        Q_EMIT tabIndexChanged(index);
    }
    int m_index = 0;
};

/// "Sessions" and "My Routes" in the top bar while the explorer page shows.
class ExplorerTopBarTabs : public QWidget
{
    Q_OBJECT
public:
    explicit ExplorerTopBarTabs(ExplorerTabController &controller, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    ExplorerTabController &m_controller;
    class QHBoxLayout *m_row;
    bool m_refreshQueued = false;
};

/// The explorer page: owns the session explorer's state and shows the chosen tab, both tabs
/// kept so the hidden one keeps its own state.
class SessionExplorerPageWithDrawer : public QWidget
{
    Q_OBJECT
public:
    SessionExplorerPageWithDrawer(
        ServiceRegistry &registry, ExplorerTabController &controller, QWidget *parent = nullptr);

    SessionExplorerState *state() const { return m_state; }
    SessionExplorerWorkbenchWidget *sessions() const { return m_sessions; }
    QWidget *myRoutes() const { return m_routes; }

private:
    SessionExplorerState *m_state;
    SessionExplorerWorkbenchWidget *m_sessions;
    QWidget *m_routes;
    QStackedLayout *m_stack;
};

/// Page 1 and its top-bar tabs; the tab controller when none is registered.
void registerSessionExplorerPage(ServiceRegistry &registry);

} // namespace velmora
