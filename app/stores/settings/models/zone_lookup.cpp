#include "stores/settings/models/zone_lookup.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

// The zone with the smallest lower bound and the one with the largest upper bound, the later
// zone on equal bounds.
template<typename Zone> std::pair<size_t, size_t> endZones(const ZoneList<Zone> &zones)
{
    size_t lowest = 0, highest = 0;
    for (size_t k = 0; k < zones.size(); ++k) {
        if (zones[k]->lowerBound <= zones[lowest]->lowerBound)
            lowest = k;
        if (zones[k]->upperBound >= zones[highest]->upperBound)
            highest = k;
    }
    return {lowest, highest};
}

// Bounds rising with intensity (heart rate, power).
template<typename Zone> std::optional<size_t> risingZoneIndex(const ZoneList<Zone> &zones, double v)
{
    if (zones.empty())
        return std::nullopt;
    const auto [lowest, highest] = endZones(zones);
    if (std::isnan(v) || v <= double(zones[lowest]->lowerBound))
        return lowest;
    if (v >= double(zones[highest]->upperBound))
        return highest;
    for (size_t k = 0; k < zones.size(); ++k)
        if (double(zones[k]->lowerBound) <= v && v <= double(zones[k]->upperBound))
            return k;
    // In a gap: the zone whose top lies nearest under the reading.
    std::optional<size_t> below;
    for (size_t k = 0; k < zones.size(); ++k)
        if (double(zones[k]->upperBound) < v
            && (!below || zones[k]->upperBound >= zones[*below]->upperBound))
            below = k;
    return below ? below : std::optional<size_t>(lowest);
}

} // namespace

std::optional<size_t> heartRateZoneIndex(const ZoneList<HeartRateZone> &zones, double bpm)
{
    return risingZoneIndex(zones, bpm);
}

std::optional<size_t> powerZoneIndex(const ZoneList<PowerZone> &zones, double percentOfFtp)
{
    return risingZoneIndex(zones, percentOfFtp);
}

std::optional<size_t> paceZoneIndex(const ZoneList<PaceZone> &zones, double pace)
{
    if (zones.empty())
        return std::nullopt;
    // With either orientation of the bounds the smallest lower bound belongs to the fastest zone
    // and the largest upper bound to the slowest.
    const auto [fastest, slowest] = endZones(zones);
    if (!(pace > 0) || !std::isfinite(pace))
        return slowest;
    if (pace <= zones[fastest]->lowerBound)
        return fastest;
    if (pace >= zones[slowest]->upperBound)
        return slowest;
    for (size_t k = 0; k < zones.size(); ++k) {
        const auto &z = *zones[k];
        if ((z.upperBound <= pace && pace <= z.lowerBound)
            || (z.lowerBound <= pace && pace <= z.upperBound))
            return k;
    }
    // In a gap: the slower neighbour, the zone whose fast end lies nearest above the pace.
    std::optional<size_t> slower;
    const auto fastEnd
        = [&zones](size_t k) { return std::min(zones[k]->lowerBound, zones[k]->upperBound); };
    for (size_t k = 0; k < zones.size(); ++k)
        if (fastEnd(k) > pace && (!slower || fastEnd(k) <= fastEnd(*slower)))
            slower = k;
    return slower ? slower : std::optional<size_t>(slowest);
}

} // namespace velmora
