#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/database/database_executor.h"
#include "stores/database/table_row.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

/// One health-store data point as the Apple Health use cases hand it over.
struct AppleHealthPoint
{
    QString uuid;
    Value value; // numeric for every type handled here
    QString typeName; // upper case, e.g. "STEPS"
    QString unit;
    DateTime dateFrom;
    QString sourceDeviceId;
    QString sourceId;
    QString sourceName;
    QString recordingMethod;
};

/// The stored name of a health data type ("HEART_RATE_VARIABILITY_SDNN" -> "hrv_sdnn").
QString mapHealthDataTypeToString(const QString &typeName);

/// One activity companion per source and local day, in order of first appearance; the summed
/// measures only where the group holds points of their type. A non-numeric value fails the call.
Result<std::vector<Companion>> processAppleHealthActivityData(
    const std::vector<AppleHealthPoint> &points);
/// One vitals companion per point, in input order. A non-numeric value fails the call.
Result<std::vector<Companion>> processAppleHealthVitalsData(
    const std::vector<AppleHealthPoint> &points);

/// Insert-or-replace of every companion in one transaction.
VoidResult batchSaveAppleHealthVitalsToDb(
    DatabaseExecutor &database, const std::vector<Companion> &vitals);
/// Rows with a time in [start, end + 1 day], optionally of one type, oldest first.
Result<QList<TableRow>> getAppleHealthVitalsForRange(DatabaseExecutor &database,
    const DateTime &start, const DateTime &end, const std::optional<QString> &dataType = {});
/// "average", "min", "max", "count", "samples"; empty for no rows.
ValueMap calculateDailyVitalStats(const QList<TableRow> &rows);

} // namespace velmora
