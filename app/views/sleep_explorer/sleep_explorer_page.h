#pragma once

// The sleep explorer: page 2 of the main navigation, its state, the side list of nights by month
// and the workbench that compares chosen nights in the multi-night graph.

#include "views/sleep_explorer/sleep_explorer_state.h"

#include <QWidget>

namespace velmora {

class ServiceRegistry;
class SleepExplorerSideList;
class SleepExplorerWorkbenchWidget;

/// The sleep explorer page: the side list (280 px) beside the workbench, over one state.
class SleepExplorerPageWithDrawer : public QWidget
{
    Q_OBJECT
public:
    explicit SleepExplorerPageWithDrawer(SleepExplorerServices services, QWidget *parent = nullptr);

    SleepExplorerState *state() const { return m_state; }
    SleepExplorerSideList *sideList() const { return m_sideList; }
    SleepExplorerWorkbenchWidget *workbench() const { return m_workbench; }

private:
    SleepExplorerState *m_state;
    SleepExplorerSideList *m_sideList;
    SleepExplorerWorkbenchWidget *m_workbench;
};

/// Puts the sleep explorer on page 2 of the main navigation.
void registerSleepExplorerPage(ServiceRegistry &registry);

} // namespace velmora
