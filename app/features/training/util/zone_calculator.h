#pragma once

#include "core/types/time_series_map.h"

#include "core/types/date_time.h"
#include "core/types/result.h"
#include "core/types/value.h"
#include "features/settings/models/athlete_settings.h"

#include <map>
#include <optional>
#include <vector>

namespace velmora {

/// Seconds per zone from rows {"timestamp": ISO-8601 or epoch-ms text, "value": bpm}. Each gap
/// goes to the zone of its earlier sample, found by heartRateZoneIndex: every gap is in a zone.
std::vector<int64_t> calculateHrZoneDurations(
    const std::vector<ValueMap> &samples, const ZoneList<HeartRateZone> &zones);

/// Seconds per pace zone from speed rows in km/h (mph after conversion with toMiles), by
/// paceZoneIndex: standing still counts in the slowest zone.
std::vector<int64_t> calculatePaceZoneDurations(
    const std::vector<ValueMap> &samples, const ZoneList<PaceZone> &zones, bool toMiles);

/// The same straight from a stored, time-ordered series, without building rows per sample.
std::vector<int64_t> calculateHrZoneDurationsForSeries(
    const TimeSeriesMap<DateTime, int64_t> &series, const ZoneList<HeartRateZone> &zones);
std::vector<int64_t> calculatePaceZoneDurationsForSeries(
    const TimeSeriesMap<DateTime, double> &series, const ZoneList<PaceZone> &zones, bool toMiles);

/// The zone with the smallest lower bound / largest upper bound; later zones win ties.
/// The list must not be empty.
const HeartRateZone &lowestBoundaryZone(const ZoneList<HeartRateZone> &zones);
const HeartRateZone &highestBoundaryZone(const ZoneList<HeartRateZone> &zones);
const PaceZone &lowestBoundaryPaceZone(const ZoneList<PaceZone> &zones);
const PaceZone &highestBoundaryPaceZone(const ZoneList<PaceZone> &zones);

/// ISO-8601, else integer milliseconds since the epoch (local); else the format failure
/// "Invalid timestamp format: " + text.
Result<DateTime> parseTimestamp(const QString &text);

} // namespace velmora
