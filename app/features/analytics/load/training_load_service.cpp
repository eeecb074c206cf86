#include "features/analytics/load/training_load_service.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/analytics/load/session_analytics_inputs.h"
#include "features/analytics/load/training_load_calculator.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "stores/training/model/training_session.h"

#include <exception>

namespace velmora {

AthleteSettings TrainingLoadService::getAthleteSettings(ServiceRegistry &registry)
{
    return findAthleteSettings(registry).value_or(fallbackAthleteSettings());
}

std::optional<AthleteSettings> TrainingLoadService::findAthleteSettings(ServiceRegistry &registry)
{
    if (auto registered = registry.tryFind<AthleteSettings>())
        return *registered;
    return std::nullopt;
}

std::optional<AthleteSettings> TrainingLoadService::storedAthleteSettings(ServiceRegistry &registry)
{
    if (auto registered = registry.tryFind<AthleteSettings>())
        return *registered;
    if (auto repository = registry.tryFind<AbstractAthleteSettingsRepository>()) {
        auto loaded = repository->loadAthleteSettings();
        if (loaded)
            return loaded.value();
    }
    return std::nullopt;
}

AthleteSettings TrainingLoadService::fallbackAthleteSettings()
{
    AthleteSettings fallback;
    fallback.ftp = TrainingLoadCalculator::kFtpSubstitute;
    fallback.maxHeartRate = TrainingLoadCalculator::kMaxHeartRateSubstitute;
    fallback.heartRateZones.clear();
    fallback.paceZones.clear();
    fallback.powerZones.clear();
    return fallback;
}

TrainingSession TrainingLoadService::calculateEffortForSession(
    const TrainingSession &session, const AthleteSettings &settings)
{
    TrainingSession loaded = session;
    applyEffortToSession(loaded, settings);
    return loaded;
}

namespace {

// Every lap is scored before any is changed, so a failure leaves the session as it came.
// effortOf(lap, sport, index of the lap in the session) gives the lap's scores.
template<typename EffortOf> void scoreLaps(TrainingSession &session, EffortOf &&effortOf)
{
    std::vector<std::pair<Lap *, SampleSeries>> scored;
    try {
        size_t at = 0;
        for (auto &segment : session.sessions) {
            const QString sport = session_analytics::segmentSport(session, segment);
            for (auto &lap : segment.laps) {
                auto effort = effortOf(lap, sport, at++);
                if (!effort.empty())
                    scored.emplace_back(&lap, std::move(effort));
            }
        }
    } catch (const std::exception &e) {
        getLogger("analytics")
            .error(QStringLiteral("Failed to calculate effort scores for session ") + session.id,
                QString::fromUtf8(e.what()));
        return;
    }
    for (auto &[lap, effort] : scored)
        lap->effortScoreSamples = session_analytics::toSampleMap(effort);
}

} // namespace

void TrainingLoadService::applyEffortToSession(
    TrainingSession &session, const AthleteSettings &settings)
{
    scoreLaps(session, [&](const Lap &lap, const QString &sport, size_t) {
        return TrainingLoadCalculator::calculateEffortForLap(
            session_analytics::lapLoadInput(
                lap, TrainingLoadCalculator::loadSport(sport, lap.type)),
            settings.ftp, settings.maxHeartRate);
    });
}

void TrainingLoadService::applyEffortToSession(TrainingSession &session,
    const AthleteSettings &settings, const std::vector<SessionLapSeries> &laps)
{
    scoreLaps(session, [&](const Lap &lap, const QString &sport, size_t at) {
        const SessionLapSeries &series = laps.at(at);
        return TrainingLoadCalculator::calculateEffortForLap(
            TrainingLoadCalculator::loadSport(sport, lap.type), lap.duration.inSeconds(),
            series.power, series.pace, series.hr, settings.ftp, settings.maxHeartRate);
    });
}

double TrainingLoadService::getTotalEffortForSession(const TrainingSession &session)
{
    std::vector<SampleSeries> lapEfforts;
    for (const auto &segment : session.sessions) {
        for (const auto &lap : segment.laps)
            lapEfforts.push_back(session_analytics::toSeries(lap.effortScoreSamples));
    }
    return totalEffort(lapEfforts);
}

} // namespace velmora
