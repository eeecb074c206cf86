#include "views/sleep/providers/sleep_charts_controller.h"

namespace velmora {

SleepChartsController::SleepChartsController(std::shared_ptr<ChartHoverBus> bus, QObject *parent)
    : QObject(parent), m_bus(bus ? std::move(bus) : std::make_shared<ChartHoverBus>())
{
}

void SleepChartsController::addTrackball(
    const QString &chartId, std::shared_ptr<ChartTrackball> trackball)
{
    std::shared_ptr<ChartSeriesController> handle;
    if (auto it = m_pending.find(chartId); it != m_pending.end()) {
        handle = it->second;
        m_pending.erase(it);
    }
    m_bus->subscribe(
        {chartId, ChartAxisType::dateTime, std::move(trackball), std::move(handle), {}, {}});
}

void SleepChartsController::addChartController(
    const QString &chartId, std::shared_ptr<ChartSeriesController> handle)
{
    std::optional<ChartSubscription> current;
    for (const auto &[id, subscription] : m_bus->subscribers())
        if (id == chartId)
            current = subscription;
    if (!current || current->seriesController) {
        m_pending[chartId] = std::move(handle);
        return;
    }
    m_bus->subscribe(
        {chartId, ChartAxisType::dateTime, current->trackball, std::move(handle), {}, {}});
}

void SleepChartsController::handleChartTouchDown(const QString &chartId)
{
    m_bus->setActiveChart(chartId);
}

void SleepChartsController::handleChartTouchUp(const QString &chartId)
{
    m_bus->clearActiveChart(chartId);
}

void SleepChartsController::handleTrackballPositionChanging(
    const QString &chartId, const SleepTrackballArguments &arguments)
{
    if (!arguments.point)
        return;
    m_bus->publishHover(
        {chartId, ChartAxisType::dateTime, arguments.point->x, arguments.point->y.value_or(0.0)});
}

void SleepChartsController::removeChart(
    const QString &chartId, const std::shared_ptr<ChartTrackball> &trackball)
{
    m_pending.erase(chartId);
    bool subscribed = false;
    for (const auto &[id, subscription] : m_bus->subscribers()) {
        if (id != chartId)
            continue;
        subscribed = true;
        if (subscription.trackball == trackball) {
            m_bus->unsubscribe(chartId); // also ends its activity
            return;
        }
    }
    if (!subscribed && m_bus->activeChartId() == chartId)
        m_bus->clearActiveChart(chartId);
}

void SleepChartsController::onClose()
{
    for (const auto &[id, handle] : m_pending) {
        m_bus->unsubscribe(id);
        if (m_bus->activeChartId() == id)
            m_bus->clearActiveChart(id);
    }
    m_pending.clear();
}

std::shared_ptr<SleepChartsController> sleepChartsControllerFrom(ServiceRegistry &registry)
{
    if (auto found = registry.tryFind<SleepChartsController>(SleepChartsController::kRegistryTag))
        return found;
    return registry.put(std::make_shared<SleepChartsController>(registry.tryFind<ChartHoverBus>()),
        SleepChartsController::kRegistryTag);
}

void registerSleepViewServices(ServiceRegistry &registry)
{
    ServiceRegistry *shared = &registry;
    auto make = [shared] {
        return std::make_shared<SleepChartsController>(shared->tryFind<ChartHoverBus>());
    };
    registry.lazyPut<SleepChartsController>(make, SleepChartsController::kRegistryTag);
    registry.lazyPut<SleepChartsController>(make);
}

} // namespace velmora

#include "moc_sleep_charts_controller.cpp"
