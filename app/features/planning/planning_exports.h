#pragma once

#include "core/foundation/types/snackbar_type.h"
#include "features/planning/planned_training_session.h"
#include "features/planning/planning_settings.h"
#include "features/planning/workout_template.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class AbstractPlannedTrainingSessionRepository;
class AbstractTrainingSessionTemplateRepository;
class HttpClient;

/// What the user is told about an export or a write.
struct PlanningNotice
{
    QString title;
    QString message;
    SnackbarType kind = SnackbarType::info;
};

/// What one export works with, copied on the interface thread when it starts.
struct PlanningExportContext
{
    std::shared_ptr<AbstractTrainingSessionTemplateRepository> templates;
    std::shared_ptr<AbstractPlannedTrainingSessionRepository> plannedSessions;
    /// None: the Garmin branch is skipped.
    std::shared_ptr<HttpClient> backend;
    PlanningSettings settings;
    std::optional<QString> appDirectory;
};

/// What the Garmin branch does with a planned session's calendar entry.
enum class GarminScheduleAction {
    /// Schedule it (a new session, or one not on Garmin yet).
    schedule,
    /// Same day and template as on Garmin already: nothing new.
    keep,
    /// Moved or given another template: delete the old entry, then schedule.
    replace,
};

/// The action for an update from the stored version before it.
GarminScheduleAction garminActionForUpdate(
    const std::optional<PlannedTrainingSession> &previous, const PlannedTrainingSession &updated);

/// The user's notice for a failed Garmin export, by the backend's status.
PlanningNotice garminErrorNotice(const QString &error, std::optional<int> statusCode);

/// The exports the settings switch on for a stored planned session: Garmin Connect first, then
/// the FIT file. Blocking, for a worker; never throws. The ids Garmin answers are written onto
/// the records as they are stored now (a record deleted meanwhile is not written back).
std::vector<PlanningNotice> exportPlannedSessionIfEnabled(const PlanningExportContext &context,
    const PlannedTrainingSession &session, GarminScheduleAction action,
    const std::optional<QString> &previousScheduleId);

/// The template's Garmin workout and FIT file, as the settings switch them on. Blocking.
/// The notices to show: a workout file that could not be written.
std::vector<PlanningNotice> syncAndExportTemplate(
    const PlanningExportContext &context, const TrainingSessionTemplate &t);

} // namespace velmora
