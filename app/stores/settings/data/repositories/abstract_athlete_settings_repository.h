#pragma once

#include "core/foundation/types/result.h"
#include "stores/settings/models/athlete_settings.h"

namespace velmora {

/// Where the athlete profile is kept.
class AbstractAthleteSettingsRepository
{
public:
    virtual ~AbstractAthleteSettingsRepository() = default;
    /// The stored profile, or the defaults when there is none.
    virtual Result<AthleteSettings> loadAthleteSettings() = 0;
    /// Stores the profile, stamping updatedAt (and createdAt on the first save).
    virtual VoidResult saveAthleteSettings(const AthleteSettings &settings) = 0;
    /// powerZones become the "cycling" set (else the first one), ftp and the per-sport sets
    /// replaced. An empty map fails.
    virtual VoidResult updatePowerZonesFromGarmin(
        const ZoneSets<PowerZone> &zonesBySport, int64_t ftp)
        = 0;
    virtual VoidResult updateHeartRateZonesFromGarmin(
        const ZoneList<HeartRateZone> &zones, int64_t maxHeartRate)
        = 0;
};

/// The profile with Garmin power zones applied; a failure for an empty map.
Result<AthleteSettings> withGarminPowerZones(
    const AthleteSettings &settings, const ZoneSets<PowerZone> &zonesBySport, int64_t ftp);

} // namespace velmora
