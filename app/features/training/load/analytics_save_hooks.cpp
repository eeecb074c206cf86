#include "features/training/load/analytics_save_hooks.h"

#include "core/registry/service_registry.h"
#include "data/database/velmora_database.h"
#include "features/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "features/training/load/session_analytics_inputs.h"
#include "features/training/model/training_session.h"

namespace velmora {

AnalyticsSaveHooks::AnalyticsSaveHooks(SettingsProvider settings) : m_settings(std::move(settings))
{
    if (!m_settings)
        m_settings = [] { return std::optional<AthleteSettings>(); };
}

std::optional<SessionEfficiencyMetrics> AnalyticsSaveHooks::computeEfficiency(const TrainingSession &session)
{
    const auto metrics = computeEfficiencyMetrics(session_analytics::efficiencyInput(session));
    if (!metrics)
        return std::nullopt;
    return SessionEfficiencyMetrics {
        metrics->hrPaceFactor, metrics->hrPowerFactor, metrics->decoupling, metrics->runningEconomy};
}

TrainingSession AnalyticsSaveHooks::computeLoad(const TrainingSession &session)
{
    LoadThresholds thresholds;
    if (const auto settings = m_settings()) {
        thresholds.ftp = settings->ftp;
        thresholds.maxHeartRate = settings->maxHeartRate;
    }
    TrainingSession loaded = session;
    for (auto &segment : loaded.sessions) {
        const QString sport = session_analytics::segmentSport(session, segment);
        for (auto &lap : segment.laps) {
            const auto effort = TrainingLoadCalculator::calculateEffortForLap(
                session_analytics::lapLoadInput(lap, sport), thresholds.ftp, thresholds.maxHeartRate);
            if (!effort.empty())
                lap.effortScoreSamples = session_analytics::toSampleMap(effort);
        }
    }
    return loaded;
}

VoidResult AnalyticsSaveHooks::upsertBestEfforts(VelmoraDatabase &database, const TrainingSession &session)
{
    PowerCurveRepository repository(database);
    return repository.upsertSessionBestEfforts(
        session.id, session.startTime, session_analytics::powerSamplesBySport(session));
}

VoidResult AnalyticsSaveHooks::upsertCapacity(VelmoraDatabase &database, const TrainingSession &session)
{
    auto estimated = CapacityEstimationService::estimateForSession(
        m_settings().value_or(AthleteSettings()), database, session_analytics::capacityInput(session));
    if (estimated.isFailure())
        return estimated.error();
    return {};
}

void registerTrainingAnalyticsServices(ServiceRegistry &registry)
{
    auto settings = [&registry]() -> std::optional<AthleteSettings> {
        if (auto registered = registry.tryFind<AthleteSettings>())
            return *registered;
        if (auto repository = registry.tryFind<AbstractAthleteSettingsRepository>()) {
            auto loaded = repository->loadAthleteSettings();
            if (loaded)
                return loaded.value();
        }
        return std::nullopt;
    };
    registry.replace<TrainingSessionSaveHooks>(std::make_shared<AnalyticsSaveHooks>(settings));
}

} // namespace velmora
