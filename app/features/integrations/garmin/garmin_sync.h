#pragma once

#include "core/foundation/logger.h"
#include "features/import/garmin/garmin_training_sessions_sync.h"
#include "features/import/garmin/garmin_velmora_file_info.h"
#include "features/integrations/base_sync.h"
#include "features/integrations/sync_progress.h"

#include <memory>
#include <vector>

namespace velmora {

class HttpClient;
class ServiceRegistry;
class SleepSampleSink;
class VelmoraDatabase;

/// "GarminFileType.sleep".
QString garminFileTypeText(GarminFileType type);
/// The type a file's name tells; the first matching text wins.
GarminFileType getGarminFileType(const QString &filename);

/// Every file the backend holds for the user. A refusal or failure shows its snackbar and
/// gives an empty list; an entry without a readable "lastModified" is logged and skipped.
std::vector<GarminVelmoraFileInfo> listGarminFiles(
    HttpClient &client, SyncShell *shell, Logger &logger = getLogger("integrations"));
/// Deletes one file on the backend; its name goes through the download's check and encoding.
VoidResult deleteGarminFile(HttpClient &client, const QString &filename);

struct GarminSyncServices
{
    std::shared_ptr<HttpClient> client;
    ServiceRegistry &registry;
    VelmoraDatabase &database;
    SleepSampleSink &sleepSamples;
    SyncReporter &reporter;
    SaveTrainingSession saveSession;
    /// Where the FIT copies are kept.
    QString dataDirectory;
    SyncShell *shell = nullptr;
    Logger &log = getLogger("integrations");
    GarminTrainingSessionsSync::Options fitOptions = {};
};

/// Lists the backend's files, saves sleep with HRV, stress and dailies, turns the activity
/// FIT files into sessions and deletes each stored one on the backend. The range is unused:
/// the backend's list is the queue.
SyncOutcome garminBaseSync(const GarminSyncServices &services, const DateTimeRange &range);

} // namespace velmora
