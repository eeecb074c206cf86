#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/utils/date_time_range.h"
#include "features/integrations/intervals/models/intervals_wellness.h"

namespace velmora {

class IntervalsApiClient;
class VelmoraDatabase;

/// Copies the wellness days of a range into the four intervals.icu tables. A day that does not
/// decode, or a target that does not save, counts one error and the others go on; a later run
/// over the same days writes the same rows again. Blocks; call it from a worker.
class IntervalsWellnessSyncService
{
public:
    explicit IntervalsWellnessSyncService(
        IntervalsApiClient &client, Logger &logger = getLogger("integrations"));

    WellnessSyncResult syncWellness(VelmoraDatabase &database, const DateTimeRange &range);

    /// Days written per transaction: one commit per chunk, each target a savepoint of it.
    static constexpr int kDaysPerTransaction = 200;

private:
    IntervalsApiClient &m_client;
    Logger &m_log;
};

} // namespace velmora
