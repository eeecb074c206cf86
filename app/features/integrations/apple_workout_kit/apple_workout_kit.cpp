/*
 * Registers the watch workout services and gives the few members with a body their inert
 * behaviour. The notifier depends on two use cases, and each of those on the service and the
 * scheduler client, so the first request for the notifier creates the rest of the chain.
 */
#include "features/integrations/apple_workout_kit/apple_workout_kit.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"

namespace velmora {

// The id is ignored, and the warning is logged on each call.
bool AppleWorkoutSchedulerClient::remove(const QString &) const
{
    getLogger("integrations")
        .warning(QStringLiteral("remove(workoutId) is deprecated and will always return false. Use "
                                "removeByScheduledDate(DateTime) instead."));
    return false;
}

AppleWorkoutKitNotifier::AppleWorkoutKitNotifier(
    std::shared_ptr<SyncWorkoutToAppleWatchUseCase> sync,
    std::shared_ptr<ScheduleWorkoutForAppleWatchUseCase> schedule, QObject *parent)
    : QObject(parent), m_sync(std::move(sync)), m_schedule(std::move(schedule))
{
}

// Clears the state without emitting changed(), so listeners are not told.
void AppleWorkoutKitNotifier::dispose()
{
    // The registry owns the notifier; ending it is dropping its entry.
    m_statuses.clear();
    m_uiStates.clear();
}

void registerAppleWorkoutKit(ServiceRegistry &registry)
{
    registry.put(std::make_shared<AppleWorkoutSchedulerClient>());
    registry.lazyPut<AppleWorkoutService>([] { return std::make_shared<AppleWorkoutService>(); });
    // The factories hold the registry by reference and run later, so the registry must outlive
    // them.
    registry.lazyPut<SyncWorkoutToAppleWatchUseCase>([&registry] {
        return std::make_shared<SyncWorkoutToAppleWatchUseCase>(
            registry.find<AppleWorkoutService>(), registry.find<AppleWorkoutSchedulerClient>());
    });
    registry.lazyPut<ScheduleWorkoutForAppleWatchUseCase>([&registry] {
        return std::make_shared<ScheduleWorkoutForAppleWatchUseCase>(
            registry.find<AppleWorkoutService>(), registry.find<AppleWorkoutSchedulerClient>());
    });
    registry.lazyPut<AppleWorkoutKitNotifier>([&registry] {
        // No QObject parent is passed: the shared pointer owns the notifier, and a parent would
        // delete it a second time.
        return std::make_shared<AppleWorkoutKitNotifier>(
            registry.find<SyncWorkoutToAppleWatchUseCase>(),
            registry.find<ScheduleWorkoutForAppleWatchUseCase>());
    });
}

} // namespace velmora

#include "moc_apple_workout_kit.cpp"
