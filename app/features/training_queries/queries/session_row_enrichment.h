#pragma once

#include "core/foundation/types/value.h"
#include "features/training_queries/queries/get_training_samples.h"
#include "features/training_queries/queries/training_range_plan.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "stores/settings/models/athlete_settings.h"

#include <QString>

#include <map>
#include <optional>

namespace velmora {

struct SplitAnalysis;

/// The names of a session's device as the range rows carry them.
struct SessionDeviceNames
{
    QString product;
    QString deviceType;
    QString manufacturer;
};

/// What one session row is enriched with; each may be absent.
struct SessionRowExtras
{
    const TrainingSamplesData *samples = nullptr;
    const SplitAnalysis *split = nullptr;
    const SessionDeviceNames *device = nullptr;
    /// Seconds at each value of the series whose zones the store summed (hr, speed, power);
    /// such a series is then not among the samples.
    const std::map<SampleColumn, SecondsAtValues> *secondsAt = nullptr;
    /// The session's total effort from its stored scores.
    std::optional<double> effort;
};

/// One `training_sessions` result row as a flat query row: the selected columns under
/// "training.<field>", then device, split, zone and maximum-pace keys, "crumbTrailLocations",
/// the asked sample lists, "id", "integration" and "domainType".
ValueMap mapRangeRow(const ValueMap &row, const TrainingRangePlan &plan,
    const AthleteSettings &settings, const SessionRowExtras &extras);

} // namespace velmora
