/*
 * Turns heart-rate or speed samples into whole seconds per zone. Row input is first sorted and
 * parsed into time and value pairs, while a stored series is used as it is; both then go through
 * one walk that takes the zone lookup as a function. The file also picks the outermost zones of a
 * list and parses the timestamps that the row path needs.
 */
#include "features/training/util/zone_calculator.h"

#include "features/settings/models/zone_lookup.h"
#include "features/training/util/sample_series.h"

#include <algorithm>

namespace velmora {

namespace {

// Equality counts in both comparisons, so among zones with the same bound the later one replaces
// the pick.
template<typename Zone>
const Zone &pickZone(const ZoneList<Zone> &zones, bool lowest)
{
    const Zone *pick = zones.front().get();
    for (const auto &zone : zones) {
        if (lowest ? zone->lowerBound <= pick->lowerBound : zone->upperBound >= pick->upperBound)
            pick = zone.get();
    }
    return *pick;
}

// Texts of one fixed ISO form sort in the order of their times. The sort is stable, so rows with
// equal text keep their input order.
std::vector<ValueMap> sortedByTimestampText(std::vector<ValueMap> samples)
{
    std::stable_sort(samples.begin(), samples.end(), [](const ValueMap &a, const ValueMap &b) {
        return a["timestamp"].toString() < b["timestamp"].toString();
    });
    return samples;
}

// Credits each gap of a time-ordered series to the zone index of its earlier value.
template<typename Series, typename ZoneOf>
std::vector<int64_t> walkSeries(const Series &series, size_t zoneCount, ZoneOf zoneOf)
{
    // Samples at 0 s in zone 0, at 10 s in zone 1 and at 25 s give zone 0 ten seconds and zone 1
    // fifteen; the last sample starts no gap and adds nothing. A gap after a value without a zone
    // is not counted.
    std::vector<int64_t> out(zoneCount, 0);
    if (zoneCount == 0)
        return out;
    const DateTime *previousTime = nullptr;
    std::optional<size_t> previousZone;
    for (const auto &[time, value] : series) {
        if (previousTime && previousZone)
            out[*previousZone] += wholeSecondsBetween(*previousTime, time);
        previousTime = &time;
        previousZone = zoneOf(double(value));
    }
    return out;
}

// Rows {"timestamp", "value"} in timestamp order, without the ones that cannot be read.
template<typename ReadValue>
std::vector<std::pair<DateTime, double>> readRows(const std::vector<ValueMap> &samples, ReadValue read)
{
    std::vector<std::pair<DateTime, double>> series;
    series.reserve(samples.size());
    for (const ValueMap &sample : sortedByTimestampText(samples)) {
        // A dropped row leaves no hole: with rows at 0, 10 and 20 s and the middle one unreadable,
        // the first row's zone gets all 20 s.
        const auto time = parseTimestamp(sample["timestamp"].toString());
        const auto value = read(sample["value"]);
        if (time.isSuccess() && value)
            series.emplace_back(time.value(), *value);
    }
    return series;
}

auto hrZoneOf(const ZoneList<HeartRateZone> &zones)
{
    return [&zones](double bpm) { return heartRateZoneIndex(zones, bpm); };
}

// At 12 km/h the pace is 60 / 12 = 5 min/km; with toMiles the speed becomes about 7.46 mph and the
// pace about 8.05 min per mile. The lambda refers to the caller's zones, which must outlive it.
auto paceZoneOf(const ZoneList<PaceZone> &zones, bool toMiles)
{
    return [&zones, toMiles](double kmh) -> std::optional<size_t> {
        const double speed = toMiles ? kmh * 0.621371 : kmh;
        // Standing still has no pace: the slowest zone takes it.
        return paceZoneIndex(zones, speed > 0 ? 60.0 / speed : 0.0);
    };
}

} // namespace

const HeartRateZone &lowestBoundaryZone(const ZoneList<HeartRateZone> &zones) { return pickZone(zones, true); }
const HeartRateZone &highestBoundaryZone(const ZoneList<HeartRateZone> &zones) { return pickZone(zones, false); }
const PaceZone &lowestBoundaryPaceZone(const ZoneList<PaceZone> &zones) { return pickZone(zones, true); }
const PaceZone &highestBoundaryPaceZone(const ZoneList<PaceZone> &zones) { return pickZone(zones, false); }

Result<DateTime> parseTimestamp(const QString &text)
{
    if (auto parsed = DateTime::tryParse(text))
        return *parsed;
    bool ok = false;
    const qlonglong ms = text.toLongLong(&ok);
    // The largest accepted value is 8.64e18 in microseconds, which still fits a signed 64-bit
    // integer.
    if (!ok || ms > 8'640'000'000'000'000LL || ms < -8'640'000'000'000'000LL)
        return Failure(QStringLiteral("Invalid timestamp format: ") + text, FailureKind::format);
    return DateTime::fromMillisecondsSinceEpoch(ms);
}

std::vector<int64_t> calculateHrZoneDurations(const std::vector<ValueMap> &samples, const ZoneList<HeartRateZone> &zones)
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
    // No sorting here: the walk relies on the series already being in time order.
    return walkSeries(series, zones.size(), hrZoneOf(zones));
}

std::vector<int64_t> calculatePaceZoneDurations(
    const std::vector<ValueMap> &samples, const ZoneList<PaceZone> &zones, bool toMiles)
{
    if (zones.empty())
        return {};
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

} // namespace velmora
