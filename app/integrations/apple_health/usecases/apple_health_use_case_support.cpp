#include "integrations/apple_health/usecases/apple_health_use_case_support.h"

#include "data/database/velmora_database.h"
#include "logger.h"

#include <algorithm>

namespace velmora {

QString appleHealthFailureText(const Failure &failure)
{
    return failure.kindText() + QStringLiteral(": ") + failure.message;
}

AppleHealthPoint toAppleHealthPoint(const HealthDataPoint &p)
{
    return AppleHealthPoint {p.uuid, p.value, healthDataTypeName(p.type), QString(), p.dateFrom,
        p.sourceDeviceId, p.sourceId, p.sourceName, p.recordingMethod};
}

int saveInSlices(VelmoraDatabase &database, const std::vector<Companion> &rows, size_t sliceSize,
    const SliceWriter &writer, Logger &log)
{
    int count = 0;
    for (size_t from = 0; from < rows.size(); from += sliceSize) {
        const std::vector<Companion> slice(rows.begin() + qsizetype(from),
            rows.begin() + qsizetype(std::min(rows.size(), from + sliceSize)));
        const VoidResult whole = database.transaction(
            [&](DatabaseExecutor &tx) -> VoidResult { return writer.slice(tx, slice); });
        if (whole.isSuccess()) {
            count += int(slice.size());
            if (writer.saved)
                for (const Companion &row : slice)
                    writer.saved(row);
            continue;
        }
        log.error(writer.batchFailed, whole.error().message);
        for (const Companion &row : slice) {
            const VoidResult one = writer.row(row);
            if (one.isFailure()) {
                // The row's id only: its values are health data.
                log.error(writer.rowFailed + QStringLiteral(" (%1)").arg(row.slot(u"id").value_or(Value()).toString()),
                    one.error().message);
                continue;
            }
            ++count;
            if (writer.saved)
                writer.saved(row);
        }
    }
    return count;
}

} // namespace velmora
