/*
 * Brings sync reports from worker threads to the interface: each report goes straight into the
 * locked state, whose change callback has the values copied on this object's thread. Readers of
 * the flag, names, statuses and progress get those copies without a lock, so they must call on
 * that thread. Last-sync times and last-run progress come directly from the state instead and can
 * be ahead of the copies.
 */
#include "features/integrations/sync_loading_controller.h"

#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/registry/service_registry.h"

#include <QThread>

namespace velmora {

namespace {

std::shared_ptr<PreferencesStore> orInMemory(std::shared_ptr<PreferencesStore> preferences)
{
    return preferences ? std::move(preferences) : std::make_shared<InMemoryPreferencesStore>();
}

} // namespace

// m_preferences must stay declared before m_state: LastSyncTimes keeps a reference to the store it
// points to.
SyncLoadingController::SyncLoadingController(
    std::shared_ptr<PreferencesStore> preferences, const Clock &clock, QObject *parent)
    : QObject(parent), m_preferences(orInMemory(std::move(preferences))),
      m_state(LastSyncTimes(*m_preferences), clock)
{
    m_state.setOnChanged([this] { schedulePublish(); });
    m_state.loadLastSyncTimestamps();
}

SyncLoadingController::~SyncLoadingController()
{
    // The callback captures this, so it is detached before any member is destroyed.
    m_state.setOnChanged({});
}

void SyncLoadingController::startSync(const AvailableIntegration &integration)
{
    m_state.startSync(integration);
}

void SyncLoadingController::setSyncStatus(const QString &name, const QString &message)
{
    m_state.setSyncStatus(name, message);
}

void SyncLoadingController::updateSyncProgress(const QString &name, DomainType domain, int count,
    SyncDataTypeStatus status, std::optional<int> totalCount)
{
    m_state.updateSyncProgress(name, domain, count, status, totalCount);
}

void SyncLoadingController::finishSync(const AvailableIntegration &integration)
{
    m_state.finishSync(integration);
}

std::optional<QString> SyncLoadingController::syncStatus(const QString &name) const
{
    auto it = m_statuses.find(name);
    return it == m_statuses.end() ? std::nullopt : std::optional(it->second);
}

std::optional<DateTime> SyncLoadingController::getLastSyncTimestamp(
    const AvailableIntegration &integration) const
{
    return m_state.getLastSyncTimestamp(integration);
}

void SyncLoadingController::schedulePublish()
{
    // Reports come from the syncs' workers; the views read the values on this object's thread.
    if (QThread::currentThread() == thread())
        publish();
    else
        QMetaObject::invokeMethod(this, &SyncLoadingController::publish, Qt::QueuedConnection);
}

void SyncLoadingController::publish()
{
    // Each publication reads the state whole, so a burst of queued reports shows its latest.
    const bool syncing = m_state.isSyncing();
    // Each getter locks on its own, so a report can land between two reads; it then schedules a
    // further publication.
    m_integrations = m_state.syncingIntegrations();
    m_statuses.clear();
    // Only names in sync get a status; one that finished since the list was read has none and is
    // skipped.
    for (const QString &name : std::as_const(m_integrations))
        if (auto status = m_state.syncStatus(name))
            m_statuses[name] = *status;
    m_progress = m_state.getAllSyncProgress();
    // Compared before the assignment below; the copies are all set before a signal goes out, so
    // slots read the new values.
    const bool flagChanged = syncing != m_isSyncing;
    m_isSyncing = syncing;
    Q_EMIT changed();
    if (flagChanged)
        Q_EMIT isSyncingChanged(syncing);
}

void registerSyncLoadingServices(ServiceRegistry &registry)
{
    // A second call leaves the registered controller in place.
    if (registry.isRegistered<SyncLoadingController>())
        return;
    registry.put(std::make_shared<SyncLoadingController>(registry.tryFind<PreferencesStore>()));
}

} // namespace velmora

#include "moc_sync_loading_controller.cpp"
