/*
 * Keeps the sync state that several threads may write and read under one mutex. A report takes the
 * lock, alters the data, releases the lock and then calls changed(), which runs the listener on
 * the reporting thread. A run enters through startSync, gathers statuses and progress, and leaves
 * through finishSync, which sets its progress aside and stamps the time.
 */
#include "features/integrations/sync_loading_state.h"

#include "core/foundation/l10n/texts/sync_texts.h"

#include <algorithm>

namespace velmora {

// The clock is held by reference and must outlive this object.
SyncLoadingState::SyncLoadingState(LastSyncTimes times, const Clock &clock)
    : m_times(std::move(times)), m_clock(clock)
{
}

void SyncLoadingState::setOnChanged(std::function<void()> onChanged)
{
    std::lock_guard lock(m_mutex);
    m_onChanged = std::move(onChanged);
}

void SyncLoadingState::changed()
{
    // Copied under the lock but called after it: the listener may call the getters, which lock the
    // same non-recursive mutex and would deadlock.
    std::function<void()> notify;
    {
        std::lock_guard lock(m_mutex);
        notify = m_onChanged;
    }
    if (notify)
        notify();
}

void SyncLoadingState::startSync(const AvailableIntegration &integration)
{
    {
        std::lock_guard lock(m_mutex);
        const QString &name = integration.name();
        // A repeated start keeps the name's place in the order and adds no duplicate, but still
        // resets progress and status.
        if (std::find(m_syncing.begin(), m_syncing.end(), name) == m_syncing.end())
            m_syncing.push_back(name);
        m_progress[name].clear();
        m_statuses[name] = tx(l10n::syncStarting);
    }
    changed();
}

void SyncLoadingState::setSyncStatus(const QString &name, const QString &message)
{
    {
        std::lock_guard lock(m_mutex);
        m_statuses[name] = message;
    }
    changed();
}

void SyncLoadingState::updateSyncProgress(const QString &name, DomainType domain, int count,
    SyncDataTypeStatus status, std::optional<int> totalCount)
{
    {
        std::lock_guard lock(m_mutex);
        auto &entries = m_progress[name];
        // A report replaces the domain's whole entry, total included: 3 of 10 followed by 4
        // without a total leaves no total.
        const SyncDataTypeProgress progress {domain, count, totalCount, status};
        auto it = std::find_if(
            entries.begin(), entries.end(), [&](const auto &e) { return e.domain == domain; });
        if (it == entries.end())
            entries.push_back(progress);
        else
            *it = progress;
    }
    changed();
}

void SyncLoadingState::finishSync(const AvailableIntegration &integration)
{
    const QString &name = integration.name();
    {
        std::lock_guard lock(m_mutex);
        m_syncing.erase(std::remove(m_syncing.begin(), m_syncing.end(), name), m_syncing.end());
        m_statuses.erase(name);
        // What the run reached stays readable after it ended (the refresh's closing toast).
        auto progress = m_progress.find(name);
        // A run without any progress stores an empty list, replacing the one from the run before.
        m_lastRunProgress[name] = progress == m_progress.end()
            ? std::vector<SyncDataTypeProgress> {}
            : std::move(progress->second);
        m_progress.erase(name);
    }
    changed();
    // Every run ends here, failed ones too: the time says when the source was last asked.
    const DateTime now = m_clock.now();
    // The write happens without the lock, so a slow store blocks no reader; the time in memory
    // changes only once it is stored.
    if (m_times.save(integration, now)) {
        {
            std::lock_guard lock(m_mutex);
            m_lastSync[name] = now;
        }
        changed();
    }
}

bool SyncLoadingState::isSyncing() const
{
    std::lock_guard lock(m_mutex);
    return !m_syncing.empty();
}

QStringList SyncLoadingState::syncingIntegrations() const
{
    std::lock_guard lock(m_mutex);
    return QStringList(m_syncing.begin(), m_syncing.end());
}

std::optional<QString> SyncLoadingState::syncStatus(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_statuses.find(name);
    return it == m_statuses.end() ? std::nullopt : std::optional(it->second);
}

std::map<QString, std::vector<SyncDataTypeProgress>> SyncLoadingState::getAllSyncProgress() const
{
    std::lock_guard lock(m_mutex);
    std::map<QString, std::vector<SyncDataTypeProgress>> all;
    // startSync leaves an empty entry until the first progress report, and that is not passed on.
    for (const auto &[name, entries] : m_progress)
        if (!entries.empty())
            all.emplace(name, entries);
    return all;
}

std::optional<DateTime> SyncLoadingState::getLastSyncTimestamp(
    const AvailableIntegration &integration) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_lastSync.find(integration.name());
    // Empty both for a name never loaded or saved and for one loaded without a stored time.
    return it == m_lastSync.end() ? std::nullopt : it->second;
}

void SyncLoadingState::loadLastSyncTimestamps()
{
    for (const IntegrationPtr &integration : getAvailableIntegrations()) {
        const std::optional<DateTime> time = m_times.load(*integration);
        {
            // Taken per entry, so neither the store read nor the callback runs under it; a missing
            // time is recorded as well.
            std::lock_guard lock(m_mutex);
            m_lastSync[integration->name()] = time;
        }
        changed();
    }
}

std::vector<SyncDataTypeProgress> SyncLoadingState::lastRunProgress(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_lastRunProgress.find(name);
    return it == m_lastRunProgress.end() ? std::vector<SyncDataTypeProgress> {} : it->second;
}

} // namespace velmora
