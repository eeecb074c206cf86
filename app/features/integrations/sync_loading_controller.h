#pragma once

#include "features/integrations/sync_loading_state.h"

#include <QObject>

#include <memory>

namespace velmora {

class PreferencesStore;
class ServiceRegistry;

/// The observable sync state of the interface: which integrations sync, their status lines and
/// per-domain progress. The provider syncs report to it from workers; it keeps the rules in a
/// SyncLoadingState and republishes each change on its own thread, where the views read it.
class SyncLoadingController final : public QObject, public SyncReporter
{
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
public:
    /// Without preferences the last-sync times live in memory only.
    explicit SyncLoadingController(std::shared_ptr<PreferencesStore> preferences = {},
        const Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~SyncLoadingController() override;

    void startSync(const AvailableIntegration &integration) override;
    void setSyncStatus(const QString &name, const QString &message) override;
    void updateSyncProgress(const QString &name, DomainType domain, int count,
        SyncDataTypeStatus status = SyncDataTypeStatus::inProgress,
        std::optional<int> totalCount = {}) override;
    void finishSync(const AvailableIntegration &integration) override;

    /// The values as last published on this object's thread.
    bool isSyncing() const { return m_isSyncing; }
    /// Names of the integrations in sync, in the order their syncs started.
    QStringList syncingIntegrations() const { return m_integrations; }
    /// The status line of an integration in sync.
    std::optional<QString> syncStatus(const QString &name) const;
    /// Integration name to its progress entries, only for those with at least one.
    std::map<QString, std::vector<SyncDataTypeProgress>> getAllSyncProgress() const
    {
        return m_progress;
    }
    std::optional<DateTime> getLastSyncTimestamp(const AvailableIntegration &integration) const;
    /// The progress the integration's last finished run ended with. Thread-safe.
    std::vector<SyncDataTypeProgress> lastRunProgress(const QString &name) const
    {
        return m_state.lastRunProgress(name);
    }

Q_SIGNALS:
    void isSyncingChanged(bool isSyncing);
    /// Any of the values above changed.
    void changed();

private:
    void schedulePublish();
    void publish();

    std::shared_ptr<PreferencesStore> m_preferences;
    SyncLoadingState m_state;
    bool m_isSyncing = false;
    QStringList m_integrations;
    std::map<QString, QString> m_statuses;
    std::map<QString, std::vector<SyncDataTypeProgress>> m_progress;
};

/// Registers the one SyncLoadingController, on the registry's preferences when there are some.
void registerSyncLoadingServices(ServiceRegistry &registry);

} // namespace velmora
