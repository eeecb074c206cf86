#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "core/foundation/types/workout_type.h"
#include "features/planning/planned_training_session.h"
#include "features/planning/workout_template.h"

#include <optional>
#include <vector>

namespace velmora {

/// Template steps to and from intervals.icu's workout document. Percent-of-threshold-HR
/// targets travel as "%lthr" heart-rate targets in percent, paces as metres per second (the
/// templates keep seconds per kilometre), and a "%ftp" power target is read as watts of the
/// athlete's FTP.
class IntervalsWorkoutMapper
{
public:
    /// ftpWatts: the profile's FTP; without one a "%ftp" target reads as no target.
    explicit IntervalsWorkoutMapper(
        std::optional<double> ftpWatts = std::nullopt, Logger &logger = getLogger("planning"));

    static ValueMap convertStepToIntervalsFormat(const WorkoutStep &step);
    /// {"steps": [...]}; none for an empty structure.
    static std::optional<ValueMap> toWorkoutDoc(const std::vector<WorkoutStep> &structure);
    /// Adds the target's key to the step object; nothing for rpe and none.
    static void mapIntensityTargetToIntervals(const IntensityTarget &target, ValueMap &step);

    /// No "steps" (or null) gives an empty list; a value of the wrong type fails the document.
    Result<std::vector<WorkoutStep>> fromWorkoutDoc(const Value &doc) const;
    Result<WorkoutStep> convertStepFromIntervalsFormat(const Value &step) const;
    Result<std::optional<IntensityTarget>> mapIntensityTargetFromIntervals(
        const ValueMap &step) const;
    static std::optional<CadenceTarget> mapCadenceTargetFromIntervals(const Value &cadence);
    static IntensityClass mapIntensityClassFromIntervals(const QString &type);

    /// The service's type name of a sport, and the sport of a service type (case ignored).
    static QString mapWorkoutType(WorkoutType type);
    static WorkoutType mapIntervalsTypeToWorkoutType(const QString &type);

private:
    std::optional<double> m_ftp;
    Logger &m_log;
};

/// Planned sessions to and from intervals.icu's calendar events of category "WORKOUT".
class IntervalsEventMapper
{
public:
    /// {external_id, start_date_local, end_date_local, plan_workout_id, category}.
    static ValueMap plannedSessionToIntervalsEvent(
        int64_t workoutId, const PlannedTrainingSession &session, int64_t durationSeconds);
    /// "yyyy-MM-ddTHH:mm:ss" from the value's own calendar fields.
    static QString toLocalIso8601(const DateTime &time);
    /// A new session bound to templateId, linked to the event; fails for an event without a
    /// readable start_date_local.
    static Result<PlannedTrainingSession> intervalsEventToPlannedSession(
        const ValueMap &event, const QString &templateId, const DateTime &now);
    /// "intervals_evt_<event id>_<ms>", or "intervals_evt_<ms>" without an id.
    static QString generateSessionId(const std::optional<QString> &eventId, const DateTime &now);
};

/// A workout or event id as decimal text: a whole number, or text of 1 to 18 digits; none for
/// anything else (a fraction, a sign, a "/"), so such an id never reaches a request.
std::optional<QString> intervalsRecordId(const Value &id);
/// Parses an "updated" or date text; none when it is absent or no date-time.
std::optional<DateTime> parseIntervalsTime(const Value &text);

} // namespace velmora
