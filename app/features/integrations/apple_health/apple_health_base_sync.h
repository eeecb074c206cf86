#pragma once

#include "core/foundation/logger.h"
#include "features/import/apple_health/health_store_client.h"
#include "features/integrations/base_sync.h"
#include "features/integrations/sync_progress.h"

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class PreferencesStore;
class ServiceRegistry;
class VelmoraDatabase;

/// What an Apple Health run works with. A new health-store reader is made for each run.
struct AppleHealthSyncServices
{
    VelmoraDatabase &database;
    ServiceRegistry &registry; // the sample store is looked up here
    SyncReporter &reporter;
    PreferencesStore &preferences;
    std::function<std::unique_ptr<HealthDataReader>()> makeReader;
    HealthKitWorkoutClient &workoutClient;
};

/// The data types read when the user has stored no selection (17, sleep first).
std::vector<HealthDataType> defaultAppleHealthDataTypes();
/// The stored selection under the namespaced "apple_health_selected_data_types" (a JSON array
/// of names; unknown names dropped with a warning), else the defaults.
std::vector<HealthDataType> getAppleHealthDataTypes(PreferencesStore &preferences);

/// The windows of a run, newest first. Bounds lie on local midnights (the range start is
/// taken back to its midnight), at most 28 calendar days apart, so every day is read whole
/// in one window; the newest window ends at the range end.
std::vector<DateTimeRange> appleHealthChunks(const DateTimeRange &range);

/// The Apple Health provider sync: the windows newest first, each read, cleaned and saved
/// by the orchestrator (the daily-activity types over the window, the other types from noon
/// before its start to noon before its end, so a night stays whole with its vitals), step
/// progress per window and one completed entry per domain at the end. Sample-store
/// checkpoints wait for the end of the run. A window that cannot be read ends the run with its
/// error; a machine without a health store ends it without one, having saved nothing.
ProviderSync appleHealthBaseSyncNew(AppleHealthSyncServices services);

} // namespace velmora
