#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/daily/activity/polar/daily_sync_report.h"

#include <QDate>

namespace velmora {

class HttpClient;
class ServiceRegistry;
class VelmoraDatabase;

/// The backend's 24/7 heart-rate days of [start, end], the start day included. An answer other
/// than 200 is a failure.
Result<ValueList> fetchPolarHr247ForRange(HttpClient &client, QDate start, QDate end);

/// Saves every day's readings and then each day's average, maximum and lowest non-zero reading
/// on its daily-activity row. A malformed day is logged, skipped and reported.
DailySyncReport syncPolarHr247ForRange(HttpClient &client, VelmoraDatabase &database,
    ServiceRegistry &registry, QDate start, QDate end);

} // namespace velmora
