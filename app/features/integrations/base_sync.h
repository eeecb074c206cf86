// Integrations: the one sync function, progress reporting, the backend's
// error records, the OAuth flow and the provider syncs over the savers below.
#pragma once

#include "core/foundation/http/api_error.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/integrations.h"
#include "core/foundation/utils/date_time_range.h"
#include "stores/settings/settings_model.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace velmora {

class Clock;

/// Why a sync failed; a backend refusal carries its record.
struct SyncError
{
    QString message;
    std::optional<ApiError> apiError;

    static SyncError fromApi(ApiError error);
};

/// The outcome of one sync: nothing on success.
using SyncOutcome = std::optional<SyncError>;

/// A provider's run over a range. Runs on a worker; blocks until done.
using ProviderSync = std::function<SyncOutcome(const DateTimeRange &range)>;

/// What the sync function needs of the window and the settings; every call may come from a
/// worker. Without a window the reads answer nothing and the snackbar is dropped.
class SyncShell
{
public:
    virtual ~SyncShell() = default;
    virtual void showErrorSnackbar(const QString &title, const QString &message) = 0;
    virtual void showSuccessSnackbar(const QString &title, const QString &message) = 0;
    virtual void showInfoSnackbar(const QString &title, const QString &message) = 0;
    virtual std::optional<SettingsModel> currentSettings() = 0;
    /// Backs up both stores to iCloud Drive; true when a set was written.
    virtual bool backupDatabases() = 0;
    /// Stores the settings with this last backup time.
    virtual void recordICloudBackup(const DateTime &at) = 0;
};

/// The provider run of each kind; an empty one does nothing. intervals.icu and Apple Health
/// reach their own issues' syncs through these slots.
struct SyncProviders
{
    ProviderSync oura = {};
    ProviderSync polar = {};
    ProviderSync garmin = {};
    ProviderSync intervals = {};
    ProviderSync appleHealth = {};
};

/// The one sync function, registered under the tag "syncFunction". One run per integration
/// kind at a time; a call for a kind that is syncing returns at once. Thread-safe.
class SyncFunction
{
public:
    SyncFunction(SyncProviders providers, std::shared_ptr<SyncShell> shell, const Clock &clock,
        Logger &logger = getLogger("integrations"));

    /// Runs the integration's sync over the range, then the backup the settings ask for.
    /// Completes at once, without error, when that integration is already syncing.
    SyncOutcome operator()(const AvailableIntegration &integration, const DateTimeRange &range);

    bool isSyncing(const AvailableIntegration &integration) const;

private:
    SyncOutcome baseSync(const AvailableIntegration &integration, const DateTimeRange &range);
    void handleIntegrationError(const ApiError &error, const QString &service);
    void triggerBackupIfNeeded();

    SyncProviders m_providers;
    std::shared_ptr<SyncShell> m_shell;
    const Clock &m_clock;
    Logger &m_log;
    mutable std::mutex m_mutex;
    std::unordered_map<AvailableIntegration, bool, std::hash<AvailableIntegration>> m_guard;
};

/// A new sync function with its own, empty guard.
std::shared_ptr<SyncFunction> statefulBaseSync(SyncProviders providers,
    std::shared_ptr<SyncShell> shell, const Clock &clock,
    Logger &logger = getLogger("integrations"));

} // namespace velmora
