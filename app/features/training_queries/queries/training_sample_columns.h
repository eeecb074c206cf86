#pragma once

#include "stores/samples/duckdb/training/lap_samples.h"

#include <QStringList>

#include <optional>
#include <set>

namespace velmora {

/// The sample-store columns a range query needs for its variables and flags (heart rate,
/// position, speed); none without variables, whatever the flags.
std::optional<std::set<SampleColumn>> trainingSampleColumnsForRangeQuery(
    const std::optional<QStringList> &variables, bool heartRate, bool position, bool speed);

} // namespace velmora
