#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "stores/database/table_row.h"

#include <QDate>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class HttpClient;

/// Options of the provider downloads; the wait between Polar days can be replaced in tests.
struct SleepDownloadOptions
{
    std::chrono::milliseconds pacing {200};
    std::function<void(std::chrono::milliseconds)> wait;
    /// Today, for the Polar recent window; the current date when unset.
    std::function<QDate()> today;
};

/// Oura sleep periods of a date range, each joined with its day's score and contributors.
/// A failure is the user's text for it.
Result<ValueList> fetchOuraSleepForRange(HttpClient &client, QDate start, QDate end);

/// Polar nights of a date range joined with their nightly recharge: the recent listing when
/// the range lies within the last 28 days and ends today, else day by day with pacing.
Result<ValueList> fetchPolarSleepForRange(
    HttpClient &client, QDate start, QDate end, const SleepDownloadOptions &options = {});
/// Downloads, then offers each night to save; a night that fails is logged and skipped. The
/// number of nights that failed, or the download's failure.
Result<int> syncPolarSleepForRange(HttpClient &client, QDate start, QDate end,
    const std::function<VoidResult(const Value &night)> &save,
    const SleepDownloadOptions &options = {});

/// The outcome of a Garmin run: the nights stored and the files that failed.
struct GarminSleepSyncOutcome
{
    std::vector<TableRow> saved;
    QStringList failedFiles;
    bool succeeded() const { return failedFiles.isEmpty(); }
};
/// Downloads every backend-held Garmin sleep file, merges the HRV file of the same date, and
/// stores each night. A night that fails is logged by its file name and skipped; the others
/// are saved and the run reports the failure.
GarminSleepSyncOutcome syncGarminSleepData(HttpClient &client, SleepStores stores,
    const QStringList &sleepFiles, const QStringList &hrvFiles);

} // namespace velmora
