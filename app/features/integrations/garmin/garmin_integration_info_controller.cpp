/*
 * Runs the import of a Garmin account export from the dialog's selections. importHistoricalData()
 * checks the selections, builds the services, marks the run as started and sends the driver to a
 * worker with copies of what it needs. Progress and the result come back through callbacks that
 * update the base class state. The returned counts become the closing status and toast, where
 * newly stored data is told apart from data that was already known.
 */
#include "features/integrations/garmin/garmin_integration_info_controller.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/integration_page_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/integrations/sync_loading_controller.h"

#include <QCoreApplication>
#include <QStringList>

namespace velmora {

namespace {

// Packs the driver's two progress arguments into the single value that runInBackgroundWithProgress
// passes on.
struct ProgressReport
{
    double fraction = 0.0;
    QString statusText;
};

} // namespace

GarminIntegrationInfoController::GarminIntegrationInfoController(
    ServicesFactory services, NoticeSink notices, const Clock &clock, QObject *parent)
    : ExportImportController(QStringLiteral("garmin"),
        QStringLiteral("Failed to import Garmin Connect history data"), std::move(notices), clock,
        parent),
      m_services(std::move(services))
{
}

void GarminIntegrationInfoController::setSelection(
    const std::function<void(GarminIntegrationInfoController &)> &change)
{
    // The change may set several fields; the dialog is still told once, after the last of them.
    change(*this);
    Q_EMIT changed();
}

bool &GarminIntegrationInfoController::kindFlag(int index)
{
    // The position is the checkbox index, so 2 gives importHeartRateZones. The array must stay as
    // long as kindCount() says, as the index is not checked.
    bool *flags[] = {&importTrainingSessions, &importDailyActivity, &importHeartRateZones,
        &importPowerZones, &importSleepData};
    return *flags[index];
}

std::vector<GarminHistoryFileType> GarminIntegrationInfoController::selectedKinds() const
{
    std::vector<GarminHistoryFileType> kinds;
    if (importTrainingSessions)
        kinds.push_back(GarminHistoryFileType::trainingSession);
    // One checkbox asks for two file kinds. Sessions and daily activity ticked together give three
    // kinds: trainingSession, dailyWellness, dailyActivity.
    if (importDailyActivity) {
        kinds.push_back(GarminHistoryFileType::dailyWellness);
        kinds.push_back(GarminHistoryFileType::dailyActivity);
    }
    if (importHeartRateZones)
        kinds.push_back(GarminHistoryFileType::heartRateZones);
    if (importPowerZones)
        kinds.push_back(GarminHistoryFileType::powerZones);
    if (importSleepData)
        kinds.push_back(GarminHistoryFileType::sleepData);
    return kinds;
}

QString GarminIntegrationInfoController::summaryOf(const GarminImportCounts &counts)
{
    QStringList pieces;
    if (const int64_t n = counts.value(QStringLiteral("trainingSession")); n > 0)
        pieces << tx(l10n::hiImportedSessionsCount, n);
    // A day read from both of its files is one saved day: the saved days are the count.
    if (const int64_t m = counts.value(QStringLiteral("dailyActivity")); m > 0)
        pieces << tx(l10n::hiImportedDailyCount, m);
    if (const int64_t s = counts.value(QStringLiteral("sleepData")); s > 0)
        pieces << tx(l10n::hiImportedSleepCount, s);
    // Zones are reported as updated without a number, so the count matters just as zero or not.
    if (counts.value(QStringLiteral("heartRateZones")) > 0)
        pieces << tx(l10n::hiUpdatedHrZones);
    if (counts.value(QStringLiteral("powerZones")) > 0)
        pieces << tx(l10n::hiUpdatedPowerZones);
    // What a re-import found stored already (days and nights are written over, sessions and
    // zones alike kept).
    QStringList known;
    if (const int64_t n = counts.value(QStringLiteral("trainingSessionKnown")); n > 0)
        known << tx(l10n::hiKnownSessionsCount, n);
    if (const int64_t m = counts.value(QStringLiteral("dailyActivityKnown")); m > 0)
        known << tx(l10n::hiKnownDailyCount, m);
    if (const int64_t s = counts.value(QStringLiteral("sleepDataKnown")); s > 0)
        known << tx(l10n::hiKnownSleepCount, s);
    if (counts.value(QStringLiteral("heartRateZonesKnown")) > 0)
        known << tx(l10n::hiKnownHrZones);
    if (counts.value(QStringLiteral("powerZonesKnown")) > 0)
        known << tx(l10n::hiKnownPowerZones);
    // With sleepDataKnown at 3 and nothing new, the known part is wrapped in the "no new data"
    // sentence. With sleepData at 2 as well, both parts are joined, new ones first. With no counts
    // the result is empty, which importHistoricalData() takes as nothing found.
    if (pieces.isEmpty() && !known.isEmpty())
        return tx(l10n::hiNoNewDataBut).arg(known.join(QStringLiteral(", ")));
    return (pieces + known).join(QStringLiteral(", "));
}

bool GarminIntegrationInfoController::foundNewData(const GarminImportCounts &counts)
{
    // The same keys as the first half of summaryOf(). The "Known" keys are left out, so a
    // re-import that met stored data alone returns false.
    for (const char *key :
        {"trainingSession", "dailyActivity", "sleepData", "heartRateZones", "powerZones"})
        if (counts.value(QString::fromLatin1(key)) > 0)
            return true;
    return false;
}

void GarminIntegrationInfoController::importHistoricalData()
{
    // A second request during a run is dropped without a toast; the running import goes on
    // undisturbed.
    if (isImporting())
        return;
    if (!selectedPath) {
        refuseWithoutSource(tx(l10n::hiGarminMissing));
        return;
    }
    const std::vector<GarminHistoryFileType> kinds = selectedKinds();
    if (kinds.empty()) {
        notify(SnackbarType::error, tx(l10n::commonError), tx(l10n::hiKindsMissingToImport));
        return;
    }
    GarminHistoryImportServices services;
    // Building the services can throw. It happens before markStarted(), so a failure here leaves
    // no run or sync entry to close.
    try {
        services = m_services();
    } catch (const std::exception &e) {
        failBeforeStart(QString::fromLocal8Bit(e.what()));
        return;
    }
    // The reporter is taken from services here, before services is moved into the worker's lambda
    // further down.
    markStarted(services.reporter, tx(l10n::hiPreparing));
    notify(SnackbarType::info, tx(l10n::hiStartedTitle), tx(l10n::hiGarminStarted));

    // Must also be set before that move, or the driver would run without this stop check.
    services.stopRequested = stopCheck();
    // No dates means no limit. Otherwise the range becomes local calendar days: 22:30 UTC on 1
    // March is 2 March at UTC+2.
    std::optional<GarminImportDates> dates;
    if (!importAllDates)
        dates = GarminImportDates {
            dateRange.first.toLocal().date(), dateRange.second.toLocal().date()};
    // The worker gets copies, because the user can change the dialog's selections while it runs.
    const bool overrideExisting = overrideExistingData;
    const QString path = *selectedPath;
    runInBackgroundWithProgress<ProgressReport>(
        this,
        [services = std::move(services), kinds, overrideExisting, path, dates, log = &logger()](
            const std::function<void(ProgressReport)> &report) mutable {
            // The services are moved out of the lambda, which is why it is mutable and good for a
            // single run.
            GarminHistoryDataParseAndSave driver(std::move(services), *log);
            return driver.parseAndSaveHistoryData(
                kinds,
                [&report](double fraction, const QString &text) {
                    // Holding report by reference is enough, as the driver is called and returns
                    // within this lambda.
                    report(ProgressReport {fraction, text});
                },
                overrideExisting, path, dates);
        },
        [this](ProgressReport p) { onProgress(p.fraction, p.statusText); },
        [this](Result<GarminImportCounts> result) {
            // Each branch closes the sync entry through its own finish method; both then meet in
            // the one endRun() below.
            if (result.isFailure()) {
                finishFailed(result.error().message);
            } else {
                const QString summary = summaryOf(result.value());
                // Nothing found: the dialog says so above its full bar, as the toast does.
                finishWithStatus(summary.isEmpty() ? tx(l10n::hiNoNewData) : summary);
                // Three outcomes: nothing found gives an info toast with the fixed text, new data
                // a success toast with the summary, and known data alone an info toast with the
                // summary.
                if (summary.isEmpty())
                    notify(SnackbarType::info, tx(l10n::hiCompleteTitle), tx(l10n::hiNoNewData));
                else
                    notify(
                        foundNewData(result.value()) ? SnackbarType::success : SnackbarType::info,
                        tx(l10n::hiCompleteTitle), summary);
            }
            endRun();
        });
}

void registerGarminHistoryImport(
    ServiceRegistry &registry, GarminIntegrationInfoController::NoticeSink notices)
{
    // A repeated call keeps the first controller, together with an import it may be running.
    if (registry.isRegistered<GarminIntegrationInfoController>())
        return;
    // The factory runs at the start of each import, not now, so the stores are looked up when
    // needed. It holds the registry by reference, so the registry must outlive the controller's
    // use of it.
    registry.put(std::make_shared<GarminIntegrationInfoController>(
        [&registry] { return GarminHistoryImportServices::fromRegistry(registry); },
        std::move(notices)));
}

} // namespace velmora

#include "moc_garmin_integration_info_controller.cpp"
