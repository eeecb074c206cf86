/*
 * Brings the Garmin files waiting on the backend into the local stores. garminBaseSync() lists
 * them, sorts them by name, runs the sleep, stress and daily syncs, then saves the FIT sessions
 * and deletes the FIT files that were processed. Failures in the sleep, stress and daily steps are
 * logged and the run continues, while a failed delete ends it with an error. Saving comes before
 * deleting, so a file leaves the backend after its processing and not before.
 */
#include "features/integrations/garmin/garmin_sync.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/sync_texts.h"

#include "core/foundation/http/api_error.h"
#include "core/foundation/http/http_client.h"
#include "features/daily/activity/garmin/garmin_daily_sync.h"
#include "features/sleep/integrations/sleep_downloads.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"

namespace velmora {

QString garminFileTypeText(GarminFileType type)
{
    // Indexed by the enum's integer value, so the names must keep the order of GarminFileType. A
    // new type needs its name at the same position.
    static const char *names[] = {"activityDetails", "activityFit", "activitySummary", "sleep",
        "stress", "epochs", "dailies", "hrv", "unknown"};
    return QStringLiteral("GarminFileType.") + QLatin1String(names[int(type)]);
}

GarminFileType getGarminFileType(const QString &filename)
{
    const std::pair<const char *, GarminFileType> tests[]
        = {{"activity-details", GarminFileType::activityDetails},
            {"-file.fit", GarminFileType::activityFit},
            {"activity-summary", GarminFileType::activitySummary}, {"sleep", GarminFileType::sleep},
            {"stress", GarminFileType::stress}, {"epochs", GarminFileType::epochs},
            {"dailies", GarminFileType::dailies}, {"hrv", GarminFileType::hrv}};
    // The first match wins, so the order of the table decides: a name holding both "sleep" and
    // "stress" becomes sleep. The comparison is case-sensitive, and a name without a match is
    // unknown.
    for (const auto &[text, type] : tests)
        if (filename.contains(QLatin1String(text)))
            return type;
    return GarminFileType::unknown;
}

// An empty list means either no files or a failed listing; the difference shows in the log or
// snackbar, not in the return value. The shell may be null, which drops the snackbar.
std::vector<GarminVelmoraFileInfo> listGarminFiles(
    HttpClient &client, SyncShell *shell, Logger &log)
{
    auto snackbar = [&](const QString &message) {
        if (shell)
            shell->showErrorSnackbar(tx(l10n::commonError), message);
    };
    const QString tryLater = tx(l10n::syncGarminListFailed);
    HttpResult r = client.get(QStringLiteral("/api/garmin/data"));
    if (r.isFailure()) {
        // The backend's error code picks the user's message, while the full record goes to the
        // log.
        const ApiError e = parseApiError(r.error().response);
        log.error(QStringLiteral("Failed to list Garmin files: ") + e.toString());
        snackbar(getUserFriendlyMessage(e.errorCode, QStringLiteral("Garmin")));
        return {};
    }
    // A request can succeed with another status, such as 204; without a 200 the body is not read
    // as a list.
    if (r.response().statusCode != 200) {
        snackbar(tryLater);
        return {};
    }
    auto body = r.response().json();
    // The parse result is tested first, because value() may be used just after a successful parse.
    if (body.isFailure() || !body.value()["data"].isList()) {
        log.error(QStringLiteral("Failed to list Garmin files"),
            QStringLiteral("the answer holds no \"data\" list"));
        snackbar(tryLater);
        return {};
    }
    std::vector<GarminVelmoraFileInfo> files;
    for (const Value &entry : body.value()["data"].toList()) {
        // Both fields must be readable, but lastModified serves as a check alone: the name and the
        // type derived from it are what is kept.
        const std::optional<QString> name = entry["filename"].asString();
        const std::optional<QString> modified = entry["lastModified"].asString();
        // One odd entry must not stop every later sync: it is skipped, the rest are listed.
        if (!name || name->isEmpty() || !modified || !DateTime::tryParse(*modified)) {
            log.warning(
                QStringLiteral(
                    "Skipping a Garmin file entry without a name or a readable lastModified: ")
                + name.value_or(QStringLiteral("<no name>")));
            continue;
        }
        files.push_back({*name, getGarminFileType(*name)});
    }
    return files;
}

VoidResult deleteGarminFile(HttpClient &client, const QString &filename)
{
    auto path = GarminTrainingSessionsSync::downloadPath(filename);
    // When no path can be made from the name, that error is returned and no request is sent.
    if (path.isFailure())
        return path.error();
    HttpResult r = client.deleteRequest(path.value());
    const int status = r.statusCode();
    // Deleted means exactly 200; another status, even on a successful request, becomes a Failure.
    if (r.isSuccess() && status == 200)
        return {};
    // Takes the reply's reason phrase, or that of the reply attached to the error, or the error's
    // own message when no reply came. A 404 then reads "status code: 404, message: Not Found".
    const QString reason = r.isSuccess() ? r.response().reasonPhrase
        : r.error().response             ? r.error().response->reasonPhrase
                                         : r.error().message;
    return Failure(QStringLiteral("Failed to delete file, status code: %1, message: %2")
                       .arg(status)
                       .arg(reason),
        FailureKind::http);
}

SyncOutcome garminBaseSync(const GarminSyncServices &s, const DateTimeRange &)
{
    s.log.debug(QStringLiteral("Starting Garmin sync"));
    const GarminIntegration garmin;
    SyncRun run(s.reporter, garmin);
    run.status(tx(l10n::syncFetchingFiles));
    const std::vector<GarminVelmoraFileInfo> files = listGarminFiles(*s.client, s.shell, s.log);

    QStringList sleep, hrv, stress, dailies;
    std::vector<GarminVelmoraFileInfo> fit;
    // Separate ifs and not a chain, so one file can join two lists: "sleep-stress.json" has type
    // sleep and is added to both sleep and stress. Epochs, activity details and summaries join a
    // list only if their name also holds "stress".
    for (const GarminVelmoraFileInfo &f : files) {
        if (f.fileType == GarminFileType::sleep)
            sleep << f.filename;
        if (f.fileType == GarminFileType::hrv)
            hrv << f.filename;
        if (f.filename.contains(QLatin1String("stress"))) // by name: a sleep file may go here too
            stress << f.filename;
        if (f.fileType == GarminFileType::dailies)
            dailies << f.filename;
        if (f.fileType == GarminFileType::activityFit)
            fit.push_back(f);
    }

    DeviceService devices(s.database);
    const GarminSleepSyncOutcome nights
        = syncGarminSleepData(*s.client, {s.database, devices, s.sleepSamples}, sleep, hrv);
    // Logged without returning, so one bad night does not hold back the stress, daily and FIT
    // files.
    if (!nights.succeeded())
        s.log.error(QStringLiteral("Failed to sync Garmin sleep data"),
            nights.failedFiles.join(QStringLiteral(", ")));
    const DailySyncReport stressReport = syncGarminStressData(*s.client, s.database, stress);
    if (!stressReport.succeeded())
        s.log.warning(QStringLiteral("Garmin stress files that failed: ")
            + stressReport.failures.join(QStringLiteral("; ")));
    const DailySyncReport dailyReport
        = syncGarminDailyActivities(*s.client, s.database, s.registry, dailies);
    if (!dailyReport.succeeded())
        s.log.error(QStringLiteral("Failed to sync Garmin daily activities"),
            dailyReport.failures.join(QStringLiteral("; ")));

    // The sleep, stress and daily files have been handled by now, so a run without FIT files still
    // ends as a success.
    if (fit.empty()) {
        run.status(tx(l10n::syncNoNewFit));
        return std::nullopt;
    }
    // The number of files listed, used for the first and the last report alike. With 5 listed and
    // 4 processed, the run completes at 4 of 5.
    const int total = int(fit.size());
    run.status(tx(l10n::syncProcessingFit));
    run.progress(DomainType::training, 0, SyncDataTypeStatus::inProgress, total);
    GarminTrainingSessionsSync sessions(s.client, s.dataDirectory, s.fitOptions, &s.log);
    // Just the files returned here are deleted below; a FIT file missing from the result stays on
    // the backend.
    const std::vector<GarminVelmoraFileInfo> processed
        = sessions.syncGarminFitFiles(fit, s.saveSession);
    run.status(tx(l10n::syncCleaningUp));
    for (const GarminVelmoraFileInfo &f : processed) {
        // The first failure ends the loop. Of three processed files with the second failing, the
        // first is gone and the third is not tried.
        const VoidResult deleted = deleteGarminFile(*s.client, f.filename);
        if (deleted.isFailure()) {
            // The rest stay on the backend and are found again; the sessions stay saved.
            s.log.error(QStringLiteral("Garmin sync failed"), deleted.error().message);
            run.progress(DomainType::training, 0, SyncDataTypeStatus::failed);
            // Carries no ApiError, so SyncFunction shows no snackbar for it, and as a failed
            // outcome it also skips the backup.
            return SyncError {deleted.error().message, std::nullopt};
        }
    }
    run.progress(DomainType::training, int(processed.size()), SyncDataTypeStatus::completed, total);
    return std::nullopt;
}

} // namespace velmora
