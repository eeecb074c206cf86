#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/types/integrations.h"
#include "features/integrations/sync_progress.h"

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace velmora {

/// The rules of the sync progress holder without its signals: which integrations sync, their
/// status lines, per-domain progress and last-sync times, stamped in the preferences when a
/// run finishes, whatever its outcome. The interface's observable holder keeps one and
/// republishes it on each change. Thread-safe; onChanged runs on the calling thread after the
/// change, outside the lock.
class SyncLoadingState final : public SyncReporter
{
public:
    explicit SyncLoadingState(LastSyncTimes times, const Clock &clock = Clock::system());

    void setOnChanged(std::function<void()> onChanged);

    void startSync(const AvailableIntegration &integration) override;
    void setSyncStatus(const QString &name, const QString &message) override;
    void updateSyncProgress(const QString &name, DomainType domain, int count,
        SyncDataTypeStatus status = SyncDataTypeStatus::inProgress,
        std::optional<int> totalCount = {}) override;
    void finishSync(const AvailableIntegration &integration) override;

    bool isSyncing() const;
    QStringList syncingIntegrations() const;
    std::optional<QString> syncStatus(const QString &name) const;
    /// Integration to its domains' progress in first-reported order; only non-empty ones.
    std::map<QString, std::vector<SyncDataTypeProgress>> getAllSyncProgress() const;
    std::optional<DateTime> getLastSyncTimestamp(const AvailableIntegration &integration) const;
    /// The progress the integration's last finished run had when it ended (empty before one).
    std::vector<SyncDataTypeProgress> lastRunProgress(const QString &name) const;

    /// Reads back the stored times of the connectable kinds.
    void loadLastSyncTimestamps();

private:
    void changed();

    LastSyncTimes m_times;
    const Clock &m_clock;
    mutable std::mutex m_mutex;
    std::function<void()> m_onChanged;
    std::vector<QString> m_syncing;
    std::map<QString, QString> m_statuses;
    std::map<QString, std::vector<SyncDataTypeProgress>> m_progress;
    std::map<QString, std::optional<DateTime>> m_lastSync;
    std::map<QString, std::vector<SyncDataTypeProgress>> m_lastRunProgress;
};

} // namespace velmora
