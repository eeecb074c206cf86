#pragma once

#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"

#include <memory>

namespace velmora {

class AthleteSettingsNotifier;

/// The athlete settings repository that the rest of the application finds in the registry:
/// every load and save goes through the one holder, so a page, an import or a sync writes onto
/// the current profile and the holder never keeps a stale one.
class AthleteSettingsHolderRepository final : public AbstractAthleteSettingsRepository
{
public:
    explicit AthleteSettingsHolderRepository(std::shared_ptr<AthleteSettingsNotifier> holder);

    /// The held profile, loading it first; the load's failure while nothing better is known.
    Result<AthleteSettings> loadAthleteSettings() override;
    VoidResult saveAthleteSettings(const AthleteSettings &settings) override;
    VoidResult updatePowerZonesFromGarmin(
        const ZoneSets<PowerZone> &zonesBySport, int64_t ftp) override;
    VoidResult updateHeartRateZonesFromGarmin(
        const ZoneList<HeartRateZone> &zones, int64_t maxHeartRate) override;

private:
    std::shared_ptr<AthleteSettingsNotifier> m_holder;
};

} // namespace velmora
