#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <map>
#include <vector>

namespace velmora {

/// Writers of a day's intraday samples (Garmin heart rate, Polar steps and zone time, Oura MET
/// and classes) and the range reader. Each writer replaces the day's samples in one
/// transaction and returns a store failure; nothing is written, and success is returned, when
/// the sample store is not registered or not open. Times are stored as instants and read back
/// as local times.
class ActivitySamplesRepository
{
public:
    explicit ActivitySamplesRepository(ServiceRegistry &registry);

    /// `heartRateText`: JSON object from seconds after the start to beats per minute. The start
    /// is `startTimeInSeconds` when it is an epoch time (the Garmin feeds), else the day's local
    /// midnight plus both start values.
    VoidResult saveGarminActivitySamples(const QString &summaryId, const DateTime &day,
        const QString &heartRateText, int64_t startTimeInSeconds, int64_t startTimeOffsetInSeconds);
    /// "<epoch ms>;<steps>" and "<epoch ms>;<zone>;<seconds>" items separated by ",". The day's
    /// id is its local midnight as ISO-8601 text.
    VoidResult savePolarActivitySamples(
        const DateTime &day, const QString &stepsText, const QString &zonesText);
    /// MET items separated by "," every `metIntervalSec`; classes every 5 minutes, either one
    /// digit per item without separators or comma-separated names or digits.
    VoidResult saveOuraActivitySamples(const QString &activityId, const QString &metText,
        const QString &classText, const DateTime &start, double metIntervalSec);

    /// Per local day in [from, to): {"timestamp", "metric", "value"} for every non-null value.
    /// Empty on any failure.
    std::map<DateTime, std::vector<ValueMap>> getActivitySamplesForRange(
        const DateTime &from, const DateTime &to, const QString &sourceKey);

private:
    ServiceRegistry &m_registry;
};

} // namespace velmora
