#pragma once

#include "core/foundation/logger.h"

#include <QObject>

namespace velmora {

class DashboardListHolder;
class DashboardScrollController;
class VelmoraWidgetSpecV2;

/// Brings a widget of the dashboard on screen into view once the scrolling view has its size:
/// a few attempts a frame apart, then an animated scroll to the widget's centre.
class DashboardWidgetScroller : public QObject
{
    Q_OBJECT
public:
    DashboardWidgetScroller(DashboardListHolder &dashboards, DashboardScrollController &scroll,
        Logger &logger, QObject *parent = nullptr);

    /// Started, never awaited.
    void scrollToWidget(const VelmoraWidgetSpecV2 &widget, bool narrow);

private:
    void scrollAttempt(const VelmoraWidgetSpecV2 &widget, bool narrow, int attempt);
    void performScroll(const VelmoraWidgetSpecV2 &widget, bool narrow);

    DashboardListHolder &m_dashboards;
    DashboardScrollController &m_scroll;
    Logger &m_log;
};

} // namespace velmora
