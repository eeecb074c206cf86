#pragma once

#include "core/foundation/types/value.h"

#include <optional>

namespace velmora {

/// Merges the Garmin maps that describe one calendar day twice: the primary's value stands
/// unless it is missing or empty, or a counter at 0 while the secondary's is positive; sample
/// series and score maps are united and keys only the secondary has are added. The inputs are
/// not changed.
namespace GarminDataMerger {

/// A JSON night (primary) and a FIT night (secondary) of one date; nothing when both are absent.
/// The FIT night's offset keys are moved onto the merged night's start when the starts differ.
std::optional<ValueMap> mergeSleepData(
    const std::optional<ValueMap> &primary, const std::optional<ValueMap> &secondary);

/// A daily wellness day (primary) and a FIT day (secondary) of one date.
std::optional<ValueMap> mergeDailyActivityData(
    const std::optional<ValueMap> &primary, const std::optional<ValueMap> &secondary);

// The value rules, public for their tests.
Value preferCounter(const Value &primary, const Value &secondary);
Value preferString(const Value &a, const Value &b);
Value preferMap(const Value &a, const Value &b);
Value preferTimeSeriesString(const Value &a, const Value &b);
Value mergeStringKeyedMap(const Value &secondary, const Value &primary);

} // namespace GarminDataMerger

} // namespace velmora
