#pragma once

#include "features/integrations/intervals/models/intervals_sport_settings.h"
#include "features/integrations/intervals/usecases/sync_zones_failures.h"
#include "stores/settings/models/athlete_settings.h"

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class AthleteSettingsNotifier;
class IntervalsApiClient;

struct SyncIntervalsZonesParams
{
};

/// The profile with the zones, FTP and maximum heart rate of the service's sport settings:
/// power from the last entry for all sports or a ride, pace from the last for all sports or a
/// run, heart rate (with the maximum heart rate seen up to it) from the first entry that has
/// heart-rate zones. Fails when a boundary or name has the wrong type.
Result<AthleteSettings> applyIntervalsSportSettings(
    const std::vector<IntervalsSportSettings> &entries, const AthleteSettings &profile);

/// Copies the service's zones into the athlete profile through the one profile holder, so the
/// pages show them and an edit made meanwhile stays. Blocks; call it from a worker.
class SyncIntervalsZonesUseCase
{
public:
    SyncIntervalsZonesUseCase(
        IntervalsApiClient &client, std::shared_ptr<AthleteSettingsNotifier> profile);

    /// Nothing on success (an empty list leaves the profile untouched), else the failure.
    std::optional<SyncZonesFailure> call(const SyncIntervalsZonesParams &params = {});

private:
    IntervalsApiClient &m_client;
    std::shared_ptr<AthleteSettingsNotifier> m_profile;
};

} // namespace velmora
