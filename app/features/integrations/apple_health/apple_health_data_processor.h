#pragma once

#include "core/foundation/types/clock.h"
#include "features/import/apple_health/health_store_types.h"

#include <QString>

#include <utility>
#include <vector>

namespace velmora {

/// Cleaning of a sync window's health-store points before they are sorted into families, and
/// the two small helpers the Apple Health row builders share.
class AppleHealthDataProcessor
{
public:
    /// The JSON text of a map or list; over 102,400 characters it becomes a small
    /// "data_too_large" record.
    static QString encodeJsonSafely(const Value &value);
    /// Every "." replaced by "_", for row ids built from reverse-domain source ids.
    static QString sanitizeSourceId(QString sourceId);
    /// The points with an identifier, a start not after their end nor after now, an end at
    /// most 24 hours after now and, when numeric, a finite value of 0 or more; input order.
    static std::vector<HealthDataPoint> validateDataPoints(
        const std::vector<HealthDataPoint> &points, const Clock &clock = Clock::system());
    /// The first point of each identifier, in input order.
    static std::vector<HealthDataPoint> removeDuplicates(
        const std::vector<HealthDataPoint> &points);
    /// The points by data type, types in the order they first appear, each list in input order.
    static std::vector<std::pair<HealthDataType, std::vector<HealthDataPoint>>>
    groupDataPointsByType(const std::vector<HealthDataPoint> &points);
};

} // namespace velmora
