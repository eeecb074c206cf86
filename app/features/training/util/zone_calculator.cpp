#include "features/training/util/zone_calculator.h"

#include "features/training/util/sample_series.h"

#include <algorithm>

namespace velmora {

namespace {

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

std::vector<ValueMap> sortedByTimestampText(std::vector<ValueMap> samples)
{
    std::stable_sort(samples.begin(), samples.end(), [](const ValueMap &a, const ValueMap &b) {
        return a["timestamp"].toString() < b["timestamp"].toString();
    });
    return samples;
}

// Walks the samples and credits each gap to the zone index of its earlier value.
template<typename ReadValue, typename ZoneOf>
std::vector<int64_t> walk(const std::vector<ValueMap> &samples, size_t zoneCount, ReadValue read, ZoneOf zoneOf)
{
    std::vector<int64_t> out(zoneCount, 0);
    if (zoneCount == 0)
        return out;
    std::optional<std::pair<DateTime, double>> reference;
    for (const ValueMap &sample : sortedByTimestampText(samples)) {
        const auto time = parseTimestamp(sample["timestamp"].toString());
        const auto value = read(sample["value"]);
        if (time.isFailure() || !value)
            continue;
        if (reference) {
            if (auto zone = zoneOf(reference->second))
                out[*zone] += wholeSecondsBetween(reference->first, time.value());
        }
        reference = std::make_pair(time.value(), *value);
    }
    return out;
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
    if (!ok || ms > 8'640'000'000'000'000LL || ms < -8'640'000'000'000'000LL)
        return Failure(QStringLiteral("Invalid timestamp format: ") + text, QStringLiteral("format"));
    return DateTime::fromMillisecondsSinceEpoch(ms);
}

std::vector<int64_t> calculateHrZoneDurations(const std::vector<ValueMap> &samples, const ZoneList<HeartRateZone> &zones)
{
    if (zones.empty())
        return {};
    const auto &low = lowestBoundaryZone(zones);
    const auto &high = highestBoundaryZone(zones);
    auto indexOf = [&](const HeartRateZone &z) {
        return size_t(std::find_if(zones.begin(), zones.end(), [&](const auto &p) { return p.get() == &z; }) - zones.begin());
    };
    const size_t lowIndex = indexOf(low);
    const size_t highIndex = indexOf(high);
    return walk(
        samples, zones.size(), [](const Value &v) -> std::optional<double> {
            if (auto i = v.asInt())
                return double(*i);
            return std::nullopt;
        },
        [&](double v) -> std::optional<size_t> {
            if (v <= double(low.lowerBound))
                return lowIndex;
            if (v >= double(high.upperBound))
                return highIndex;
            for (size_t k = 0; k < zones.size(); ++k) {
                if (double(zones[k]->lowerBound) <= v && v <= double(zones[k]->upperBound))
                    return k;
            }
            return std::nullopt;
        });
}

std::vector<int64_t> calculatePaceZoneDurations(
    const std::vector<ValueMap> &samples, const ZoneList<PaceZone> &zones, bool toMiles)
{
    if (zones.empty())
        return {};
    const auto &low = lowestBoundaryPaceZone(zones);
    const auto &high = highestBoundaryPaceZone(zones);
    auto indexOf = [&](const PaceZone &z) {
        return size_t(std::find_if(zones.begin(), zones.end(), [&](const auto &p) { return p.get() == &z; }) - zones.begin());
    };
    const size_t lowIndex = indexOf(low);
    const size_t highIndex = indexOf(high);
    return walk(
        samples, zones.size(), [&](const Value &v) -> std::optional<double> {
            if (!v.isDouble())
                return std::nullopt;
            return toMiles ? v.toDouble() * 0.621371 : v.toDouble();
        },
        [&](double speed) -> std::optional<size_t> {
            // Standing still has no pace; it is no zone, least of all the fastest.
            if (!(speed > 0))
                return std::nullopt;
            const double pace = 60.0 / speed;
            if (pace <= low.lowerBound)
                return lowIndex;
            if (pace >= high.upperBound)
                return highIndex;
            for (size_t k = 0; k < zones.size(); ++k) {
                const auto &z = *zones[k];
                if ((z.upperBound <= pace && pace <= z.lowerBound) || (z.lowerBound <= pace && pace <= z.upperBound))
                    return k;
            }
            return std::nullopt;
        });
}

} // namespace velmora
