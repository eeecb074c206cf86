#pragma once

namespace velmora {

/// What the dashboard-refresh hot key needs of the home page's controller. The home page
/// registers its controller under this interface; until then the hot key finds none and stops.
class DashboardRefreshTarget
{
public:
    virtual ~DashboardRefreshTarget() = default;
    /// True while the dashboards are still loading.
    virtual bool isLoading() const = 0;
    /// Syncs the user's connected integrations; runs off the interface thread, may throw.
    virtual void refreshIntegrations() = 0;
    /// Reloads every widget of the current dashboard; runs off the interface thread, may throw.
    virtual void reloadWidgetQueries() = 0;
};

} // namespace velmora
