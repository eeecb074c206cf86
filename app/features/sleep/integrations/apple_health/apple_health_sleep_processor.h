#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <vector>

namespace velmora {

/// Sleep categories the health store delivers.
enum class AppleHealthSleepCategory {
    asleep,
    awakeInBed,
    awake,
    deep,
    inBed,
    light,
    outOfBed,
    rem,
    session,
    unknown,
    other
};
QString appleHealthSleepCategoryName(AppleHealthSleepCategory category);

/// One health-store sleep sample.
struct AppleHealthSleepSample
{
    AppleHealthSleepCategory category = AppleHealthSleepCategory::unknown;
    DateTime start;
    DateTime end;
    QString sourceDeviceId;
    QString sourceId;
    QString sourceName;
    QString recordingMethod = QStringLiteral("unknown");
};

/// Turns a sync window's samples (every source mixed) into one apple_health_sleeps record per
/// source and night, keyed by SQL column name. Durations are whole minutes, as the table
/// keeps them. Sessions split at gaps of more than two hours after the last appended sample.
class AppleHealthSleepProcessor
{
public:
    static std::vector<ValueMap> processSleepData(
        const std::vector<AppleHealthSleepSample> &samples);
    static QString sleepSourceKey(const AppleHealthSleepSample &sample);
    /// JSON text; over 102 400 characters or unencodable becomes a small error object.
    static QString encodeJsonSafely(const Value &value);
};

} // namespace velmora

namespace velmora {

struct SleepStores;

/// Writes processed records (upsert on id), then each record's phases from its hypnogram
/// text; a failed phase write puts the row back as it was. Stops at the first failure.
VoidResult saveAppleHealthSleepRecords(SleepStores stores, const std::vector<ValueMap> &records);

} // namespace velmora
