#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "features/daily/activity/daily_activity.h"
#include "stores/training/model/training_session.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace velmora {

class SleepChartsController;
class VelmoraDatabase;
struct DesktopWindowTopBarServices;

/// The two reads of the full-screen page, run on a worker: the training sessions and the daily
/// activity summaries of a range.
struct FullScreenSleepLoaders
{
    std::function<Result<std::vector<TrainingSession>>(const DateTime &start, const DateTime &end)>
        trainingSessions;
    std::function<Result<std::vector<DailyActivity>>(const DateTime &start, const DateTime &end)>
        dailyActivities;
};

/// The places of other areas' cards on the full-screen page; without a hook a small stand-in
/// card is shown.
struct FullScreenSleepCards
{
    std::function<QWidget *(const DailyActivity &, QWidget *parent)> activityCard;
    std::function<QWidget *(const TrainingSession &, QWidget *parent)> trainingSessionCard;
};

/// What the sleep views take from the application, filled once by sleepViewServicesFrom.
struct SleepViewServices
{
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<SleepChartsController> charts;
    std::shared_ptr<const DesktopWindowTopBarServices> topBar;
    FullScreenSleepLoaders loaders;
    FullScreenSleepCards cards;
    /// Opens a page over the main navigation (the card's "open full screen").
    std::function<void(QWidget *from, QWidget *page)> pushPage;
    std::function<DateTime()> now = [] { return DateTime::nowLocal(); };
};

/// The database, the charts controller under "sleep_charts", the top bar's services, the
/// session and activity reads over the database and the registry, and the page push.
SleepViewServices sleepViewServicesFrom(ServiceRegistry &registry);

} // namespace velmora
