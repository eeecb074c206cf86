#pragma once

#include "core/foundation/logger.h"
#include "features/integrations/garmin/history_file_parsing/garmin_file.h"
#include "stores/settings/models/athlete_settings.h"

#include <optional>

namespace velmora {

/// Five heart-rate zones and the maximum heart rate of a Garmin export.
struct GarminHeartRateZonesResult
{
    ZoneList<HeartRateZone> zones;
    int64_t maxHeartRate = 0;
};

/// Seven power zones per lower-cased sport (in order of first appearance), in percent of that
/// sport's FTP as the profile keeps them, and the FTP in watts.
struct GarminPowerZonesResult
{
    ZoneSets<PowerZone> zonesBySport;
    int64_t ftp = 0;
};

/// The heart-rate zone file: the first object's five floors and maximum; nothing when the file
/// holds no usable zones. Never fails.
std::optional<GarminHeartRateZonesResult> parseGarminHeartRateZones(
    const GarminFile &file, Logger &logger = getLogger("integrations"));

/// The power zone file; nothing when no element gives zones. Never fails.
std::optional<GarminPowerZonesResult> parseGarminPowerZones(
    const GarminFile &file, Logger &logger = getLogger("integrations"));

} // namespace velmora
