// Planning: workout templates and planned sessions in their files, the planning settings, the
// links of planned to completed sessions and the FIT workout files.
#pragma once

#include "core/foundation/types/result.h"
#include "features/planning/planned_training_session.h"
#include "features/planning/workout_template.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace velmora {

/// Writes each planned session as a FIT workout file: the template's steps, or one open step
/// when the template is missing or empty.
class GarminFitWorkoutExporter
{
public:
    /// One file per session into the folder (created when missing); session id to file path.
    /// Fails only when the folder cannot be made; a session that fails is logged and skipped,
    /// and its reason goes into `failures` (session id to message) when given.
    static Result<std::map<QString, QString>> exportPlannedSessions(const QString &folder,
        const std::vector<PlannedTrainingSession> &sessions,
        const std::vector<TrainingSessionTemplate> &templates,
        std::map<QString, QString> *failures = nullptr);

    /// The file's bytes; a template without steps (or none) gives the basic file.
    static Result<QByteArray> workoutFile(
        const PlannedTrainingSession &session, const TrainingSessionTemplate *t);
    /// "<date>_<HHMM>_<title>_workout.fit".
    static QString fileName(
        const PlannedTrainingSession &session, const TrainingSessionTemplate *t);
    /// The number of workout_step messages the steps give.
    static int validStepCount(const std::vector<WorkoutStep> &steps);
};

} // namespace velmora
