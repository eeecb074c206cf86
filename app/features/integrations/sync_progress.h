#pragma once

#include "core/foundation/types/date_time.h"
#include "stores/samples/domain_type.h"

#include <QString>

#include <optional>

namespace velmora {

class AvailableIntegration;
class AppLocalizations;
class Clock;
class PreferencesStore;

enum class SyncDataTypeStatus { inProgress, completed, failed };

/// "SyncDataTypeStatus.completed".
QString syncDataTypeStatusText(SyncDataTypeStatus status);

/// Progress of one data domain of a running sync.
struct SyncDataTypeProgress
{
    DomainType domain = DomainType::training;
    int count = 0;
    std::optional<int> totalCount;
    SyncDataTypeStatus status = SyncDataTypeStatus::inProgress;

    /// "Syncing training sessions (3/10)", "12 sleep records synced", "stress records sync failed".
    QString getDisplayText() const;
    bool operator==(const SyncDataTypeProgress &) const = default;
};

/// What a provider sync reports while it runs. The sync progress holder of the interface
/// implements it; calls may come from a worker, so an implementation hands them to its own
/// thread.
class SyncReporter
{
public:
    virtual ~SyncReporter() = default;
    virtual void startSync(const AvailableIntegration &integration) = 0;
    virtual void setSyncStatus(const QString &name, const QString &message) = 0;
    virtual void updateSyncProgress(const QString &name, DomainType domain, int count,
        SyncDataTypeStatus status = SyncDataTypeStatus::inProgress,
        std::optional<int> totalCount = {})
        = 0;
    virtual void finishSync(const AvailableIntegration &integration) = 0;
};

/// Starts a provider run on construction and finishes it when it leaves scope, whatever the
/// way out, so no failure leaves an integration shown as syncing.
class SyncRun
{
public:
    SyncRun(SyncReporter &reporter, const AvailableIntegration &integration);
    ~SyncRun();
    SyncRun(const SyncRun &) = delete;
    SyncRun &operator=(const SyncRun &) = delete;

    void status(const QString &message);
    void progress(DomainType domain, int count,
        SyncDataTypeStatus status = SyncDataTypeStatus::inProgress,
        std::optional<int> totalCount = {});

private:
    SyncReporter &m_reporter;
    const AvailableIntegration &m_integration;
};

/// The last finished sync of each integration, kept in the preferences under the namespaced
/// "<name>_last_sync" as local ISO-8601 text. Thread-safe as the store is.
class LastSyncTimes
{
public:
    explicit LastSyncTimes(PreferencesStore &preferences);

    static QString key(const AvailableIntegration &integration);
    /// Writes the time; a failed write is logged and reported.
    bool save(const AvailableIntegration &integration, const DateTime &time);
    /// The stored time of Apple Health, Polar, Garmin and Oura; none for the other kinds
    /// (they keep none across restarts), for a missing key and for text that is no time.
    std::optional<DateTime> load(const AvailableIntegration &integration) const;

private:
    PreferencesStore &m_preferences;
};

/// "Never synced" (or its Finnish form) without a time, else the relative past-time text.
QString lastSyncDisplayText(
    const std::optional<DateTime> &time, const AppLocalizations &localizations, const Clock &clock);

} // namespace velmora
