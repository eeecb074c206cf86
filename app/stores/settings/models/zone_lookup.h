#pragma once

#include "stores/settings/models/athlete_settings.h"

#include <cstddef>
#include <optional>

namespace velmora {

// The zone of one reading, such that every reading has exactly one zone and the time in zones
// adds up to the time measured: at or beyond the end zones' outer bounds the end zone (of equal
// end zones the later one); otherwise the first zone in list order that holds it (bounds
// included); between two zones (138.5 between one ending at 138 and one starting at 139) the
// less intense neighbour. None only for an empty list.

/// A heart rate in beats per minute.
std::optional<size_t> heartRateZoneIndex(const ZoneList<HeartRateZone> &zones, double bpm);
/// Power in percent of FTP.
std::optional<size_t> powerZoneIndex(const ZoneList<PowerZone> &zones, double percentOfFtp);
/// A pace in minutes per unit of the zones; the bounds may run either way. A smaller pace is
/// more intense; no pace (standing still: 0, infinite or not a number) is the slowest zone.
std::optional<size_t> paceZoneIndex(const ZoneList<PaceZone> &zones, double pace);

} // namespace velmora
