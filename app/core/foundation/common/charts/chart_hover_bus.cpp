/*
 * Holds the registered charts in a list and passes hover positions from the active one to the
 * others. setActiveChart has to come first: publishHover drops an event whose source is not
 * active, and otherwise queues forward, which walks a copy of the list and moves the trackballs.
 * m_forwarding is set for the length of that walk, so hovers reported by the moved trackballs end
 * there. Exceptions from trackballs are swallowed one chart at a time.
 */
#include "core/foundation/common/charts/chart_hover_bus.h"

#include "core/foundation/types/number_text.h"

#include <QMetaObject>

#include <algorithm>

namespace velmora {
namespace {

// A trackball that fails must not keep the others from following.
template<typename F> void ignoringFailure(F &&action)
{
    try {
        action();
    } catch (...) {
    }
}

} // namespace

QString chartAxisTypeText(ChartAxisType type)
{
    return type == ChartAxisType::dateTime ? QStringLiteral("ChartAxisType.dateTime")
                                           : QStringLiteral("ChartAxisType.elapsed");
}

QString ChartSubscription::toString() const
{
    return QStringLiteral("ChartSubscription(chartId: %1, axisType: %2)")
        .arg(chartId, chartAxisTypeText(axisType));
}

QString ChartHoverEvent::toString() const
{
    return QStringLiteral("ChartHoverEvent(source: %1, axisType: %2, x: %3, y: %4)")
        .arg(source, chartAxisTypeText(axisType), x ? x->toString() : QStringLiteral("null"),
            doubleToString(y));
}

ChartHoverBus::ChartHoverBus(QObject *parent) : QObject(parent)
{
}

void ChartHoverBus::subscribe(ChartSubscription subscription)
{
    auto it = std::find_if(m_subscriptions.begin(), m_subscriptions.end(),
        [&](const auto &entry) { return entry.first == subscription.chartId; });
    if (it != m_subscriptions.end()) {
        it->second = std::move(subscription);
        return;
    }
    // The id is copied out before the move, so the key never reads a moved-from string.
    const QString id = subscription.chartId;
    m_subscriptions.emplace_back(id, std::move(subscription));
}

void ChartHoverBus::unsubscribe(const QString &chartId)
{
    // The entry goes before the activity ends, so a slot of activeChartChanged already finds the
    // chart missing from subscribers().
    std::erase_if(m_subscriptions, [&](const auto &entry) { return entry.first == chartId; });
    if (m_activeChartId == chartId)
        setActive(std::nullopt);
}

void ChartHoverBus::setActiveChart(const QString &chartId)
{
    setActive(chartId);
    for (const auto &[id, subscription] : m_subscriptions)
        if (id != chartId && subscription.trackball)
            ignoringFailure([&] { subscription.trackball->hide(); });
}

void ChartHoverBus::clearActiveChart(const QString &chartId)
{
    if (m_activeChartId == chartId)
        setActive(std::nullopt);
    for (const auto &[id, subscription] : m_subscriptions)
        if (subscription.trackball)
            ignoringFailure([&] { subscription.trackball->hide(); });
}

void ChartHoverBus::publishHover(const ChartHoverEvent &event)
{
    if (m_activeChartId != event.source || m_forwarding)
        return;
    // Queued: the forwarding runs once the pointer event that reported the hover is handled.
    QMetaObject::invokeMethod(
        this, [this, event] { forward(event); }, Qt::QueuedConnection);
}

void ChartHoverBus::forward(const ChartHoverEvent &event)
{
    m_forwarding = true;
    // Resets the flag on every way out, an exception included; left set, it would make
    // publishHover drop each later hover. It is still set while hoverForwarded is emitted, so a
    // hover published by a directly connected slot is dropped too.
    struct ClearFlag
    {
        bool &flag;
        ~ClearFlag() { flag = false; }
    } clear {m_forwarding};

    // A copy: a trackball callback may subscribe or unsubscribe while we walk the list.
    const auto subscriptions = m_subscriptions;
    for (const auto &[id, subscription] : subscriptions) {
        if (id == event.source || subscription.axisType != ChartAxisType::dateTime)
            continue;
        if (!event.x || !subscription.trackball)
            continue;
        ignoringFailure([&] {
            if (!subscription.seriesController) {
                subscription.trackball->showAtPoint(*event.x, event.y);
                return;
            }
            std::optional<QPointF> pixel;
            try {
                // event.y is not used on this path: the pixel is that of value 0.0 at the same x.
                // A failed or empty conversion hides the trackball, so it does not stay at an
                // earlier position.
                pixel = subscription.seriesController->pointToPixel(*event.x, 0.0);
            } catch (...) {
                pixel.reset();
            }
            if (pixel)
                subscription.trackball->showAtPixel(*pixel);
            else
                subscription.trackball->hide();
        });
    }
    Q_EMIT hoverForwarded(event.source);
}

void ChartHoverBus::setActive(std::optional<QString> chartId)
{
    // Setting the same chart again emits nothing. On a change the member is set before the signal,
    // so slots read the new id.
    if (m_activeChartId == chartId)
        return;
    m_activeChartId = std::move(chartId);
    Q_EMIT activeChartChanged(m_activeChartId.value_or(QString()));
}

void ChartHoverBus::onClose()
{
    m_subscriptions.clear();
    setActive(std::nullopt);
}

} // namespace velmora

#include "moc_chart_hover_bus.cpp"
