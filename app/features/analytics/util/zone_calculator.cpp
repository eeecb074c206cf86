/*
 * Turns heart rate, speed or power samples into seconds per training zone, one total per zone in
 * the order of the zone list. Row input is first sorted and parsed into a series, a stored series
 * is walked directly, and seconds already summed per value skip the walk. All three routes share
 * the same value-to-zone functions, so a change to a zone rule belongs there and reaches each
 * route alike. Without zones the result is an empty list, not a list of zeros.
 */
#include "features/analytics/util/zone_calculator.h"

#include "features/analytics/util/sample_series.h"
#include "stores/settings/models/zone_lookup.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The result refers to a zone held by the list, so it must not be used after the list has let go
// of that zone.
template<typename Zone> const Zone &pickZone(const ZoneList<Zone> &zones, bool lowest)
{
    const Zone *pick = zones.front().get();
    for (const auto &zone : zones) {
        if (lowest ? zone->lowerBound <= pick->lowerBound : zone->upperBound >= pick->upperBound)
            pick = zone.get();
    }
    return *pick;
}

std::vector<ValueMap> sortedByTimestampText(std::vector<ValueMap> samples)
{
    // Text order matches time order when the timestamps share one format, length and time zone.
    // The sort is stable, so rows with equal timestamps keep their input order.
    std::stable_sort(samples.begin(), samples.end(), [](const ValueMap &a, const ValueMap &b) {
        return a["timestamp"].toString() < b["timestamp"].toString();
    });
    return samples;
}

// Credits each gap of a time-ordered series to the zone index of its earlier value.
template<typename Series, typename ZoneOf>
std::vector<int64_t> walkSeries(const Series &series, size_t zoneCount, ZoneOf zoneOf)
{
    std::vector<int64_t> out(zoneCount, 0);
    if (zoneCount == 0)
        return out;
    const DateTime *previousTime = nullptr;
    std::optional<size_t> previousZone;
    for (const auto &[time, value] : series) {
        // Samples at 0, 10 and 25 s in zones 0, 1 and 1 give 10 s to zone 0 and 15 s to zone 1.
        // The last sample earns nothing, as no gap follows it, and a gap after a value without a
        // zone is not counted. Each gap is cut to whole seconds before it is added.
        if (previousTime && previousZone)
            out[*previousZone] += wholeSecondsBetween(*previousTime, time);
        // This points at the element instead of copying it, so the series must keep its elements
        // in place during the loop.
        previousTime = &time;
        previousZone = zoneOf(double(value));
    }
    return out;
}

// Credits the seconds at each value to that value's zone index.
template<typename ZoneOf>
std::vector<int64_t> walkSeconds(
    const std::vector<std::pair<double, int64_t>> &secondsAt, size_t zoneCount, ZoneOf zoneOf)
{
    std::vector<int64_t> out(zoneCount, 0);
    // The pairs only add up, so their order is free and a value may occur more than once.
    for (const auto &[value, seconds] : secondsAt)
        if (const std::optional<size_t> zone = zoneOf(value))
            out[*zone] += seconds;
    return out;
}

// Rows {"timestamp", "value"} in timestamp order, without the ones that cannot be read.
template<typename ReadValue>
std::vector<std::pair<DateTime, double>> readRows(
    const std::vector<ValueMap> &samples, ReadValue read)
{
    std::vector<std::pair<DateTime, double>> series;
    series.reserve(samples.size());
    for (const ValueMap &sample : sortedByTimestampText(samples)) {
        // A dropped row does not break the walk: with rows at 0, 5 and 10 s and the middle one
        // unreadable, the zone of the first gets all 10 s.
        const auto time = parseTimestamp(sample["timestamp"].toString());
        const auto value = read(sample["value"]);
        if (time.isSuccess() && value)
            series.emplace_back(time.value(), *value);
    }
    return series;
}

// The function returned here, like those of the two helpers below, holds the zone list by
// reference and must not outlive it.
auto hrZoneOf(const ZoneList<HeartRateZone> &zones)
{
    return [&zones](double bpm) { return heartRateZoneIndex(zones, bpm); };
}

// Zones are bounded in minutes per distance, so speed is inverted: 12 km/h becomes 5 min/km, or
// about 8.05 min/mile with toMiles.
auto paceZoneOf(const ZoneList<PaceZone> &zones, bool toMiles)
{
    return [&zones, toMiles](double kmh) -> std::optional<size_t> {
        const double speed = toMiles ? kmh * 0.621371 : kmh;
        // Standing still has no pace: the slowest zone takes it.
        return paceZoneIndex(zones, speed > 0 ? 60.0 / speed : 0.0);
    };
}

// Finds the two end zones once, up front, so that the returned function need not look for them at
// each sample. Needs at least one zone and a positive ftp, which the callers check; 225 W at an
// ftp of 250 is then looked up as 90 %.
auto powerZoneOf(const ZoneList<PowerZone> &zones, int64_t ftp)
{
    size_t lowest = 0, highest = 0;
    for (size_t i = 0; i < zones.size(); ++i) {
        if (zones[i]->lowerBound <= zones[lowest]->lowerBound)
            lowest = i;
        if (zones[i]->upperBound >= zones[highest]->upperBound)
            highest = i;
    }
    return [&zones, lowest, highest, ftp](double watts) -> std::optional<size_t> {
        // NaN fails every comparison below and would end up in the lowest zone, and infinity in an
        // end zone; without a zone their time is left out.
        if (!std::isfinite(watts))
            return std::nullopt;
        const double percent = watts / double(ftp) * 100.0;
        if (percent < zones[lowest]->lowerBound)
            return lowest;
        if (percent > zones[highest]->upperBound)
            return highest;
        // Remembers the zone with the highest lower bound not above percent, which makes the gap
        // rule independent of the list order. If zones overlap, the first in the list that
        // contains percent wins.
        std::optional<size_t> below;
        for (size_t k = 0; k < zones.size(); ++k) {
            if (zones[k]->lowerBound <= percent && percent <= zones[k]->upperBound)
                return k;
            // Between two zones' whole-number bounds (55.5 % of 0-55 and 56-75): the lower
            // zone.
            if (zones[k]->lowerBound <= percent
                && (!below || zones[k]->lowerBound > zones[*below]->lowerBound))
                below = k;
        }
        return below.value_or(lowest);
    };
}

} // namespace

const HeartRateZone &lowestBoundaryZone(const ZoneList<HeartRateZone> &zones)
{
    return pickZone(zones, true);
}
const HeartRateZone &highestBoundaryZone(const ZoneList<HeartRateZone> &zones)
{
    return pickZone(zones, false);
}
const PaceZone &lowestBoundaryPaceZone(const ZoneList<PaceZone> &zones)
{
    return pickZone(zones, true);
}
const PaceZone &highestBoundaryPaceZone(const ZoneList<PaceZone> &zones)
{
    return pickZone(zones, false);
}

Result<DateTime> parseTimestamp(const QString &text)
{
    // The date form is tried first, so digits that also parse as a date are not read as
    // milliseconds.
    if (auto parsed = DateTime::tryParse(text))
        return *parsed;
    bool ok = false;
    const qlonglong ms = text.toLongLong(&ok);
    // Qt clears ok when the text is no whole number or does not fit 64 bits. The two limits
    // themselves are still accepted.
    if (!ok || ms > 8'640'000'000'000'000LL || ms < -8'640'000'000'000'000LL)
        return Failure(QStringLiteral("Invalid timestamp format: ") + text, FailureKind::format);
    return DateTime::fromMillisecondsSinceEpoch(ms);
}

std::vector<int64_t> calculateHrZoneDurations(
    const std::vector<ValueMap> &samples, const ZoneList<HeartRateZone> &zones)
{
    if (zones.empty())
        return {};
    const auto series = readRows(samples, [](const Value &v) -> std::optional<double> {
        if (auto i = v.asInt())
            return double(*i);
        return std::nullopt;
    });
    return walkSeries(series, zones.size(), hrZoneOf(zones));
}

std::vector<int64_t> calculateHrZoneDurationsForSeries(
    const TimeSeriesMap<DateTime, int64_t> &series, const ZoneList<HeartRateZone> &zones)
{
    if (zones.empty())
        return {};
    return walkSeries(series, zones.size(), hrZoneOf(zones));
}

std::vector<int64_t> calculatePaceZoneDurations(
    const std::vector<ValueMap> &samples, const ZoneList<PaceZone> &zones, bool toMiles)
{
    if (zones.empty())
        return {};
    // A row whose value is not held as a double is dropped here, and its time goes to the sample
    // before it.
    const auto series = readRows(samples, [](const Value &v) -> std::optional<double> {
        if (!v.isDouble())
            return std::nullopt;
        return v.toDouble();
    });
    return walkSeries(series, zones.size(), paceZoneOf(zones, toMiles));
}

std::vector<int64_t> calculatePaceZoneDurationsForSeries(
    const TimeSeriesMap<DateTime, double> &series, const ZoneList<PaceZone> &zones, bool toMiles)
{
    if (zones.empty())
        return {};
    return walkSeries(series, zones.size(), paceZoneOf(zones, toMiles));
}

std::vector<int64_t> calculatePowerZoneDurationsForSeries(
    const TimeSeriesMap<DateTime, double> &series, const ZoneList<PowerZone> &zones, int64_t ftp)
{
    // ftp is a divisor in powerZoneOf, and that helper reads zones[0] at once, so both checks must
    // come before it is called.
    if (zones.empty() || ftp <= 0)
        return {};
    return walkSeries(series, zones.size(), powerZoneOf(zones, ftp));
}

std::vector<int64_t> calculateHrZoneDurationsFromSeconds(
    const std::vector<std::pair<double, int64_t>> &secondsAt, const ZoneList<HeartRateZone> &zones)
{
    if (zones.empty())
        return {};
    return walkSeconds(secondsAt, zones.size(), hrZoneOf(zones));
}

std::vector<int64_t> calculatePaceZoneDurationsFromSeconds(
    const std::vector<std::pair<double, int64_t>> &secondsAt, const ZoneList<PaceZone> &zones,
    bool toMiles)
{
    if (zones.empty())
        return {};
    return walkSeconds(secondsAt, zones.size(), paceZoneOf(zones, toMiles));
}

std::vector<int64_t> calculatePowerZoneDurationsFromSeconds(
    const std::vector<std::pair<double, int64_t>> &secondsAt, const ZoneList<PowerZone> &zones,
    int64_t ftp)
{
    if (zones.empty() || ftp <= 0)
        return {};
    return walkSeconds(secondsAt, zones.size(), powerZoneOf(zones, ftp));
}

} // namespace velmora
