/*
 * Holds what the family savers share: the text of a failure, the conversion of a point, and the
 * sliced writer. The writer nests transactions three deep in purpose: one for the whole call, one
 * per slice, and one per row when a slice has failed, so a bad row costs only itself. Its count is
 * built up inside the outer transaction and is given out only if that commits.
 */
#include "features/integrations/apple_health/usecases/apple_health_use_case_support.h"

#include "core/foundation/logger.h"
#include "stores/database/velmora_database.h"

#include <algorithm>

namespace velmora {

QString appleHealthFailureText(const Failure &failure)
{
    return failure.kindText() + QStringLiteral(": ") + failure.message;
}

AppleHealthPoint toAppleHealthPoint(const HealthDataPoint &p)
{
    // The start is the only time carried over, and the data type travels as its name.
    return AppleHealthPoint {p.uuid, p.value, healthDataTypeName(p.type), QString(), p.dateFrom,
        p.sourceDeviceId, p.sourceId, p.sourceName, p.recordingMethod};
}

int saveInSlices(VelmoraDatabase &database, const std::vector<Companion> &rows, size_t sliceSize,
    const SliceWriter &writer, Logger &log)
{
    int count = 0;
    // One commit for the whole call, each slice and each retried row a savepoint of it: a year
    // of vitals is thousands of slices, and a commit each waits on the disk thousands of times.
    const VoidResult committed = database.transaction([&](DatabaseExecutor &outer) -> VoidResult {
        // The slice size must be at least 1, or the loop would not advance. With 60 rows and a
        // size of 25 the slices hold 25, 25 and 10 rows.
        for (size_t from = 0; from < rows.size(); from += sliceSize) {
            const std::vector<Companion> slice(rows.begin() + qsizetype(from),
                rows.begin() + qsizetype(std::min(rows.size(), from + sliceSize)));
            const VoidResult whole = outer.transaction(
                [&](DatabaseExecutor &tx) -> VoidResult { return writer.slice(tx, slice); });
            if (whole.isSuccess()) {
                count += int(slice.size());
                // This runs before the outer commit, so a callback must not treat the row as final
                // yet.
                if (writer.saved)
                    for (const Companion &row : slice)
                        writer.saved(row);
                continue;
            }
            log.error(writer.batchFailed, whole.error().message);
            for (const Companion &row : slice) {
                const VoidResult one
                    = outer.transaction([&](DatabaseExecutor &) { return writer.row(row); });
                if (one.isFailure()) {
                    // The row's id only: its values are health data.
                    log.error(writer.rowFailed
                            + QStringLiteral(" (%1)").arg(
                                row.slot(u"id").value_or(Value()).toString()),
                        one.error().message);
                    continue;
                }
                ++count;
                if (writer.saved)
                    writer.saved(row);
            }
        }
        // Failed rows still end in success here, so they do not undo the rows that were stored.
        return {};
    });
    if (committed.isFailure()) {
        log.error(writer.batchFailed, committed.error().message);
        return 0;
    }
    return count;
}

} // namespace velmora
