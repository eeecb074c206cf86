#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

class DuckDBConnection;

/// Each stored session's effort total as the walk over its scored rows gives it, with the times
/// of its first and last scored row (none for a session without a score): one row per session,
/// written with its samples and gone with them. The load around a session then reads these
/// instead of walking months of samples at every opening of its details.
inline constexpr char kSessionEffortTable[] = "training_sample_effort";

/// One session's walk over its scored rows in time order. effort_score holds each lap's running
/// total, which starts again from zero in every lap and never falls within one: a lap ends where
/// the next stored score is lower (or there is none), so the session's total is the sum of the
/// scores at those points.
struct SessionEffortWalk
{
    int64_t firstUs = 0;
    int64_t lastUs = 0;
    float last = 0;
    double total = 0;
    bool started = false;
    bool disordered = false; // rows out of time order (older stores): read again sorted

    void step(int64_t us, float score)
    {
        if (!started) {
            started = true;
            firstUs = us;
        } else if (us > lastUs) {
            if (score < last)
                total += last;
        } else {
            disordered = us < lastUs;
            return;
        }
        lastUs = us;
        last = score;
    }
    double sessionTotal() const { return total + double(last); }
};

/// The walks of the given sample-store sessions over `rowsTable`, in their order.
Result<std::vector<SessionEffortWalk>> walkSessionEfforts(DuckDBConnection &connection,
    const std::vector<int64_t> &sessions, const char *rowsTable = kTrainingSampleRowsTable);

/// Walks the rows of the given sessions (every session of the store when none are given) inside
/// the caller's transaction and stores their totals; their old totals go first unless
/// `replacing` is false (a save has just deleted them with the rows).
VoidResult storeSessionEffortTotals(DuckDBConnection &connection,
    const std::optional<std::vector<int64_t>> &sessions, bool replacing = true,
    const char *rowsTable = kTrainingSampleRowsTable);

/// (first scored row's time, total) of every session with a scored row within [start, end],
/// oldest first: from the stored totals, walking the rows of only the sessions that have none
/// (or one twice, after an unclean end).
Result<std::vector<std::pair<DateTime, double>>> scoredSessionTotals(
    DuckDBConnection &connection, const DateTime &start, const DateTime &end);

/// The same walked from the samples alone: what the stored totals stand for.
Result<std::vector<std::pair<DateTime, double>>> walkedScoredSessionTotals(
    DuckDBConnection &connection, const DateTime &start, const DateTime &end);

} // namespace velmora
