#pragma once

#include "query/engine/metric_query_readers.h"

#include <QSet>

namespace velmora {

class VelmoraDatabase;

/// The engine's rows of Apple Health data for "<domain>.<field>" variables: sleep, workouts,
/// daily activity and vitals, each domain only when a variable names it. Sleep durations and
/// time in bed are seconds, as for every other source.
Result<QueryRows> queryAppleHealthData(VelmoraDatabase &database, const DateTime &start,
    const DateTime &end, const QStringList &variables);
/// The domains the variables name; empty as soon as one variable is in the retired
/// "apple_health.<domain>." (or "health.") form.
QSet<QString> getAppleHealthDataTypesFromVariables(const QStringList &variables);

MetricQueryReaders::RangeReader makeAppleHealthMetricReader(VelmoraDatabase &database);

} // namespace velmora
