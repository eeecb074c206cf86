// Dashboards: the dashboard record and files, their use cases, the home page controller, the
// placement rules and the premade dashboards.
#pragma once

#include "core/foundation/common/charts/chart_hover_bus.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velmora {

/// The home page's charts on the hover bus, by widget id: a tile's series controller waits here
/// until its trackball arrives, then both subscribe together. Without a bus nothing is sent.
class DashboardChartHover
{
public:
    using BusSource = std::function<std::shared_ptr<ChartHoverBus>()>;

    explicit DashboardChartHover(BusSource bus) : m_bus(std::move(bus)) { }

    const std::map<QString, std::shared_ptr<ChartSeriesController>> &pendingChartControllers() const
    {
        return m_pending;
    }

    void addChartController(
        const QString &widgetId, std::shared_ptr<ChartSeriesController> controller);
    void addTrackball(const QString &widgetId, std::shared_ptr<ChartTrackball> trackball);
    /// Nothing without a chart point (x).
    void handleTrackballPositionChanging(
        const QString &widgetId, const std::optional<DateTime> &x, std::optional<double> y);
    void handleChartTouchDown(const QString &widgetId);
    void handleChartTouchUp(const QString &widgetId);
    /// The removed chart leaves the bus.
    void forget(const QString &widgetId);
    void clearControllers();

private:
    std::shared_ptr<ChartHoverBus> hoverBus() const { return m_bus ? m_bus() : nullptr; }

    BusSource m_bus;
    std::map<QString, std::shared_ptr<ChartSeriesController>> m_pending;
};

} // namespace velmora
