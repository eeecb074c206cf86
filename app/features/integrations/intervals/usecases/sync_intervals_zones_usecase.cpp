/*
 * Fetches the service's sport settings, folds them into the athlete profile and has the notifier
 * store the result. The merge is a free function without I/O that the use case passes to
 * modifySettings, so it works on the settings handed over there, not on a copy read before the
 * request. A failed or throwing fetch is reported as a network failure. A mapping error travels
 * back through the result of modifySettings, so it is reported as a save failure, like trouble
 * with saving itself.
 */
#include "features/integrations/intervals/usecases/sync_intervals_zones_usecase.h"

#include "features/integrations/intervals/intervals_api_client.h"
#include "features/integrations/intervals/intervals_zone_mapper.h"
#include "stores/settings/providers/athlete_settings_notifier.h"

#include <exception>

namespace velmora {

// The working values start as the profile's own, so whatever no entry supplies stays as it was.
// The first entry that does not decode ends the merge with its error, and since the changes are
// put together only after the loop, nothing of the earlier entries gets through.
Result<AthleteSettings> applyIntervalsSportSettings(
    const std::vector<IntervalsSportSettings> &entries, const AthleteSettings &profile)
{
    AthleteSettingsChanges changes;
    ZoneList<HeartRateZone> heartRate = profile.heartRateZones;
    ZoneList<PowerZone> power = profile.powerZones;
    ZoneList<PaceZone> pace = profile.paceZones;
    int64_t maxHeartRate = profile.maxHeartRate;
    int64_t ftp = profile.ftp;
    bool heartRateTaken = false;
    for (const IntervalsSportSettings &entry : entries) {
        const auto types = entry.typeNames();
        if (types.isFailure())
            return types.error();
        // An entry without type names passes both the ride and the run test below, so it can set
        // power and pace at once.
        const bool allSports = types.value().isEmpty();
        if (allSports || types.value().contains(QStringLiteral("Ride"))
            || types.value().contains(QStringLiteral("VirtualRide"))) {
            const auto zones = IntervalsZoneMapper::mapPowerZones(entry);
            if (zones.isFailure())
                return zones.error();
            // Zones and FTP are taken independently, and later entries win. With a "Ride" entry
            // (zones, FTP 250) followed by a "VirtualRide" entry (no zones, FTP 240), the profile
            // gets the zones of the first and the FTP of the second.
            if (!zones.value().empty())
                power = zones.value();
            if (entry.ftp)
                ftp = *entry.ftp;
        }
        if (allSports || types.value().contains(QStringLiteral("Run"))) {
            const auto zones = IntervalsZoneMapper::mapPaceZones(entry, profile.speedUnit);
            if (zones.isFailure())
                return zones.error();
            if (!zones.value().empty())
                pace = zones.value();
        }
        // The sport plays no part here; list order decides. With entries of maximum 185 without
        // zones, 190 with zones and 200 with zones, the result is 190 and the second entry's
        // zones. The third is skipped whole, so its heart-rate zones are not even mapped and
        // cannot fail the merge.
        if (!heartRateTaken) {
            const auto zones = IntervalsZoneMapper::mapHeartRateZones(entry);
            if (zones.isFailure())
                return zones.error();
            if (!zones.value().empty()) {
                heartRate = zones.value();
                heartRateTaken = true;
            }
            if (entry.maxHr)
                maxHeartRate = *entry.maxHr;
        }
    }
    changes.heartRateZones = heartRate;
    changes.powerZones = power;
    changes.paceZones = pace;
    changes.maxHeartRate = maxHeartRate;
    changes.ftp = ftp;
    return profile.copyWith(changes);
}

SyncIntervalsZonesUseCase::SyncIntervalsZonesUseCase(
    IntervalsApiClient &client, std::shared_ptr<AthleteSettingsNotifier> profile)
    : m_client(client), m_profile(std::move(profile))
{
}

std::optional<SyncZonesFailure> SyncIntervalsZonesUseCase::call(const SyncIntervalsZonesParams &)
{
    // A Failure serves as the starting value until the assignment inside the try replaces it.
    Result<std::vector<IntervalsSportSettings>> fetched = Failure();
    try {
        fetched = m_client.getSportSettings();
    } catch (const std::exception &e) {
        return SyncZonesFailure::networkFailure(
            QStringLiteral("Unexpected network error: ") + QString::fromUtf8(e.what()));
    }
    if (fetched.isFailure())
        return SyncZonesFailure::networkFailure(
            QStringLiteral("Failed to fetch sport settings: ") + fetched.error().message);
    // Tested before the profile holder, so an empty list succeeds even when there is no holder.
    if (fetched.value().empty())
        return std::nullopt;
    if (!m_profile)
        return SyncZonesFailure::saveFailure(QStringLiteral(
            "Failed to save athlete settings: the athlete profile is not available"));
    const std::vector<IntervalsSportSettings> entries = fetched.value();
    VoidResult saved = Failure();
    try {
        // The lambda borrows entries by reference, so it must run before this function returns.
        saved = m_profile->modifySettings([&entries](const AthleteSettings &current) {
            return applyIntervalsSportSettings(entries, current);
        });
    } catch (const std::exception &e) {
        saved = Failure(QString::fromUtf8(e.what()));
    }
    if (saved.isFailure())
        return SyncZonesFailure::saveFailure(
            QStringLiteral("Failed to save athlete settings: ") + saved.error().message);
    return std::nullopt;
}

} // namespace velmora
