#pragma once

#include "core/foundation/types/backup_enums.h"
#include "core/foundation/types/clock.h"

#include <functional>
#include <optional>

namespace velmora {

/// The backup settings as the observer reads them.
struct BackupSchedule
{
    BackupLocation location = BackupLocation::none;
    ICloudBackupFrequency frequency = ICloudBackupFrequency::afterSync;
    std::optional<DateTime> lastICloudBackup;
};

/// Access to the settings holder: nothing while there is no settings context yet.
class BackupSettingsAccess
{
public:
    virtual ~BackupSettingsAccess() = default;
    virtual std::optional<BackupSchedule> current() const = 0;
    virtual void recordLastICloudBackup(const DateTime &when) = 0;
};

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

/// Runs the daily iCloud backup when the application becomes active again and the last one is
/// at least 24 hours old.
class BackupLifecycleObserver
{
public:
    BackupLifecycleObserver(BackupSettingsAccess &settings, std::function<bool()> runBackup,
        const Clock &clock = Clock::system());

    void didChangeAppLifecycleState(AppLifecycleState state);
    bool isBusy() const { return m_busy; }
    std::optional<DateTime> lastBackupTime() const { return m_lastBackup; }

private:
    void checkDailyBackup();
    void handleAppBackground();

    BackupSettingsAccess &m_settings;
    std::function<bool()> m_runBackup;
    const Clock &m_clock;
    std::optional<DateTime> m_lastBackup;
    bool m_busy = false;
};

} // namespace velmora
