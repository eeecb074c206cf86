#pragma once

#include "core/foundation/types/time_series_map.h"

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/settings/models/athlete_settings.h"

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
/// Seconds per power zone; the zones' bounds are percentages of the FTP, and values below or
/// above every zone go to the end zones. Nothing without zones or a positive FTP.
std::vector<int64_t> calculatePowerZoneDurationsForSeries(
    const TimeSeriesMap<DateTime, double> &series, const ZoneList<PowerZone> &zones, int64_t ftp);

/// The same from the seconds spent at each value, (value, seconds), as the sample store sums
/// them: equal to the walk over the series those seconds came from.
std::vector<int64_t> calculateHrZoneDurationsFromSeconds(
    const std::vector<std::pair<double, int64_t>> &secondsAt, const ZoneList<HeartRateZone> &zones);
std::vector<int64_t> calculatePaceZoneDurationsFromSeconds(
    const std::vector<std::pair<double, int64_t>> &secondsAt, const ZoneList<PaceZone> &zones,
    bool toMiles);
std::vector<int64_t> calculatePowerZoneDurationsFromSeconds(
    const std::vector<std::pair<double, int64_t>> &secondsAt, const ZoneList<PowerZone> &zones,
    int64_t ftp);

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
