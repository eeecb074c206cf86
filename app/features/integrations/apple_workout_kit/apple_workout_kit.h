#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

namespace velmora {

class ServiceRegistry;

// Scheduling workouts on an Apple Watch needs the watch's own frameworks, which this platform
// does not have. The services are registered so the rest of the program finds them; they do
// nothing.

/// What a watch sync of one workout reached, and what its control shows (empty here).
struct WorkoutSyncStatus
{
};
struct WorkoutSyncUiState
{
};

class AppleWorkoutSchedulerClient
{
public:
    /// Always false: removal by workout id is not offered; one warning says so.
    bool remove(const QString &workoutId) const;
};

class AppleWorkoutService
{
};

class SyncWorkoutToAppleWatchUseCase
{
public:
    SyncWorkoutToAppleWatchUseCase(std::shared_ptr<AppleWorkoutService> service,
        std::shared_ptr<AppleWorkoutSchedulerClient> scheduler)
        : m_service(std::move(service)), m_scheduler(std::move(scheduler))
    {
    }

private:
    std::shared_ptr<AppleWorkoutService> m_service;
    std::shared_ptr<AppleWorkoutSchedulerClient> m_scheduler;
};

class ScheduleWorkoutForAppleWatchUseCase
{
public:
    ScheduleWorkoutForAppleWatchUseCase(std::shared_ptr<AppleWorkoutService> service,
        std::shared_ptr<AppleWorkoutSchedulerClient> scheduler)
        : m_service(std::move(service)), m_scheduler(std::move(scheduler))
    {
    }

private:
    std::shared_ptr<AppleWorkoutService> m_service;
    std::shared_ptr<AppleWorkoutSchedulerClient> m_scheduler;
};

/// The watch sync state of each workout, by workout id; both maps stay empty here.
class AppleWorkoutKitNotifier : public QObject
{
    Q_OBJECT
public:
    AppleWorkoutKitNotifier(std::shared_ptr<SyncWorkoutToAppleWatchUseCase> sync,
        std::shared_ptr<ScheduleWorkoutForAppleWatchUseCase> schedule, QObject *parent = nullptr);

    const QMap<QString, WorkoutSyncStatus> &syncStatuses() const { return m_statuses; }
    const QMap<QString, WorkoutSyncUiState> &uiStates() const { return m_uiStates; }
    /// Empties both maps.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<SyncWorkoutToAppleWatchUseCase> m_sync;
    std::shared_ptr<ScheduleWorkoutForAppleWatchUseCase> m_schedule;
    QMap<QString, WorkoutSyncStatus> m_statuses;
    QMap<QString, WorkoutSyncUiState> m_uiStates;
};

/// The scheduler client at once; the service, the two use cases and the notifier on first use.
void registerAppleWorkoutKit(ServiceRegistry &registry);

} // namespace velmora
