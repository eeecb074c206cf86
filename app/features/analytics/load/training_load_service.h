#pragma once

#include "features/analytics/load/session_analytics_inputs.h"
#include "stores/settings/models/athlete_settings.h"

#include <optional>

namespace velmora {

class ServiceRegistry;
struct TrainingSession;
using SessionLapSeries = session_analytics::SessionSeries::LapSeries;

/// Gives every lap of a session its running training load and adds the laps up.
class TrainingLoadService
{
public:
    /// A copy whose laps carry the load computed with the given settings. A lap that yields no
    /// load keeps the effort samples it came with: a stored run read back has no pace samples to
    /// score again.
    static TrainingSession calculateEffortForSession(
        const TrainingSession &session, const AthleteSettings &settings);
    /// The same in place; on a failure the session is left as it came.
    static void applyEffortToSession(TrainingSession &session, const AthleteSettings &settings);
    /// The same from the session's series converted already (one entry per lap, in order).
    static void applyEffortToSession(TrainingSession &session, const AthleteSettings &settings,
        const std::vector<SessionLapSeries> &laps);
    /// The settings the load is computed with: a registered AthleteSettings value, else settings
    /// with ftp 200 and maximum heart rate 190 and no zones. The stored profile is not read, so
    /// a file scores the same whatever profile was stored when it was saved.
    static AthleteSettings getAthleteSettings(ServiceRegistry &registry);
    /// A registered AthleteSettings value; none when none is registered.
    static std::optional<AthleteSettings> findAthleteSettings(ServiceRegistry &registry);
    /// A registered AthleteSettings value, else the stored profile; none when neither is there.
    static std::optional<AthleteSettings> storedAthleteSettings(ServiceRegistry &registry);
    /// Settings with ftp 200 and maximum heart rate 190 and no zones.
    static AthleteSettings fallbackAthleteSettings();
    /// Sum of the last running total of every lap; 0 when no lap has a load.
    static double getTotalEffortForSession(const TrainingSession &session);
};

} // namespace velmora
