/*
 * Converts vitals points to database rows, attaches a device id to each row that names its source,
 * and saves them in slices. Conversion and device lookup come first, and a failure in either ends
 * the call before a vitals row is written. Failures while saving go through the slice writer
 * instead and show only in the returned count.
 */
#include "features/integrations/apple_health/usecases/sync_apple_health_vitals_usecase.h"

#include "core/foundation/logger.h"
#include "features/integrations/apple_health/usecases/apple_health_use_case_support.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"

#include <QHash>

namespace velmora {

Result<int> SyncAppleHealthVitalsUseCase::call(const SyncAppleHealthVitalsParams &params)
{
    Logger &log = m_log;
    if (params.dataPoints.empty())
        return 0;
    std::vector<AppleHealthPoint> points;
    points.reserve(params.dataPoints.size());
    for (const HealthDataPoint &p : params.dataPoints)
        points.push_back(toAppleHealthPoint(p));
    auto processed = processAppleHealthVitalsData(points);
    // Gives both early failures the same log entry and error kind, so callers see one form of
    // error whichever step failed.
    auto fail = [&](const QString &error) -> Result<int> {
        log.error(
            QStringLiteral("SyncAppleHealthVitalsUseCase: Failed to process vitals data"), error);
        return Failure(QStringLiteral("Failed to process vitals data: ") + error,
            FailureKind::databaseSaveFailure);
    };
    if (processed.isFailure())
        return fail(processed.error().message);
    std::vector<Companion> rows = std::move(processed.value());
    if (rows.empty())
        return 0;

    // Each source and device is looked up once per call.
    QHash<QString, int64_t> cache;
    for (Companion &row : rows) {
        const QString name = row.slot(u"sourceName").value_or(Value()).toString();
        // A row without a source name skips the lookup and gets no device id here, but is still
        // saved.
        if (name.isEmpty())
            continue;
        const QString device = row.slot(u"sourceDeviceId").value_or(Value()).toString();
        // The separator keeps different pairs apart: "ab" with "c" gives "ab|c", while "a" with
        // "bc" gives "a|bc".
        const QString key = name + u'|' + device;
        auto it = cache.find(key);
        if (it == cache.end()) {
            auto id = params.deviceService.getOrCreateAppleHealthDevice(device, name);
            if (id.isFailure())
                return fail(id.error().message);
            it = cache.insert(key, id.value());
        }
        row = row.withValues({{QStringLiteral("deviceId"), *it}});
    }

    SliceWriter writer {[](DatabaseExecutor &tx, const std::vector<Companion> &slice) {
                            return batchSaveAppleHealthVitalsToDb(tx, slice);
                        },
        [this](const Companion &row) -> VoidResult {
            // Each retried row is written by itself, so one that fails does not take others with
            // it. Only success or failure is passed on.
            auto r = m_database.upsert(row);
            return r.isFailure() ? VoidResult(r.error()) : VoidResult();
        },
        {}, QStringLiteral("SyncAppleHealthVitalsUseCase: Failed to save vitals batch"),
        QStringLiteral("SyncAppleHealthVitalsUseCase: Failed to save individual vital record")};
    const int count = saveInSlices(m_database, rows, 50, writer, log);
    log.info(QStringLiteral("SyncAppleHealthVitalsUseCase: Successfully saved %1 vitals records")
                 .arg(count));
    return count;
}

} // namespace velmora
