#pragma once

#include "core/foundation/types/result.h"
#include "features/integrations/intervals/models/intervals_sport_settings.h"
#include "stores/settings/models/athlete_settings.h"

namespace velmora {

/// The profile's zones from one sport-settings entry. The service's boundary lists are upper
/// bounds: n bounds give n zones, the first from 0 and each from the previous bound. An absent or
/// empty list gives no zones; an element of the wrong type fails.
class IntervalsZoneMapper
{
public:
    /// Whole beats per minute; each zone starts one beat above the previous one's upper bound.
    static Result<ZoneList<HeartRateZone>> mapHeartRateZones(
        const IntervalsSportSettings &settings);
    /// Percent of FTP, as the service and the profile both keep them.
    static Result<ZoneList<PowerZone>> mapPowerZones(const IntervalsSportSettings &settings);
    /// The service gives percentages of the threshold pace (a speed); the profile keeps minutes
    /// per kilometre or mile, slow end first. Without a threshold pace there is nothing to convert
    /// and no zones come back.
    static Result<ZoneList<PaceZone>> mapPaceZones(
        const IntervalsSportSettings &settings, SpeedUnit unit);

    /// The slow end of the slowest zone, which starts at standing still.
    static constexpr double kSlowestPaceMinutes = 60.0;
};

} // namespace velmora
