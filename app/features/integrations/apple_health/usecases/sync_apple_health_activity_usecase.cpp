/*
 * Turns daily-activity points into rows, gives the rows their device ids and stores them. The
 * points are converted to the builders' form, processAppleHealthActivityData makes rows of them,
 * and saveInSlices writes those rows once the device loop has finished. A failure in building the
 * rows or finding a device ends the call before any activity row is written. A row that cannot be
 * written only lowers the returned count.
 */
#include "features/integrations/apple_health/usecases/sync_apple_health_activity_usecase.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "features/integrations/apple_health/usecases/apple_health_use_case_support.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"

namespace velmora {
namespace {

// The first device named in the row's JSON array, else "unknown".
QString firstSourceDevice(const Companion &row)
{
    const Value devices = row.slot(u"sourceDevices").value_or(Value());
    if (!devices.isString())
        return QStringLiteral("unknown");
    // Text that does not parse, is not an array or is an empty array gives "unknown", so the
    // device lookup still gets a name. For example, ["Watch","Phone"] gives "Watch".
    auto parsed = parseJson(devices.toString());
    if (parsed.isFailure() || !parsed.value().isList() || parsed.value().toList().empty())
        return QStringLiteral("unknown");
    return parsed.value().toList().front().toDisplayString();
}

} // namespace

Result<int> SyncAppleHealthActivityUseCase::call(const SyncAppleHealthActivityParams &params)
{
    Logger &log = m_log;
    // No points is a success with a count of 0, not a failure.
    if (params.dataPoints.empty())
        return 0;
    auto fail = [&](const QString &error) -> Result<int> {
        log.error(QStringLiteral("SyncAppleHealthActivityUseCase: Failed to process activity data"),
            error);
        return Failure(QStringLiteral("Failed to process activity data: ") + error,
            FailureKind::databaseSaveFailure);
    };
    std::vector<AppleHealthPoint> points;
    points.reserve(params.dataPoints.size());
    for (const HealthDataPoint &p : params.dataPoints)
        points.push_back(toAppleHealthPoint(p));
    auto processed = processAppleHealthActivityData(points);
    if (processed.isFailure())
        return fail(processed.error().message);
    std::vector<Companion> rows = std::move(processed.value());
    if (rows.empty())
        return 0;
    // Every device is known before the first row is written.
    for (Companion &row : rows) {
        const Value name = row.slot(u"sourceName").value_or(Value());
        // A row without a source name stays in the batch but gets no device id here.
        if (name.toString().isEmpty())
            continue;
        auto id = params.deviceService.getOrCreateAppleHealthDevice(
            firstSourceDevice(row), name.toString());
        // One failed lookup gives up the whole batch, including rows whose devices were already
        // found.
        if (id.isFailure())
            return fail(id.error().message);
        row = row.withValues({{QStringLiteral("deviceId"), id.value()}});
    }
    // The members are filled by position, and the empty third one means no callback per stored
    // row. Replacing on conflict lets a window that is synced again overwrite its earlier rows
    // instead of failing on their keys.
    SliceWriter writer {[](DatabaseExecutor &tx, const std::vector<Companion> &slice) {
                            return tx.insertBatch(slice, InsertMode::OrReplace);
                        },
        [this](const Companion &row) -> VoidResult {
            // The retry needs only success or failure, so the value of the upsert is dropped.
            auto r = m_database.upsert(row);
            return r.isFailure() ? VoidResult(r.error()) : VoidResult();
        },
        {}, QStringLiteral("SyncAppleHealthActivityUseCase: Failed to save activities batch"),
        QStringLiteral(
            "SyncAppleHealthActivityUseCase: Failed to save individual activity record")};
    const int count = saveInSlices(m_database, rows, 25, writer, log);
    log.info(
        QStringLiteral("SyncAppleHealthActivityUseCase: Successfully saved %1 activity records")
            .arg(count));
    return count;
}

} // namespace velmora
