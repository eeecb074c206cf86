#pragma once

#include "core/foundation/types/result.h"
#include "features/analytics/util/sample_series.h"

#include <QString>

#include <functional>
#include <optional>

namespace velmora {

class DatabaseExecutor;
struct AthleteSettings;

/// What the estimates read of a saved session.
struct CapacitySessionInput
{
    QString id;
    QString type;
    int64_t durationSec = 0;
    SampleSeries hrSamples; // merged over laps, bpm
    SampleSeries paceSamples; // merged over laps, min/km
};

struct CapacityEstimationResult
{
    std::optional<int64_t> ftpa; // s/km
    std::optional<int64_t> lthr; // bpm
    std::optional<double> vo2max;
};

/// Estimates threshold pace, threshold heart rate and VO2max from a saved session and keeps
/// them in capacity_estimates, one set per session: a re-save replaces the set.
class CapacityEstimationService
{
public:
    using UuidGenerator = std::function<QString()>;

    static Result<CapacityEstimationResult> estimateForSession(const AthleteSettings &settings,
        DatabaseExecutor &database, const CapacitySessionInput &session,
        const UuidGenerator &uuid = {});

    static bool isRunningSession(const QString &type);
};

} // namespace velmora
