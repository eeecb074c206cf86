#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/daily/activity/polar/daily_sync_report.h"
#include "stores/database/table_row.h"

#include <QStringList>

namespace velmora {

class DeviceService;
class HttpClient;
class ServiceRegistry;
class VelmoraDatabase;

/// Writes one Garmin daily summary by its summary id and returns the stored row.
Result<TableRow> saveGarminActivitySummaryJson(
    VelmoraDatabase &database, const ValueMap &summary, DeviceService &devices);
/// Writes one Garmin stress summary, replacing the row of the same id.
Result<TableRow> saveGarminStressEntityFromJson(
    VelmoraDatabase &database, const ValueMap &summary, DeviceService &devices);

/// Reads each listed dailies file (names as the backend lists them) and saves its row and heart
/// rate. A file that cannot be read or saved is logged, skipped and reported; the files after
/// it are still read.
DailySyncReport syncGarminDailyActivities(HttpClient &client, VelmoraDatabase &database,
    ServiceRegistry &registry, const QStringList &fileNames);
/// The same for stress files.
DailySyncReport syncGarminStressData(
    HttpClient &client, VelmoraDatabase &database, const QStringList &fileNames);

} // namespace velmora
