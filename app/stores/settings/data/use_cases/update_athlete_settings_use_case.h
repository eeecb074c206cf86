#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"

#include <memory>

namespace velmora {

struct UpdatePowerZonesParams
{
    ZoneSets<PowerZone> zonesBySport; // lower-case sport name -> zones
    int64_t ftp = 0;
};

struct UpdateHeartRateZonesParams
{
    ZoneList<HeartRateZone> zones;
    int64_t maxHeartRate = 0;
};

/// Replaces zones from an imported Garmin history: the local store first, then the cloud one,
/// whose outcome is only logged.
class UpdateAthleteSettingsUseCase
{
public:
    UpdateAthleteSettingsUseCase(std::shared_ptr<AbstractAthleteSettingsRepository> localRepository,
        std::shared_ptr<AbstractAthleteSettingsRepository> cloudRepository,
        Logger &logger = getLogger("settings"));

    VoidResult updatePowerZones(const UpdatePowerZonesParams &params);
    VoidResult updateHeartRateZones(const UpdateHeartRateZonesParams &params);
    /// True when the local profile already holds exactly these zones with this FTP or maximum
    /// heart rate, so that applying them would change nothing (a re-import of one export).
    bool holdsPowerZones(const UpdatePowerZonesParams &params);
    bool holdsHeartRateZones(const UpdateHeartRateZonesParams &params);

private:
    std::shared_ptr<AbstractAthleteSettingsRepository> m_local;
    std::shared_ptr<AbstractAthleteSettingsRepository> m_cloud;
    Logger &m_logger;
};

/// Registered for lookups; it has no operations.
class SaveAthleteSettingsUseCase
{
};

/// Registered for lookups; it has no operations.
class SyncAthleteSettingsUseCase
{
};

} // namespace velmora
