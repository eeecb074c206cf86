// GPS routes and sections: saved routes and their points, the matching of saved sessions,
// section efforts and ranks, the session clustering of the maps and the course export.
#pragma once

#include "features/routes/matching/section_efforts.h"
#include "stores/training/data/training_session_save_hooks.h"

#include <memory>

namespace velmora {

class ServiceRegistry;

/// The save hooks with route matching added: after a session's samples are stored, a session of
/// a sport that has saved routes and no match yet is matched, and its section efforts are timed
/// and ranked. Every other step is the wrapped hooks'.
class RouteMatchingSaveHooks : public TrainingSessionSaveHooks
{
public:
    RouteMatchingSaveHooks(
        std::shared_ptr<TrainingSessionSaveHooks> inner, RouteUuidGenerator uuid = {});

    std::shared_ptr<void> beginSave(const TrainingSession &session) override;
    std::optional<SessionEfficiencyMetrics> computeEfficiency(
        const TrainingSession &session) override;
    void applyLoad(TrainingSession &session) override;
    std::function<void()> computeAhead(const TrainingSession &session) override;
    VoidResult upsertBestEfforts(
        VelmoraDatabase &database, const TrainingSession &session) override;
    VoidResult upsertCapacity(VelmoraDatabase &database, const TrainingSession &session) override;
    /// A session handed over without its samples (an import's batch releases them before its
    /// commit) is read back from the sample store first.
    VoidResult matchRoutes(
        VelmoraDatabase &database, DuckDBService &samples, const TrainingSession &session) override;

private:
    std::shared_ptr<TrainingSessionSaveHooks> m_inner;
    RouteUuidGenerator m_uuid;
};

/// The session with its laps' samples read from the sample store (positions, heart rate, speed,
/// power, cadence, altitude), each lap taking the samples within its own times.
Result<TrainingSession> withStoredSamples(DuckDBService &samples, const TrainingSession &session);

/// Wraps the registered save hooks with route matching; call after the analytics hooks and
/// before the session repository is first found.
void registerRouteServices(ServiceRegistry &registry);

} // namespace velmora
