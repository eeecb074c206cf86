/*
 * Shares one controller among the open views of a day and drops its registration when the last of
 * them closes. Each lease counts itself in on construction and out on destruction, while its
 * shared pointer keeps the controller alive independently of the registry.
 */
#include "views/activity/activity/activity_details_controller.h"

#include "core/foundation/registry/service_registry.h"
#include "views/activity/activity/activity_view_rules.h"

namespace velmora {

ActivityDetailsController::ActivityDetailsController(DailyActivity activity, QObject *parent)
    : QObject(parent), m_activity(std::move(activity))
{
}

void ActivityDetailsController::setActivity(DailyActivity activity)
{
    m_activity = std::move(activity);
    Q_EMIT activityChanged();
}

ActivityDetailsLease::ActivityDetailsLease(
    ServiceRegistry &registry, const DailyActivity &activity, QObject *parent)
    : QObject(parent), m_registry(registry), m_tag(activityDetailsControllerTag(activity))
{
    auto fresh = std::make_shared<ActivityDetailsController>(activity);
    m_controller = registry.put<ActivityDetailsController>(fresh, m_tag);
    // A different pointer means the tag was already registered; the existing controller then takes
    // the newer day, and its signal makes the views already open rebuild.
    if (m_controller != fresh)
        m_controller->setActivity(activity);
    ++m_controller->m_openViews;
}

ActivityDetailsLease::~ActivityDetailsLease()
{
    if (--m_controller->m_openViews > 0)
        return;
    // Only the entry this lease registered; a newer one under the same tag stays.
    if (m_registry.tryFind<ActivityDetailsController>(m_tag) == m_controller)
        m_registry.remove<ActivityDetailsController>(m_tag);
}

} // namespace velmora

#include "moc_activity_details_controller.cpp"
