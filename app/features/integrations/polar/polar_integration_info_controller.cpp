/*
 * Turns the dialog's selections into one background import and reports how it ended.
 * importHistoricalData() checks the selections, builds the services through the factory, then
 * hands copies of the kinds, range and path to a worker, where the driver parses and saves.
 * Progress comes back as PolarProgressReport values. The final counts go through summaryOf() and
 * foundNewData(), which decide the closing text and the kind of notice; the string keys they look
 * up must match the ones the driver writes.
 */
#include "features/integrations/polar/polar_integration_info_controller.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/integration_page_texts.h"
#include "core/foundation/registry/service_registry.h"

#include <QStringList>

#include <algorithm>

namespace velmora {

namespace {

// Bundles one progress step into a single value, because the background helper passes on one
// object while the driver's callback takes a fraction and a text.
struct PolarProgressReport
{
    double fraction = 0.0;
    QString statusText;
};

} // namespace

PolarIntegrationInfoController::PolarIntegrationInfoController(
    ServicesFactory services, NoticeSink notices, const Clock &clock, QObject *parent)
    : ExportImportController(QStringLiteral("polar"),
        QStringLiteral("Failed to import Polar history data"), std::move(notices), clock, parent),
      m_services(std::move(services))
{
}

// Hands out a reference into the controller, so a caller can both read and set a checkbox through
// it. The index goes straight into the array and must lie in 0 to 3, in step with kindCount().
bool &PolarIntegrationInfoController::kindFlag(int index)
{
    bool *flags[]
        = {&importActivity, &importTrainingSessions, &importHeartRate247, &importSleepData};
    return *flags[index];
}

// With only sleep ticked the result is sleepResult, sleepScore, hr247. With heart rate ticked as
// well, hr247 comes first and is not added a second time. With nothing ticked the list is empty,
// which importHistoricalData() refuses.
std::vector<PolarHistoryFileType> PolarIntegrationInfoController::selectedKinds() const
{
    using K = PolarHistoryFileType;
    std::vector<K> kinds;
    if (importActivity)
        kinds.push_back(K::activity);
    if (importTrainingSessions)
        kinds.push_back(K::trainingSession);
    if (importHeartRate247)
        kinds.push_back(K::hr247);
    if (importSleepData) {
        kinds.push_back(K::sleepResult);
        kinds.push_back(K::sleepScore);
    }
    // A night's heart rate comes from the 24/7 files, so sleep takes them along.
    if (importSleepData && std::find(kinds.begin(), kinds.end(), K::hr247) == kinds.end())
        kinds.push_back(K::hr247);
    return kinds;
}

PolarImportRange PolarIntegrationInfoController::importRange() const
{
    // dateRange is ignored in this case, so dates picked earlier have no effect while all dates
    // are on.
    if (importAllDates)
        return {};
    return PolarImportRange {dateRange.first, dateRange.second};
}

// There are three outcomes: none when no listed key is present, an empty string when keys are
// present but all their counts are zero, and text otherwise. For example, trainingSession = 0
// alone gives an empty string, and adding trainingSessionKnown = 3 gives hiNoNewDataBut filled
// with the known part.
std::optional<QString> PolarIntegrationInfoController::summaryOf(const PolarImportCounts &counts)
{
    const QString training = QStringLiteral("trainingSession");
    const QString sleep = QStringLiteral("sleepResult");
    const QString activity = QStringLiteral("activity");
    const QString heartRate = QStringLiteral("hr247");
    const QString knownTraining = QStringLiteral("trainingSessionKnown");
    const QString knownSleep = QStringLiteral("sleepResultKnown");
    const QString knownActivity = QStringLiteral("activityKnown");
    const QString knownHeartRate = QStringLiteral("hr247Known");
    if (!counts.contains(training) && !counts.contains(sleep) && !counts.contains(activity)
        && !counts.contains(heartRate) && !counts.contains(knownTraining)
        && !counts.contains(knownSleep) && !counts.contains(knownActivity)
        && !counts.contains(knownHeartRate))
        return std::nullopt;
    QStringList pieces;
    // value() yields 0 for a missing key, so absent and zero kinds both stay out of the text.
    if (const int64_t n = counts.value(training); n >= 1)
        pieces << tx(l10n::hiImportedSessionsCount, n);
    if (const int64_t m = counts.value(sleep); m > 0)
        pieces << tx(l10n::hiSleepRecordsCount, m);
    if (const int64_t k = counts.value(activity); k > 0)
        pieces << tx(l10n::hiActivityRecordsCount, k);
    if (const int64_t h = counts.value(heartRate); h > 0)
        pieces << tx(l10n::hiHeartRateRecordsCount, h);
    // What a re-import found stored already: kept sessions and heart-rate days, days and nights
    // written over.
    QStringList known;
    if (const int64_t n = counts.value(knownTraining); n > 0)
        known << tx(l10n::hiKnownSessionsCount, n);
    if (const int64_t m = counts.value(knownSleep); m > 0)
        known << tx(l10n::hiKnownSleepCount, m);
    if (const int64_t k = counts.value(knownActivity); k > 0)
        known << tx(l10n::hiKnownActivityCount, k);
    if (const int64_t h = counts.value(knownHeartRate); h > 0)
        known << tx(l10n::hiKnownHeartRateCount, h);
    if (pieces.isEmpty() && !known.isEmpty())
        return tx(l10n::hiNoNewDataBut).arg(known.join(QStringLiteral(", ")));
    // New records are listed before known ones; with neither, the join gives the empty string that
    // the caller replaces with a general text.
    return (pieces + known).join(QStringLiteral(", "));
}

// Looks only at the keys for new records, so a run that met nothing but known ones gives false.
bool PolarIntegrationInfoController::foundNewData(const PolarImportCounts &counts)
{
    for (const char *key : {"trainingSession", "sleepResult", "activity", "hr247"})
        if (counts.value(QString::fromLatin1(key)) > 0)
            return true;
    return false;
}

// Each refusal returns before markStarted(), so no run is left open that endRun() would have to
// close.
void PolarIntegrationInfoController::importHistoricalData()
{
    if (isImporting())
        return;
    if (!selectedPath) {
        refuseWithoutSource(tx(l10n::hiPolarDirectoryMissing));
        return;
    }
    const std::vector<PolarHistoryFileType> kinds = selectedKinds();
    if (kinds.empty()) {
        notify(SnackbarType::error, tx(l10n::commonError), tx(l10n::hiKindsMissingToImport));
        return;
    }
    PolarHistoryImportServices services;
    // The factory may throw. Nothing is marked as started yet, so the failure is reported and the
    // call ends here.
    try {
        services = m_services();
    } catch (const std::exception &e) {
        failBeforeStart(QString::fromLocal8Bit(e.what()));
        return;
    }
    // Needs the reporter from the services, so it comes after the factory call and before the
    // services are moved into the worker's lambda.
    markStarted(services.reporter, tx(l10n::ipImporting));
    notify(SnackbarType::info, tx(l10n::hiStartedTitle), tx(l10n::hiPolarStarted));

    services.stopRequested = stopCheck();
    // The selections are copied before the run starts, so changes made in the dialog meanwhile do
    // not reach the worker.
    const PolarImportRange range = importRange();
    const bool overrideExisting = overrideExistingData;
    const QString path = *selectedPath;
    runInBackgroundWithProgress<PolarProgressReport>(
        this,
        [services = std::move(services), kinds, overrideExisting, path, range, log = &logger()](
            const std::function<void(PolarProgressReport)> &report) mutable {
            // Moving the services out of the capture is why the lambda is mutable; it can serve
            // one run only.
            PolarHistoryDataParseAndSave driver(std::move(services), *log);
            return driver.parseAndSaveHistoryData(
                kinds,
                [&report](double fraction, const QString &text) {
                    report(PolarProgressReport {fraction, text});
                },
                overrideExisting, path, range);
        },
        [this](PolarProgressReport p) { onProgress(p.fraction, p.statusText); },
        [this](Result<PolarImportCounts> result) {
            if (result.isFailure()) {
                finishFailed(result.error().message);
            } else if (const std::optional<QString> summary = summaryOf(result.value()); !summary) {
                // The driver closed its sync entry. The dialog says the run ended: its last
                // progress line ("Processing files...") would read as a run still going.
                const QString none = tx(l10n::hiNoNewData);
                finishWithoutSyncEntry(none);
                notify(SnackbarType::info, tx(l10n::hiCompleteTitle), none);
            } else {
                finishWithStatus(*summary);
                // Success means something new was stored or the summary is empty; info means that
                // only known records turned up. A run with just activityKnown = 5 therefore shows
                // info.
                notify(foundNewData(result.value()) || summary->isEmpty() ? SnackbarType::success
                                                                          : SnackbarType::info,
                    tx(l10n::hiCompleteTitle),
                    summary->isEmpty() ? tx(l10n::hiCompleted) : *summary);
            }
            // Reached after all three outcomes, failure included, so the run is closed whichever
            // branch was taken.
            endRun();
        });
}

// A second call changes nothing: the first controller stays, with its own notice sink. The factory
// holds the registry by reference and looks the services up at each import, so the registry must
// outlive the controller.
void registerPolarHistoryImport(
    ServiceRegistry &registry, PolarIntegrationInfoController::NoticeSink notices)
{
    if (registry.isRegistered<PolarIntegrationInfoController>())
        return;
    registry.put(std::make_shared<PolarIntegrationInfoController>(
        [&registry] { return PolarHistoryImportServices::fromRegistry(registry); },
        std::move(notices)));
}

} // namespace velmora

#include "moc_polar_integration_info_controller.cpp"
