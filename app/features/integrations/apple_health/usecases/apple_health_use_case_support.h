#pragma once

#include "core/foundation/types/result.h"
#include "features/daily/wellness/apple_health/apple_health_daily.h"
#include "features/import/apple_health/health_store_types.h"
#include "stores/database/table_row.h"

#include <QString>

#include <functional>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class Logger;
class VelmoraDatabase;

/// "DataFetchFailure: <message>".
QString appleHealthFailureText(const Failure &failure);

/// The point as the daily-activity and vitals row builders read it.
AppleHealthPoint toAppleHealthPoint(const HealthDataPoint &point);

/// How one family writes its rows: a whole slice in one transaction, or one row alone.
struct SliceWriter
{
    std::function<VoidResult(DatabaseExecutor &tx, const std::vector<Companion> &slice)> slice;
    std::function<VoidResult(const Companion &row)> row;
    /// Called for each row once it is stored, with whether it came in a whole slice.
    std::function<void(const Companion &row)> saved = {};
    QString batchFailed;
    QString rowFailed;
};

/// Saves the rows in slices of the given size, in one transaction with each slice a savepoint
/// of it; a slice that fails is rolled back and retried row by row, and a row that still fails
/// is logged and skipped. The number of rows stored (none when the final commit fails).
int saveInSlices(VelmoraDatabase &database, const std::vector<Companion> &rows, size_t sliceSize,
    const SliceWriter &writer, Logger &log);

} // namespace velmora
