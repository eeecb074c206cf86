/*
 * Finds the athlete settings to score with, computes effort samples for the laps of a session and
 * adds them up. Scoring runs in two phases: results are collected beside the session and written
 * to the laps only once the whole session has been computed. The total is read from the samples
 * stored on the laps, so scoring has to come before it for laps that have none yet.
 */
#include "features/training/load/training_load_service.h"

#include "core/registry/service_registry.h"
#include "features/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "features/training/load/session_analytics_inputs.h"
#include "features/training/load/training_load_calculator.h"
#include "features/training/model/training_session.h"
#include "logger.h"

#include <exception>

namespace velmora {

AthleteSettings TrainingLoadService::getAthleteSettings(ServiceRegistry &registry)
{
    return findAthleteSettings(registry).value_or(fallbackAthleteSettings());
}

// Settings registered directly win, and the repository is asked only when there are none. A failed
// load ends in nullopt just like a missing repository, so the caller can't tell the two apart.
std::optional<AthleteSettings> TrainingLoadService::findAthleteSettings(ServiceRegistry &registry)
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

// The zone lists are emptied explicitly, so the fallback has no zones whatever a default
// AthleteSettings contains.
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

// Works on a copy; if scoring fails, the caller gets back an unscored copy and no error.
TrainingSession TrainingLoadService::calculateEffortForSession(
    const TrainingSession &session, const AthleteSettings &settings)
{
    TrainingSession loaded = session;
    applyEffortToSession(loaded, settings);
    return loaded;
}

void TrainingLoadService::applyEffortToSession(TrainingSession &session, const AthleteSettings &settings)
{
    // Every lap is scored before any is changed, so a failure leaves the session as it came.
    std::vector<std::pair<Lap *, SampleSeries>> scored;
    try {
        for (auto &segment : session.sessions) {
            const QString sport = session_analytics::segmentSport(session, segment);
            for (auto &lap : segment.laps) {
                auto effort = TrainingLoadCalculator::calculateEffortForLap(
                    session_analytics::lapLoadInput(lap, sport), settings.ftp, settings.maxHeartRate);
                // A lap without a result isn't listed, so it keeps the effort samples it already
                // had.
                if (!effort.empty())
                    scored.emplace_back(&lap, std::move(effort));
            }
        }
    } catch (const std::exception &e) {
        // Exceptions derived from std::exception end here, so the log entry is the sole sign of a
        // failure.
        getLogger("analytics").error(QStringLiteral("Failed to calculate effort scores for session ") + session.id,
            QString::fromUtf8(e.what()));
        return;
    }
    // The stored pointers are still valid, because no lap or segment has been added or removed
    // since they were taken.
    for (auto &[lap, effort] : scored)
        lap->effortScoreSamples = session_analytics::toSampleMap(effort);
}

// Takes series the caller has already extracted, one per lap, in the order of segments and then of
// laps within each segment.
void TrainingLoadService::applyEffortToSession(
    TrainingSession &session, const AthleteSettings &settings, const std::vector<SessionLapSeries> &laps)
{
    std::vector<std::pair<Lap *, SampleSeries>> scored;
    try {
        size_t at = 0;
        for (auto &segment : session.sessions) {
            const QString sport = session_analytics::segmentSport(session, segment);
            for (auto &lap : segment.laps) {
                // The counter runs on across segments: with 2 and 3 laps they use entries 0 to 1
                // and 2 to 4. If laps is too short, at() throws, the handler below catches it and
                // no lap is changed. Surplus entries are ignored.
                const SessionLapSeries &series = laps.at(at++);
                auto effort = TrainingLoadCalculator::calculateEffortForLap(sport, lap.duration.inSeconds(),
                    series.power, series.pace, series.hr, settings.ftp, settings.maxHeartRate);
                if (!effort.empty())
                    scored.emplace_back(&lap, std::move(effort));
            }
        }
    } catch (const std::exception &e) {
        getLogger("analytics").error(QStringLiteral("Failed to calculate effort scores for session ") + session.id,
            QString::fromUtf8(e.what()));
        return;
    }
    // Reached only when scoring went through, so the laps get their new samples together.
    for (auto &[lap, effort] : scored)
        lap->effortScoreSamples = session_analytics::toSampleMap(effort);
}

// Each lap contributes its own series, in order, and a lap without effort samples contributes an
// empty one.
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
