/*
 * Gathers what the sleep views need from other features into one bundle: database, charts, top
 * bar, data loaders, card factories and page navigation. The views reach activity and training
 * code through these callbacks.
 */
#include "features/sleep/widgets/sleep_view_services.h"

#include "common_components/top_bar/desktop_window_top_bar.h"
#include "common_components/window/velmora_navigator.h"
#include "data/database/velmora_database.h"
#include "features/activity/views/activity_card.h"
#include "features/activity/daily_activity_readers.h"
#include "features/sleep/providers/sleep_charts_controller.h"
#include "features/training/components/cards/training_session_card.h"
#include "features/training/data/queries/training_session_queries.h"

namespace velmora {

SleepViewServices sleepViewServicesFrom(ServiceRegistry &registry)
{
    SleepViewServices services;
    services.database = registry.tryFind<VelmoraDatabase>();
    services.charts = sleepChartsControllerFrom(registry);
    services.topBar = topBarServicesFrom(registry);
    ServiceRegistry *shared = &registry; // the process's registry outlives every view
    // Without a database both loaders stay unset, so a view must test them before calling.
    if (auto db = services.database) {
        // The loaders copy db and the registry pointer, because they run after this function has
        // returned and its locals are gone.
        services.loaders.trainingSessions = [db, shared](const DateTime &start, const DateTime &end) {
            return getTrainingSessionsForRange(*db, *shared)(start, end, std::nullopt);
        };
        services.loaders.dailyActivities = [db, shared](const DateTime &start, const DateTime &end) {
            return DailyActivityReaders(*db, *shared).getDailyActivitySummariesForRange(start, end);
        };
    }
    // The card is made with new and handed the given parent; with a null parent, deleting it falls
    // to the caller.
    services.cards.activityCard = [](const DailyActivity &day, QWidget *parent) -> QWidget * {
        return new ActivityCard(day, parent);
    };
    services.cards.trainingSessionCard = [](const TrainingSession &session, QWidget *parent) -> QWidget * {
        return new TrainingSessionCard(session, nullptr, parent);
    };
    services.pushPage = [](QWidget *from, QWidget *page) { MobileNavigationHelper::push(from, page); };
    return services;
}

} // namespace velmora
