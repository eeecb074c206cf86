#pragma once

#include "stores/settings/models/athlete_settings.h"
#include "stores/training/data/training_session_save_hooks.h"

#include <functional>

namespace velmora {

class ServiceRegistry;

/// The save hooks that give every saved session its load, efficiency, best efforts and
/// capacity estimates, read with the athlete's settings at the time of the save.
class AnalyticsSaveHooks : public TrainingSessionSaveHooks
{
public:
    /// The athlete's settings; none when none are stored (the load then uses its fallback).
    using SettingsProvider = std::function<std::optional<AthleteSettings>()>;

    explicit AnalyticsSaveHooks(SettingsProvider settings);

    /// The session's series are converted once for the save's steps, not once per step.
    std::shared_ptr<void> beginSave(const TrainingSession &session) override;

    std::optional<SessionEfficiencyMetrics> computeEfficiency(
        const TrainingSession &session) override;
    /// Laps that yield no load keep the effort samples they came with.
    void applyLoad(TrainingSession &session) override;
    /// The best efforts, from the series the save shares.
    std::function<void()> computeAhead(const TrainingSession &session) override;
    /// Replaces the session's best efforts, so a session without power leaves none behind.
    VoidResult upsertBestEfforts(
        VelmoraDatabase &database, const TrainingSession &session) override;
    VoidResult upsertCapacity(VelmoraDatabase &database, const TrainingSession &session) override;

private:
    SettingsProvider m_settings;
};

/// Replaces the registered save hooks with the analytics ones and registers the comparison
/// curves' cache; call after
/// registerTrainingServices and before the session repository is first found.
void registerTrainingAnalyticsServices(ServiceRegistry &registry);

} // namespace velmora
