#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/clock.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"

#include <QString>

#include <mutex>

namespace velmora {

/// The athlete profile as <base>/settings/athlete_settings.json, one compact JSON object,
/// replaced atomically. A file that cannot be decoded is reported and moved aside
/// ("<name>.corrupt-<stamp>"), so the user's data survives and saving works again.
/// Overlapping calls are serialised.
class FileAthleteSettingsRepository final : public AbstractAthleteSettingsRepository
{
public:
    /// With defaultsWithoutDisk (under the UI test runner) loads give the defaults and saves
    /// write nothing.
    explicit FileAthleteSettingsRepository(QString baseDirectory,
        const Clock &clock = Clock::system(), bool defaultsWithoutDisk = false,
        Logger &logger = getLogger("settings"));

    Result<AthleteSettings> loadAthleteSettings() override;
    VoidResult saveAthleteSettings(const AthleteSettings &settings) override;
    VoidResult updatePowerZonesFromGarmin(
        const ZoneSets<PowerZone> &zonesBySport, int64_t ftp) override;
    VoidResult updateHeartRateZonesFromGarmin(
        const ZoneList<HeartRateZone> &zones, int64_t maxHeartRate) override;

    QString filePath() const;

private:
    Result<AthleteSettings> loadLocked();
    VoidResult saveLocked(const AthleteSettings &settings);

    QString m_baseDirectory;
    const Clock &m_clock;
    bool m_defaultsWithoutDisk;
    Logger &m_logger;
    std::recursive_mutex m_mutex;
};

} // namespace velmora
