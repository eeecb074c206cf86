#include "features/analytics/load/analytics_save_hooks.h"

#include "core/foundation/registry/service_registry.h"
#include "features/analytics/load/session_analytics_inputs.h"
#include "features/analytics/load/training_load_service.h"
#include "features/analytics/power_curve/power_curve_comparison_cache.h"
#include "features/analytics/power_curve/power_curve_service.h"
#include "stores/database/velmora_database.h"
#include "stores/training/model/training_session.h"

namespace velmora {

namespace {

// The save running on this thread. Saves may nest (a step that saves another session), so each
// keeps the one it interrupted.
struct SaveScope
{
    const AnalyticsSaveHooks *hooks;
    const TrainingSession *session;
    SaveScope *interrupted;
    std::optional<session_analytics::SessionSeries> series;
    // Computed ahead on another thread; the save waits for that before its steps read them.
    std::optional<std::vector<PowerCurvePoint>> bestEfforts;
};

thread_local SaveScope *t_currentSave = nullptr;

// The save under way when the step is for its session; else none.
SaveScope *saveFor(const AnalyticsSaveHooks *hooks, const TrainingSession &session)
{
    SaveScope *scope = t_currentSave;
    return scope && scope->hooks == hooks && scope->session == &session ? scope : nullptr;
}

// The series of the save under way when the step is for its session; else none, and the step
// converts for itself.
session_analytics::SessionSeries *sharedSeries(
    const AnalyticsSaveHooks *hooks, const TrainingSession &session)
{
    SaveScope *scope = saveFor(hooks, session);
    if (!scope)
        return nullptr;
    if (!scope->series)
        scope->series = session_analytics::sessionSeries(session);
    return &*scope->series;
}

} // namespace

std::shared_ptr<void> AnalyticsSaveHooks::beginSave(const TrainingSession &session)
{
    auto *scope = new SaveScope {this, &session, t_currentSave, std::nullopt, std::nullopt};
    t_currentSave = scope;
    return std::shared_ptr<void>(scope, [](void *p) {
        auto *ending = static_cast<SaveScope *>(p);
        if (t_currentSave == ending)
            t_currentSave = ending->interrupted;
        delete ending;
    });
}

AnalyticsSaveHooks::AnalyticsSaveHooks(SettingsProvider load, SettingsProvider profile)
    : m_settings(std::move(load)), m_profile(std::move(profile))
{
    if (!m_settings)
        m_settings = [] { return std::optional<AthleteSettings>(); };
    if (!m_profile)
        m_profile = m_settings;
}

std::optional<SessionEfficiencyMetrics> AnalyticsSaveHooks::computeEfficiency(
    const TrainingSession &session)
{
    const auto *series = sharedSeries(this, session);
    const auto metrics = series ? computeEfficiencyMetricsForSession(series->merged)
                                : computeEfficiencyMetricsForSession(session);
    if (!metrics)
        return std::nullopt;
    return SessionEfficiencyMetrics {metrics->hrPaceFactor, metrics->hrPowerFactor,
        metrics->decoupling, metrics->runningEconomy};
}

void AnalyticsSaveHooks::applyLoad(TrainingSession &session)
{
    const auto stored = m_settings();
    const AthleteSettings settings
        = stored ? *stored : TrainingLoadService::fallbackAthleteSettings();
    if (const auto *series = sharedSeries(this, session))
        TrainingLoadService::applyEffortToSession(session, settings, series->laps);
    else
        TrainingLoadService::applyEffortToSession(session, settings);
}

std::function<void()> AnalyticsSaveHooks::computeAhead(const TrainingSession &session)
{
    const auto *series = sharedSeries(this, session);
    if (!series)
        return {};
    return [scope = saveFor(this, session), series, &session] {
        scope->bestEfforts = PowerCurveService::bestEfforts(
            session, session_analytics::powerSamplesBySport(session, *series));
    };
}

VoidResult AnalyticsSaveHooks::upsertBestEfforts(
    VelmoraDatabase &database, const TrainingSession &session)
{
    if (const SaveScope *scope = saveFor(this, session); scope && scope->bestEfforts)
        return PowerCurveService::replaceSessionBestEfforts(database, session, *scope->bestEfforts);
    if (const auto *series = sharedSeries(this, session))
        return PowerCurveService::upsertSessionBestEfforts(
            database, session, session_analytics::powerSamplesBySport(session, *series));
    return PowerCurveService::upsertSessionBestEfforts(database, session);
}

VoidResult AnalyticsSaveHooks::upsertCapacity(
    VelmoraDatabase &database, const TrainingSession &session)
{
    // The last step that reads the series takes their merged heart rate and pace.
    CapacitySessionInput input;
    if (auto *series = sharedSeries(this, session)) {
        input = session_analytics::capacityInput(session, std::move(*series));
        t_currentSave->series.reset();
    } else {
        input = session_analytics::capacityInput(session);
    }
    auto estimated = CapacityEstimationService::estimateForSession(
        m_profile().value_or(AthleteSettings()), database, input);
    if (estimated.isFailure())
        return estimated.error();
    return {};
}

void registerTrainingAnalyticsServices(ServiceRegistry &registry)
{
    // The load and the capacity estimates read the athlete's profile as it is at each save, so
    // the FTP and maximum heart rate the athlete set count, and a changed one counts from the
    // next save (a re-import rescores with it).
    auto load = [&registry] { return TrainingLoadService::storedAthleteSettings(registry); };
    auto profile = load;
    registry.replace<TrainingSessionSaveHooks>(std::make_shared<AnalyticsSaveHooks>(load, profile));
    // The comparison power curves, kept per sport until the stored best efforts change.
    if (!registry.isRegistered<PowerCurveComparisonCache>())
        registry.put(std::make_shared<PowerCurveComparisonCache>());
}

} // namespace velmora
