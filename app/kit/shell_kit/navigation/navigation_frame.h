// The desktop shell kit: floating detail windows, their layer, the window tab strip, the sidebar
// views, and what pages need of the shell: the page table, the navigation texts and the frame's
// requests.
#pragma once

#include <QWidget>

namespace velmora {

/// The main window's frame as the pages see it: pages below the shell find it among their
/// ancestors and answer its requests without linking the shell.
class NavigationFrame : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

Q_SIGNALS:
    /// From the compact add sheet; the home page's controller answers them.
    void addDashboardRequested();
    void addWidgetRequested();
};

} // namespace velmora
