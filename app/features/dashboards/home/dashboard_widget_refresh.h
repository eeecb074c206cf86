#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/date_time.h"
#include "features/dashboards/home/home_done.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class AbstractVelmoraWidgetController;
class BackgroundWork;
class DashboardListHolder;
class VelmoraWidgetSpecV2;

/// The sign-in state and the sync function as far as the home page's refresh needs them. Until
/// sign-in and sync register one, the refresh syncs nothing.
struct HomeIntegrationSync
{
    /// The signed-in user's integration names in order; none when signed out. Runs on a worker.
    std::function<std::optional<QStringList>()> signedInIntegrations;
    /// Syncs one integration ("garmin", "polar", "oura") over [start, end]. Runs on a worker;
    /// may throw.
    std::function<void(const QString &, const DateTime &, const DateTime &)> sync;
};

/// Fetches the tiles' data again (through each widget's controller, found by widget id) and
/// syncs the signed-in user's integrations. Interface thread only.
class DashboardWidgetRefresh : public QObject
{
    Q_OBJECT
public:
    struct Sources
    {
        std::function<std::shared_ptr<AbstractVelmoraWidgetController>(const QString &)> controller;
        std::function<std::shared_ptr<HomeIntegrationSync>()> integrations;
    };

    DashboardWidgetRefresh(DashboardListHolder &dashboards, Sources sources, BackgroundWork &work,
        Logger &logger, QObject *parent = nullptr);

    int widgetRefreshCounter() const { return m_widgetRefreshCounter; }
    /// Every tile of the dashboard on screen; the counter moves once all have finished.
    void reloadWidgetQueries(HomeDone done = {});
    void reloadWidgetData(const VelmoraWidgetSpecV2 &widget, HomeDone done = {});
    /// One tile; done once the fetch asked for here has finished, after any one running then.
    void refreshWidgetData(const VelmoraWidgetSpecV2 &widget, HomeDone done);
    void refreshIntegrations(HomeDone done = {});

Q_SIGNALS:
    void widgetRefreshCounterChanged();
    void widgetRefreshFailed(const QString &title, const QString &message);

private:
    DashboardListHolder &m_dashboards;
    Sources m_sources;
    BackgroundWork &m_work;
    Logger &m_log;
    int m_widgetRefreshCounter = 0;
};

} // namespace velmora
