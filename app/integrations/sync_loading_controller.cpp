#include "integrations/sync_loading_controller.h"

#include "common/background_work.h"
#include "common/storage/preferences_store.h"
#include "logger.h"

#include <QPointer>

#include <atomic>

namespace velmora {

/// Hands the state's changes to the controller's thread. Workers only touch the flag and the
/// owner's delivery; the pointer is read on the interface thread.
struct SyncLoadingController::Publisher
{
    QPointer<SyncLoadingController> target;
    BackgroundWork *work = nullptr;
    // One queued signal at a time: a fast sync's many reports fold into few repaints.
    std::atomic<bool> pending = false;
};

SyncLoadingController::SyncLoadingController(
    std::shared_ptr<PreferencesStore> preferences, BackgroundWork &work, const Clock &clock, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_work(work), m_clock(clock),
      m_state(std::make_shared<SyncLoadingState>(LastSyncTimes(*m_preferences), clock)),
      m_publisher(std::make_shared<Publisher>())
{
    m_publisher->target = this;
    m_publisher->work = &work;
    m_state->setOnChanged([publisher = std::weak_ptr<Publisher>(m_publisher)] {
        auto p = publisher.lock();
        if (!p || p->pending.exchange(true))
            return;
        p->work->deliver([p] {
            p->pending = false;
            if (p->target)
                Q_EMIT p->target->changed();
        });
    });
}

SyncLoadingController::~SyncLoadingController()
{
    m_state->setOnChanged({});
}

void SyncLoadingController::startSync(const AvailableIntegration &integration)
{
    m_state->startSync(integration);
}

void SyncLoadingController::setSyncStatus(const QString &name, const QString &message)
{
    m_state->setSyncStatus(name, message);
}

void SyncLoadingController::updateSyncProgress(
    const QString &name, DomainType domain, int count, SyncDataTypeStatus status, std::optional<int> totalCount)
{
    m_state->updateSyncProgress(name, domain, count, status, totalCount);
}

void SyncLoadingController::finishSync(const AvailableIntegration &integration)
{
    m_state->finishSync(integration);
}

QString SyncLoadingController::getLastSyncDisplayText(
    const AvailableIntegration &integration, const AppLocalizations &localizations) const
{
    return lastSyncDisplayText(getLastSyncTimestamp(integration), localizations, m_clock);
}

void SyncLoadingController::onStart()
{
    // The preferences file may be slow to read; the times arrive with a changed() signal.
    m_work.start([state = m_state, preferences = m_preferences] {
        try {
            state->loadLastSyncTimestamps();
        } catch (const std::exception &e) {
            getLogger("integrations").warning(
                QStringLiteral("Failed to load last sync timestamps: ") + QString::fromUtf8(e.what()));
        }
    });
}

} // namespace velmora
