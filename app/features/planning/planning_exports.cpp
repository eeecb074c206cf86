/*
 * Sends planned sessions and templates to Garmin Connect and to FIT files on disk, as two settings
 * switches ask, and collects notices for the user along the way. garminActionForUpdate picks the
 * action that exportPlannedSessionIfEnabled carries out on the calendar entry. The Garmin branch
 * runs before the FIT branch, and the ids it gets back go to the stores through small helpers that
 * log a failure instead of passing it on. syncAndExportTemplate takes a similar path for a single
 * template, wrapped in a temporary session for the FIT exporter.
 */
#include "features/planning/planning_exports.h"

#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/logger.h"
#include "features/planning/fit_workout_exporter.h"
#include "features/planning/garmin_workout_service.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/training_session_template_repository.h"

namespace velmora {

namespace {

Logger &exportLog()
{
    return getLogger("planning");
}

// Goes through the store's list and hands back the first template with this id, or nothing when
// none matches.
std::optional<TrainingSessionTemplate> storedTemplate(
    AbstractTrainingSessionTemplateRepository &store, const QString &id)
{
    for (TrainingSessionTemplate &t : store.getTemplates())
        if (t.id == id)
            return std::move(t);
    return std::nullopt;
}

// Writes the workout id onto the template as it is stored now, in one step of the store.
void storeWorkoutId(AbstractTrainingSessionTemplateRepository &store, const QString &templateId,
    const QString &workoutId)
{
    // The result has two levels: the call can fail, or it can succeed and answer false because the
    // template no longer exists. Both are only logged, so an export that worked at Garmin goes on
    // even when its id could not be kept.
    auto stored = store.setGarminWorkoutId(templateId, workoutId);
    if (!stored)
        exportLog().error(
            QStringLiteral("Failed to store Garmin workout ID for template %1").arg(templateId),
            stored.error().message);
    else if (!stored.value())
        exportLog().warning(QStringLiteral("Template %1 is gone; Garmin workout ID %2 not stored")
                                .arg(templateId, workoutId));
}

// Writes the schedule id (none clears it) onto the session as it is stored now; a deleted
// session is not brought back.
void storeScheduleId(AbstractPlannedTrainingSessionRepository &store, const QString &sessionId,
    const std::optional<QString> &scheduleId)
{
    // Called with no id once an old calendar entry is deleted and with the new id after
    // scheduling, so between those two steps the record names no entry.
    auto stored = store.setGarminScheduleId(sessionId, scheduleId);
    if (!stored)
        exportLog().error(
            QStringLiteral("Failed to store Garmin schedule ID for session %1").arg(sessionId),
            stored.error().message);
    else if (!stored.value())
        exportLog().warning(
            QStringLiteral("Session %1 is gone; Garmin schedule ID not stored").arg(sessionId));
}

// An unset and an empty directory count as the same. With an empty one, getGarminExportPath would
// answer "/GarminPlannedWorkoutFitFiles", a folder at the file system's root.
std::optional<QString> appDirectoryOf(const PlanningExportContext &context)
{
    if (!context.appDirectory || context.appDirectory->isEmpty()) {
        exportLog().warning(QStringLiteral("App directory not available for Garmin export"));
        return std::nullopt;
    }
    return context.appDirectory;
}

} // namespace

GarminScheduleAction garminActionForUpdate(
    const std::optional<PlannedTrainingSession> &previous, const PlannedTrainingSession &updated)
{
    // Without a stored version, or with a schedule id that does not parse, there is no known entry
    // to keep or delete. The replace action therefore comes only with a previous id that parses.
    // The export reads the parsed value of that id when it deletes, so replace must be passed on
    // together with the previous version's garminScheduleId.
    if (!previous || !GarminApiService::parseId(previous->garminScheduleId))
        return GarminScheduleAction::schedule;
    // Moments are compared, not calendar days: a move from 08:00 to 09:00 on the same day gives
    // replace. An edit that changes neither the moment nor the templateId gives keep.
    const bool moved = !previous->scheduledDate.isAtSameMomentAs(updated.scheduledDate)
        || previous->templateId != updated.templateId;
    return moved ? GarminScheduleAction::replace : GarminScheduleAction::keep;
}

PlanningNotice garminErrorNotice(const QString &error, std::optional<int> statusCode)
{
    const auto notice = [](const LocalizedText &title, const LocalizedText &message) {
        return PlanningNotice {tx(title), tx(message), SnackbarType::error};
    };
    // A failure without a status becomes 0 and so reaches the default. The listed statuses show a
    // fixed help text and drop the error text, which the caller has already logged.
    switch (statusCode.value_or(0)) {
    case 400:
        return notice(l10n::planGarminInvalidData, l10n::planGarminInvalidDataHelp);
    case 401:
        return notice(l10n::planGarminAuthError, l10n::planGarminAuthErrorHelp);
    case 403:
        return notice(l10n::planGarminDenied, l10n::planGarminDeniedHelp);
    case 412:
        return notice(l10n::planGarminMissingPermissions, l10n::planGarminMissingPermissionsHelp);
    case 429:
        return notice(l10n::planGarminTooManyRequests, l10n::planGarminTooManyRequestsHelp);
    default:
        break;
    }
    // No fixed help fits here, so the error text itself becomes the message.
    return PlanningNotice {tx(l10n::planGarminSyncFailed), error, SnackbarType::error};
}

namespace {

// A workout file that was not written is said, not only logged: the user expects it on disk.
PlanningNotice fitFailureNotice(const QString &title, const QString &error)
{
    // An empty title stands for a template that was not found and selects the wording without a
    // name. With the title "Hills" and the error "disk full", the message is the text naming Hills
    // followed by ": disk full"; an empty error leaves out the colon part.
    return {tx(l10n::planFitExportFailed),
        (title.isEmpty() ? tx(l10n::planFitNotWritten) : tx(l10n::planFitNotWrittenOf).arg(title))
            + (error.isEmpty() ? QString() : QStringLiteral(": ") + error),
        SnackbarType::error};
}

} // namespace

std::vector<PlanningNotice> exportPlannedSessionIfEnabled(const PlanningExportContext &context,
    const PlannedTrainingSession &session, GarminScheduleAction action,
    const std::optional<QString> &previousScheduleId)
{
    Logger &log = exportLog();
    std::vector<PlanningNotice> notices;
    try {
        // A missing template does not end the export. The Garmin branch is skipped, while the FIT
        // branch still runs with an empty template list and can report a failure to the user.
        const std::optional<TrainingSessionTemplate> found
            = storedTemplate(*context.templates, session.templateId);
        if (!found)
            log.warning(QStringLiteral("Template not found for session %1").arg(session.id));

        // This case is only logged; the user gets no notice, and the FIT branch below still runs.
        if (context.settings.garminApiExportEnabled && found && !context.backend)
            log.warning(QStringLiteral("No backend client: Garmin export skipped for session %1")
                            .arg(session.id));
        // Keep ends the Garmin branch only. The FIT file is still written if its switch is on.
        if (context.settings.garminApiExportEnabled && found && context.backend
            && action == GarminScheduleAction::keep) {
            log.debug(QStringLiteral("Session %1 keeps its day and template: no new Garmin entry")
                          .arg(session.id));
        } else if (context.settings.garminApiExportEnabled && found && context.backend) {
            HttpClient &backend = *context.backend;
            log.debug(QStringLiteral("Exporting session %1 via Garmin API").arg(session.id));
            if (action == GarminScheduleAction::replace) {
                // The old entry goes first, so a moved session is on the Garmin calendar once.
                const auto oldId = GarminApiService::parseId(previousScheduleId);
                // The inner catch keeps a failed deletion from ending the export: the user is told
                // that the earlier entry stays, and the session is still scheduled below.
                try {
                    GarminApiService::deleteWorkoutSchedule(backend, *oldId);
                    // Cleared only after the deletion went through, and before scheduling. If
                    // scheduling then fails, the stored session has no id, so
                    // garminActionForUpdate answers schedule for it next time instead of replace
                    // for an entry that is gone.
                    storeScheduleId(*context.plannedSessions, session.id, std::nullopt);
                } catch (const GarminApiException &e) {
                    log.warning(QStringLiteral("Error deleting Garmin schedule for session %1: %2")
                                    .arg(session.id, e.message()));
                    notices.push_back({tx(l10n::planGarminScheduleNotDeleted),
                        tx(l10n::planGarminEarlierEntryStays).arg(e.message()),
                        SnackbarType::error});
                }
            }
            // A working copy that can receive a workout id or be dropped, while found stays intact
            // for the FIT branch.
            std::optional<TrainingSessionTemplate> garminTemplate = found;
            // An empty id counts as none, so the template is synced first and the session is
            // scheduled with a workout id in place.
            if (!garminTemplate->garminWorkoutId || garminTemplate->garminWorkoutId->isEmpty()) {
                log.debug(
                    QStringLiteral("Template \"%1\" not synced to Garmin. Syncing on the fly...")
                        .arg(found->title));
                const auto id = GarminTemplateExportService::syncTemplateToGarmin(backend, *found);
                if (!id) {
                    log.warning(
                        QStringLiteral("Failed to sync template \"%1\" to Garmin - skipping "
                                       "API export silently")
                            .arg(found->title));
                    // Dropping the copy skips the scheduling below. This case adds no notice and
                    // leaves only the log entry.
                    garminTemplate.reset();
                } else {
                    storeWorkoutId(*context.templates, found->id, *id);
                    // The copy needs the id as well as the store, because the copy is what goes to
                    // exportPlannedSession and what the answered workout id is compared with
                    // afterwards.
                    garminTemplate->garminWorkoutId = *id;
                    log.info(
                        QStringLiteral("Successfully synced template \"%1\" to Garmin - ID: %2")
                            .arg(found->title, *id));
                }
            }
            if (garminTemplate) {
                const GarminApiExportResult result
                    = GarminApiService::exportPlannedSession(backend, session, *garminTemplate);
                if (result.success) {
                    log.info(QStringLiteral("Successfully exported session %1 via Garmin API - "
                                            "Workout ID: %2, Schedule ID: %3")
                                 .arg(session.id, result.workoutId.value_or(QString()),
                                     result.scheduleId.value_or(QString())));
                    // A success may come without a schedule id. The stored one is then left alone,
                    // and the success notice is still shown.
                    if (result.scheduleId) {
                        storeScheduleId(*context.plannedSessions, session.id, result.scheduleId);
                        log.debug(QStringLiteral("Updated session %1 with Garmin schedule ID: %2")
                                      .arg(session.id, *result.scheduleId));
                    }
                    // Garmin may answer with another workout than the one sent. With "41" on the
                    // copy, an answer of "57" is stored and an answer of "41" causes no write.
                    if (result.workoutId && result.workoutId != garminTemplate->garminWorkoutId)
                        storeWorkoutId(*context.templates, found->id, *result.workoutId);
                    notices.push_back({tx(l10n::planGarminSynced),
                        tx(l10n::planGarminSyncedHelp).arg(found->title), SnackbarType::success});
                } else {
                    const QString error = result.error.value_or(tx(l10n::planGarminUnknownError));
                    log.warning(QStringLiteral("Failed to export session %1 via Garmin API: %2")
                                    .arg(session.id, error));
                    notices.push_back(garminErrorNotice(error, result.statusCode));
                }
            }
        }

        // Independent of how the Garmin branch ended, unless an exception left the try block.
        if (context.settings.garminExportEnabled) {
            if (const auto directory = appDirectoryOf(context)) {
                // The template found first, even when its Garmin sync failed: the file still
                // gets the steps.
                std::vector<TrainingSessionTemplate> templates;
                if (found)
                    templates.push_back(*found);
                std::map<QString, QString> failures;
                const auto written = GarminFitWorkoutExporter::exportPlannedSessions(
                    PlanningSettings::getGarminExportPath(*directory), {session}, templates,
                    &failures);
                // A call that succeeds is not enough: the file counts as written only if the
                // answered map has an entry under this session's id, which holds the path.
                if (written && written.value().count(session.id)) {
                    log.info(QStringLiteral("Successfully exported session %1 to FIT file: %2")
                                 .arg(session.id, written.value().at(session.id)));
                } else {
                    log.warning(
                        QStringLiteral("Failed to export session %1 to FIT file").arg(session.id));
                    // The reason comes from the failures map if the call succeeded, else from its
                    // error. Looking up an id that has no reason adds an empty text, and the
                    // notice then ends without a colon part.
                    notices.push_back(fitFailureNotice(found ? found->title : QString(),
                        written ? failures[session.id] : written.error().message));
                }
            }
        }
    } catch (const std::exception &e) {
        // One try block surrounds both branches, so an exception from the Garmin part also skips
        // the FIT file. It is logged without a notice, and the notices gathered before it are
        // still returned.
        log.error(QStringLiteral("Error during export for session %1: %2")
                      .arg(session.id, QString::fromUtf8(e.what())));
    }
    return notices;
}

std::vector<PlanningNotice> syncAndExportTemplate(
    const PlanningExportContext &context, const TrainingSessionTemplate &t)
{
    Logger &log = exportLog();
    std::vector<PlanningNotice> notices;
    try {
        if (context.settings.garminApiExportEnabled && context.backend) {
            log.debug(QStringLiteral("Syncing template %1 to Garmin API").arg(t.id));
            const auto id = GarminTemplateExportService::syncTemplateToGarmin(*context.backend, t);
            // Writes only an id that differs from the one the given template carries. Without an
            // id nothing is stored and no notice is added, and the FIT part follows either way.
            if (id && id != t.garminWorkoutId) {
                storeWorkoutId(*context.templates, t.id, *id);
                log.info(QStringLiteral("Updated template %1 with Garmin workout ID: %2")
                             .arg(t.id, *id));
            }
        }
        if (context.settings.garminExportEnabled) {
            const auto directory = appDirectoryOf(context);
            if (!directory)
                return notices;
            // The exporter works on sessions, so the template is wrapped in one that is never
            // saved here. Its id is also the key for the result: template "a1" is looked up as
            // "temp-a1" in both the written files and the failures.
            PlannedTrainingSession temporary;
            temporary.id = QStringLiteral("temp-") + t.id;
            temporary.templateId = t.id;
            temporary.scheduledDate = DateTime::nowLocal();
            temporary.createdDate = temporary.scheduledDate;
            std::map<QString, QString> failures;
            const auto written = GarminFitWorkoutExporter::exportPlannedSessions(
                PlanningSettings::getGarminExportPath(*directory), {temporary}, {t}, &failures);
            if (written && written.value().count(temporary.id)) {
                log.info(QStringLiteral("Successfully exported template %1 to FIT file: %2")
                             .arg(t.id, written.value().at(temporary.id)));
            } else {
                log.warning(QStringLiteral("Failed to export template %1 to FIT file").arg(t.id));
                notices.push_back(fitFailureNotice(
                    t.title, written ? failures[temporary.id] : written.error().message));
            }
        }
    } catch (const std::exception &e) {
        // As with sessions, an exception ends the remaining steps and is logged only.
        log.error(QStringLiteral("Error during template sync/export for template %1: %2")
                      .arg(t.id, QString::fromUtf8(e.what())));
    }
    return notices;
}

} // namespace velmora
