#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/daily/activity/polar/daily_sync_report.h"

#include <QDate>

namespace velmora {

class DeviceService;
class HttpClient;
class VelmoraDatabase;

/// The backend's cardio-load days of [start, end]; an answer other than 200 is a failure.
Result<ValueList> fetchPolarCardioLoadForRange(HttpClient &client, QDate start, QDate end);
/// One day's row, "<date>_polar", on the generic Polar device.
VoidResult savePolarCardioLoadEntityJson(
    VelmoraDatabase &database, const ValueMap &item, DeviceService &devices);
/// A chunk starting more than 28 days ago is asked for in two ranges (start + 1 day to end, then
/// the start day). A bad day is logged, skipped and reported.
DailySyncReport syncPolarCardioLoadForRange(HttpClient &client, VelmoraDatabase &database,
    DeviceService &devices, QDate start, QDate end, const Clock &clock = Clock::system());

} // namespace velmora
