#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/clock.h"
#include "features/integrations/intervals/usecases/intervals_plan_sync.h"
#include "features/planning/intervals_sync/intervals_plan_mapping.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velmora {

class AbstractPlannedTrainingSessionRepository;
class AbstractTrainingSessionTemplateRepository;
class IntervalsApiClient;
class PlanningSettingsRepository;
class ServiceRegistry;

/// Keeps the templates and planned sessions in step with the intervals.icu library and
/// calendar: pulls workouts and WORKOUT events (the newer side wins), then pushes the local
/// records the service does not know yet. The links ("intervals" integration metadata) are
/// its only memory. Blocks; runs on the sync run's worker.
class IntervalsPlannedSessionSyncService
{
public:
    struct Options
    {
        /// For "%ftp" targets; none drops them.
        std::optional<double> ftpWatts;
        Logger *logger = nullptr;
        /// Null: the system clock.
        const Clock *clock = nullptr;
    };

    IntervalsPlannedSessionSyncService(IntervalsApiClient &client,
        AbstractPlannedTrainingSessionRepository &sessions,
        AbstractTrainingSessionTemplateRepository &templates, Options options);

    IntervalsPlanSyncResult syncPlannedSessions(const DateTimeRange &range);

    /// Each returns the records created or updated, or none when the phase failed.
    std::optional<int> pullWorkouts();
    std::optional<int> pullEvents(const DateTimeRange &range);
    std::optional<int> pushTemplates();
    std::optional<int> pushSessions(const DateTimeRange &range);

private:
    DateTime now() const;
    TrainingSessionTemplate workoutToTemplate(const ValueMap &workout,
        const std::optional<DateTime> &remoteTime, const QString &externalId) const;
    TrainingSessionTemplate updateTemplateFromWorkout(const TrainingSessionTemplate &t,
        const std::optional<DateTime> &remoteTime, const ValueMap &workout) const;
    PlannedTrainingSession updateSessionFromEvent(const ValueMap &event,
        const PlannedTrainingSession &s, const std::optional<DateTime> &remoteTime,
        const QString &templateId) const;
    /// The local template left unlinked by a push whose link write failed, when the workout
    /// names it; it is linked now instead of copied.
    template<typename T> struct Index;
    std::optional<TrainingSessionTemplate> adoptUnlinkedTemplate(const ValueMap &workout,
        const QString &workoutId, const std::optional<DateTime> &remoteTime,
        Index<TrainingSessionTemplate> &templates);
    /// Phase 2's template for a workout id: known this run, linked, or fetched and created.
    std::optional<QString> templateForWorkout(const QString &workoutId,
        std::map<QString, QString> &resolved, Index<TrainingSessionTemplate> &templates);

    IntervalsApiClient &m_client;
    AbstractPlannedTrainingSessionRepository &m_sessions;
    AbstractTrainingSessionTemplateRepository &m_templates;
    IntervalsWorkoutMapper m_mapper;
    Logger &m_log;
    const Clock &m_clock;
};

/// The run's planned-workout step over the registry's planning stores, switch and profile.
class RegistryIntervalsPlanSync final : public IntervalsPlanSync
{
public:
    explicit RegistryIntervalsPlanSync(ServiceRegistry &registry);
    bool enabled() override;
    IntervalsPlanSyncResult syncPlannedSessions(
        IntervalsApiClient &client, const DateTimeRange &range) override;

private:
    ServiceRegistry &m_registry;
};

} // namespace velmora
