#pragma once

#include "stores/settings/models/athlete_settings.h"
#include "stores/training/data/training_session_save_hooks.h"

#include <functional>

namespace velmora {

class ServiceRegistry;

/// The save hooks that give every saved session its load, efficiency, best efforts and
/// capacity estimates.
class AnalyticsSaveHooks : public TrainingSessionSaveHooks
{
public:
    /// Athlete settings; none when there are none (the load then uses its fallback).
    using SettingsProvider = std::function<std::optional<AthleteSettings>()>;

    /// `load` gives the settings the load is computed with, `profile` those of the capacity
    /// estimates (the athlete's profile at the time of the save); without `profile` both use
    /// `load`.
    explicit AnalyticsSaveHooks(SettingsProvider load, SettingsProvider profile = {});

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
    SettingsProvider m_profile;
};

/// Replaces the registered save hooks with the analytics ones and registers the comparison
/// curves' cache; call after
/// registerTrainingServices and before the session repository is first found.
void registerTrainingAnalyticsServices(ServiceRegistry &registry);

} // namespace velmora
