#pragma once

#include "core/registry/service_registry.h"
#include "integrations/sync_loading_state.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace velmora {

class AppLocalizations;
class BackgroundWork;
class PreferencesStore;

/// The observable sync state of the interface: whether any sync runs, which integrations
/// sync, their status lines, per-domain progress and the last-sync times. Provider syncs
/// report into it from workers; each burst of changes is republished on the controller's own
/// thread as one changed() signal, so views subscribe there and never poll. Registered once
/// at start-up; its start reads the stored last-sync times on a worker.
class SyncLoadingController : public QObject, public SyncReporter, public LifecycleService
{
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY changed)
    Q_PROPERTY(QStringList syncingIntegrations READ syncingIntegrations NOTIFY changed)

public:
    SyncLoadingController(std::shared_ptr<PreferencesStore> preferences, BackgroundWork &work,
        const Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~SyncLoadingController() override;

    // Reporter side: any thread.
    void startSync(const AvailableIntegration &integration) override;
    void setSyncStatus(const QString &name, const QString &message) override;
    void updateSyncProgress(const QString &name, DomainType domain, int count,
        SyncDataTypeStatus status = SyncDataTypeStatus::inProgress, std::optional<int> totalCount = {}) override;
    void finishSync(const AvailableIntegration &integration) override;

    // Reader side.
    bool isSyncing() const { return m_state->isSyncing(); }
    /// Source keys in the order their syncs started.
    QStringList syncingIntegrations() const { return m_state->syncingIntegrations(); }
    std::optional<QString> syncStatus(const QString &name) const { return m_state->syncStatus(name); }
    std::map<QString, std::vector<SyncDataTypeProgress>> getAllSyncProgress() const
    {
        return m_state->getAllSyncProgress();
    }
    std::optional<DateTime> getLastSyncTimestamp(const AvailableIntegration &integration) const
    {
        return m_state->getLastSyncTimestamp(integration);
    }
    QString getLastSyncDisplayText(const AvailableIntegration &integration, const AppLocalizations &localizations) const;

    void onStart() override;

Q_SIGNALS:
    void changed();

private:
    struct Publisher;

    std::shared_ptr<PreferencesStore> m_preferences;
    BackgroundWork &m_work;
    const Clock &m_clock;
    // Shared with the work that reads the stored times, which may outlive a closed controller.
    std::shared_ptr<SyncLoadingState> m_state;
    std::shared_ptr<Publisher> m_publisher;
};

} // namespace velmora
