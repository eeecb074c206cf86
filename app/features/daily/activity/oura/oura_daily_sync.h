#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/daily/activity/polar/daily_sync_report.h"

#include <QDate>

namespace velmora {

class DeviceService;
class HttpClient;
class ServiceRegistry;
class VelmoraDatabase;

/// One Oura record each; a missing or mistyped required member writes nothing.
VoidResult saveOuraActivitySummaryJson(VelmoraDatabase &database, ServiceRegistry &registry,
    const ValueMap &record, DeviceService &devices);
VoidResult saveOuraStressEntityJson(
    VelmoraDatabase &database, const ValueMap &record, DeviceService &devices);
VoidResult saveOuraSensingEntityJson(VelmoraDatabase &database, const ValueMap &record);

/// The "data" records of one proxied collection for [start, end]; an answer other than 200 is
/// a failure, whose status and backend error code land in failed when given.
Result<ValueList> fetchOuraCollection(HttpClient &client, const QString &collection, QDate start,
    QDate end, DailySyncReport *failed = nullptr);
/// Each record of a day merged over the one before it, days in order of first appearance.
std::vector<ValueMap> mergeOuraRecordsByDay(const std::vector<ValueList> &collections);

/// Fetch and save; a bad record is logged, skipped and reported, the rest saved.
DailySyncReport syncOuraActivitySummaries(HttpClient &client, VelmoraDatabase &database,
    ServiceRegistry &registry, DeviceService &devices, QDate start, QDate end);
DailySyncReport syncOuraStressForRange(
    HttpClient &client, VelmoraDatabase &database, DeviceService &devices, QDate start, QDate end);
DailySyncReport syncOuraSensingForRange(
    HttpClient &client, VelmoraDatabase &database, QDate start, QDate end);

} // namespace velmora
