/*
 * Builds the card of a recent-session or recent-night tile and swaps in a new one whenever the
 * home page's refresh counter changes. The factory takes its services from the registry once, and
 * each later call makes a card from that captured copy. The constructor runs the first build
 * itself, so the body does not wait for a signal.
 */
#include "views/home_tiles/dashboard_widget/recent_widget_content.h"

#include "features/dashboards/home/home_page_controller.h"
#include "views/session_cards/cards/session_card_services.h"
#include "views/session_cards/cards/training_card_with_future.h"
#include "views/sleep/widgets/sleep_card.h"
#include "views/sleep/widgets/sleep_view_services.h"

#include <QVBoxLayout>

namespace velmora {

RecentCardFactory recentCardFactoryFromRegistry(ServiceRegistry &registry, WidgetView view)
{
    if (view == WidgetView::recentTraining)
        return [services = sessionCardServicesFrom(registry)](QWidget *parent) -> QWidget * {
            return new TrainingCardWithFuture(services, parent);
        };
    if (view == WidgetView::recentSleep)
        return [services = sleepViewServicesFrom(registry)](QWidget *parent) -> QWidget * {
            return new SleepCardWithFuture(services, parent);
        };
    return {};
}

RecentWidgetContent::RecentWidgetContent(
    RecentCardFactory makeCard, HomePageController *homePage, QWidget *parent)
    : QWidget(parent), m_makeCard(std::move(makeCard))
{
    setObjectName(QStringLiteral("recentWidgetContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (homePage)
        connect(homePage, &HomePageController::widgetRefreshCounterChanged, this,
            &RecentWidgetContent::rebuild);
    rebuild();
}

void RecentWidgetContent::rebuild()
{
    QWidget *next = m_makeCard ? m_makeCard(this) : nullptr;
    if (!next)
        return;
    // Deleted only once its successor exists, so a factory that returns null leaves the old card
    // showing; on the first build the pointer is null.
    delete m_card.data();
    m_card = next;
    layout()->addWidget(next);
}

} // namespace velmora
