#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/daily/activity/daily_activity.h"
#include "features/daily/activity/polar/daily_sync_report.h"
#include "features/daily/generic_period/generic_period.h"

#include <QDate>

#include <vector>

namespace velmora {

class DeviceService;
class HttpClient;
class ServiceRegistry;
class VelmoraDatabase;

/// The backend's Polar activities of [start, end], each in the one normalised map form
/// ("date", "created", "id" yyyymmdd, hyphenated counts, "step_samples", "zone_samples").
Result<std::vector<ValueMap>> fetchPolarActivityForRange(
    HttpClient &client, QDate start, QDate end);
/// One response item in the normalised form; the input is left as it is.
ValueMap normalizePolarActivity(const ValueMap &item);
/// 0 sedentary, 1 light, 2 moderate, 3 vigorous, 4 high; every other name 0.
int polarZoneIndex(const QString &zone);

/// Writes one normalised day. The newest "created" of a date wins; dropping the older rows and
/// writing the new one is one transaction, so a refused row leaves the old ones in place.
VoidResult savePolarActivitySummaryJson(
    VelmoraDatabase &database, const ValueMap &activity, DeviceService &devices);
/// Sets the three heart-rate columns of the rows of that day.
VoidResult setPolarHrDataAverages(
    VelmoraDatabase &database, int64_t average, int64_t max, int64_t min, const DateTime &day);

/// Fetches, keeps the newest record per day, saves each day and its samples. A bad record is
/// logged, skipped and reported; the days after it are still saved.
DailySyncReport syncPolarActivityForRange(HttpClient &client, VelmoraDatabase &database,
    ServiceRegistry &registry, DeviceService &devices, QDate start, QDate end);

/// The export road: writes the day's row (id = the day's local midnight in milliseconds, so it
/// never collides with a backend row's yyyymmdd id) and its step and MET samples. The flag is
/// accepted for the callers' sake; the row is always written.
Result<DailyActivity> savePolarDailyActivity(VelmoraDatabase &database, ServiceRegistry &registry,
    const DailyActivity &activity, bool shouldOverride = true);
std::vector<GenericPeriodEntity> dailyActivityStepsToGenericPeriods(const DailyActivity &activity);
std::vector<GenericPeriodEntity> dailyActivityMetToGenericPeriods(const DailyActivity &activity);

} // namespace velmora
