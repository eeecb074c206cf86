#pragma once

#include "core/foundation/logger.h"
#include "features/integrations/base_sync.h"
#include "features/integrations/sync_progress.h"

namespace velmora {

class HttpClient;
class ServiceRegistry;
class SleepSampleSink;
class VelmoraDatabase;

/// What one Oura run works with. The stores and the client are thread-safe: the four domains
/// of a chunk run at once.
struct OuraSyncServices
{
    HttpClient &client;
    ServiceRegistry &registry;
    VelmoraDatabase &database;
    SleepSampleSink &sleepSamples;
    SyncReporter &reporter;
    SyncShell *shell = nullptr;
    Logger &log = getLogger("integrations");
};

/// Walks the range in 28-day chunks from the newest back: sleep first, then heart rate, daily
/// activity, tags and vitals at once, then stress. Failures of a domain are logged and
/// reported as that domain's failure; the run goes on.
SyncOutcome ouraBaseSync(const OuraSyncServices &services, const DateTimeRange &range);

/// The number of 28-day chunks from end back past start.
int ouraChunkCount(const DateTimeRange &range);

/// A failed record's identity for the log: its id and keys, never its values.
QString recordSummaryForLog(const ValueMap &record);

} // namespace velmora
