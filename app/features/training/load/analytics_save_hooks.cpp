/*
 * Computes the analytics of a training session: efficiency, load, best efforts and capacity. The
 * calculations are left to the services, and the object itself holds only a settings provider,
 * which the load and capacity steps call afresh each time. The function at the end registers an
 * instance under the TrainingSessionSaveHooks type.
 */
#include "features/training/load/analytics_save_hooks.h"

#include "core/registry/service_registry.h"
#include "data/database/velmora_database.h"
#include "features/training/load/session_analytics_inputs.h"
#include "features/training/load/training_load_service.h"
#include "features/training/power_curve/power_curve_service.h"
#include "features/training/model/training_session.h"

namespace velmora {

AnalyticsSaveHooks::AnalyticsSaveHooks(SettingsProvider settings) : m_settings(std::move(settings))
{
    // An empty provider is replaced by one that returns no settings, so later calls to m_settings
    // need no check.
    if (!m_settings)
        m_settings = [] { return std::optional<AthleteSettings>(); };
}

std::optional<SessionEfficiencyMetrics> AnalyticsSaveHooks::computeEfficiency(const TrainingSession &session)
{
    const auto metrics = computeEfficiencyMetricsForSession(session);
    if (!metrics)
        return std::nullopt;
    // The values are passed by position, so their order must match that of
    // SessionEfficiencyMetrics.
    return SessionEfficiencyMetrics {
        metrics->hrPaceFactor, metrics->hrPowerFactor, metrics->decoupling, metrics->runningEconomy};
}

void AnalyticsSaveHooks::applyLoad(TrainingSession &session)
{
    if (const auto settings = m_settings())
        TrainingLoadService::applyEffortToSession(session, *settings);
    else
        TrainingLoadService::applyEffortToSession(session, TrainingLoadService::fallbackAthleteSettings());
}

VoidResult AnalyticsSaveHooks::upsertBestEfforts(VelmoraDatabase &database, const TrainingSession &session)
{
    return PowerCurveService::upsertSessionBestEfforts(database, session);
}

VoidResult AnalyticsSaveHooks::upsertCapacity(VelmoraDatabase &database, const TrainingSession &session)
{
    // With no settings this step uses a default-constructed AthleteSettings, not the fallback that
    // applyLoad takes.
    auto estimated = CapacityEstimationService::estimateForSession(
        m_settings().value_or(AthleteSettings()), database, session_analytics::capacityInput(session));
    // Only a failure is handed on; the estimate itself is not returned to the caller.
    if (estimated.isFailure())
        return estimated.error();
    return {};
}

void registerTrainingAnalyticsServices(ServiceRegistry &registry)
{
    // The athlete's settings at the time of each save; none stored leaves the load its fallback.
    auto settings = [&registry] { return TrainingLoadService::findAthleteSettings(registry); };
    // The provider holds the registry by reference, so the registry must outlive these hooks.
    registry.replace<TrainingSessionSaveHooks>(std::make_shared<AnalyticsSaveHooks>(settings));
}

} // namespace velmora
