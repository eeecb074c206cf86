#pragma once

#include "core/foundation/logger.h"
#include "features/import/polar/get_and_save_polar_json.h"
#include "features/integrations/base_sync.h"
#include "features/integrations/sync_progress.h"
#include "features/sleep/integrations/sleep_downloads.h"

#include <QDate>

#include <vector>

namespace velmora {

class Clock;
class HttpClient;
class ServiceRegistry;
class SleepSampleSink;
class VelmoraDatabase;

/// One calendar-day chunk of a Polar run.
struct PolarChunk
{
    QDate start;
    QDate end;
    bool operator==(const PolarChunk &) const = default;
};

/// Chunks of at most 28 days from the end date back to the start date, newest first; the
/// oldest starts exactly at the start. None when the dates are equal or inverted.
std::vector<PolarChunk> polarChunks(QDate start, QDate end);

/// Polar keeps exercises for 28 days: a chunk starting on or after the date 28 calendar days
/// before today may fetch them (compared as dates, so a clock change makes no difference).
bool polarTrainingWindowIncludes(QDate chunkStart, QDate today);

struct PolarSyncServices
{
    HttpClient &client;
    ServiceRegistry &registry;
    VelmoraDatabase &database;
    SleepSampleSink &sleepSamples;
    SyncReporter &reporter;
    SavePolarSession saveSession;
    const Clock &clock;
    Logger &log = getLogger("integrations");
    SleepDownloadOptions sleepOptions = {};
};

/// Per chunk, newest first: sleep, cardio load, recent exercises (inside Polar's window),
/// vitals, daily activity and 24/7 heart rate. A failed cardio load or a daily activity that
/// could not be saved ends the run with that error; other failures are logged.
SyncOutcome polarBaseSync(const PolarSyncServices &services, const DateTimeRange &range);

} // namespace velmora
