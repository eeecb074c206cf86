// The views of a night: the details page, its charts and their controller, the cards, the
// full-screen page, the clock-graph adapter and the multi-night graph with its state.
#pragma once

#include "core/foundation/common/charts/chart_hover_bus.h"
#include "core/foundation/registry/service_registry.h"

#include <QObject>

#include <map>
#include <memory>
#include <optional>

namespace velmora {

/// The point under a chart's trackball, as the chart reports its move.
struct SleepTrackballArguments
{
    struct Point
    {
        DateTime x;
        std::optional<double> y;
    };
    std::optional<Point> point;
};

/// Keeps the trackballs of a sleep page's charts in step through the process's hover bus. One is
/// shared by every open details page (tag "sleep_charts"); each chart ends its own subscription
/// when it goes, so a closed page leaves nothing on the bus.
class SleepChartsController : public QObject, public LifecycleService
{
    Q_OBJECT
public:
    static inline const QString kRegistryTag = QStringLiteral("sleep_charts");

    explicit SleepChartsController(std::shared_ptr<ChartHoverBus> bus, QObject *parent = nullptr);

    void addTrackball(const QString &chartId, std::shared_ptr<ChartTrackball> trackball);
    void addChartController(const QString &chartId, std::shared_ptr<ChartSeriesController> handle);
    void handleChartTouchDown(const QString &chartId);
    void handleChartTouchUp(const QString &chartId);
    void handleTrackballPositionChanging(
        const QString &chartId, const SleepTrackballArguments &arguments);
    /// A chart going away: its subscription ends (only while it is still that chart's, since a
    /// page opened again for the same night reuses the ids), its pending handle is dropped and it
    /// stops being the active chart.
    void removeChart(const QString &chartId, const std::shared_ptr<ChartTrackball> &trackball);

    void onClose() override;

    const std::shared_ptr<ChartHoverBus> &bus() const { return m_bus; }
    bool hasPendingHandle(const QString &chartId) const { return m_pending.contains(chartId); }

private:
    std::shared_ptr<ChartHoverBus> m_bus;
    std::map<QString, std::shared_ptr<ChartSeriesController>> m_pending;
};

/// The controller under "sleep_charts", made and registered on first use (over the registry's
/// hover bus, or a bus of its own when none is registered).
std::shared_ptr<SleepChartsController> sleepChartsControllerFrom(ServiceRegistry &registry);

/// Registers the charts controller lazily under "sleep_charts" (and one without a tag), each made
/// on first lookup over the registry's hover bus.
void registerSleepViewServices(ServiceRegistry &registry);

} // namespace velmora
