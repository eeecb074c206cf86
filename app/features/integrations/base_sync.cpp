/*
 * Runs one provider sync per integration kind at a time, with a mutex-guarded map as the record of
 * what is running. operator() marks the kind, lets baseSync() call the provider slot, turns a
 * std::exception into a SyncError, shows the errors that need the user, clears the mark and
 * announces the stored data. baseSync() goes on to the iCloud backup unless the provider reported
 * a failure. The lock covers just the map accesses, so different kinds can sync side by side.
 */
#include "features/integrations/base_sync.h"

#include "core/foundation/l10n/texts/sync_texts.h"

#include "core/foundation/common/stored_data_changes.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/clock.h"

namespace velmora {

SyncError SyncError::fromApi(ApiError error)
{
    // The text is read before the record is moved from; the other way round it would describe an
    // emptied error.
    QString message = error.toString();
    return {std::move(message), std::move(error)};
}

SyncFunction::SyncFunction(
    SyncProviders providers, std::shared_ptr<SyncShell> shell, const Clock &clock, Logger &logger)
    : m_providers(std::move(providers)), m_shell(std::move(shell)), m_clock(clock), m_log(logger)
{
}

bool SyncFunction::isSyncing(const AvailableIntegration &integration) const
{
    // find() and not operator[]: asking must not add an entry, and a kind that was never synced
    // reads as idle.
    std::lock_guard lock(m_mutex);
    auto it = m_guard.find(integration);
    return it != m_guard.end() && it->second;
}

SyncOutcome SyncFunction::operator()(
    const AvailableIntegration &integration, const DateTimeRange &range)
{
    {
        std::lock_guard lock(m_mutex);
        // try_emplace leaves an existing entry alone. The first call for a kind inserts false and
        // passes; a second call during that run finds true and returns.
        auto [it, added] = m_guard.try_emplace(integration, false);
        if (it->second) {
            m_log.debug(QStringLiteral("Already syncing, skipping...."));
            return std::nullopt;
        }
        it->second = true; // set before anything can wait, so two calls never both pass
    }
    m_log.debug(QStringLiteral("Starting sync for %1, start time: %2")
                    .arg(integration.name(), m_clock.now().toString()));
    SyncOutcome outcome;
    // The mutex is free here, because the provider blocks until done and isSyncing() must still
    // answer meanwhile.
    try {
        outcome = baseSync(integration, range);
    } catch (const std::exception &e) {
        // A missing store or client must not leave the kind marked as syncing for good.
        outcome = SyncError {QString::fromUtf8(e.what()), std::nullopt};
        m_log.error(QStringLiteral("Sync of %1 failed").arg(integration.name()), outcome->message);
    }
    // A caught exception carries no apiError, so it is logged and returned but shows no snackbar.
    if (outcome && outcome->apiError && needsUserAction(*outcome->apiError))
        handleIntegrationError(*outcome->apiError, integration.name());
    {
        // The mark goes before the announcement, so a listener that reacts with a new sync is not
        // turned away by this run.
        std::lock_guard lock(m_mutex);
        m_guard[integration] = false;
    }
    // Also after a failure: what the run stored before it stopped is kept.
    StoredDataChanges::instance().announce();
    return outcome;
}

SyncOutcome SyncFunction::baseSync(
    const AvailableIntegration &integration, const DateTimeRange &range)
{
    const ProviderSync *provider = nullptr;
    if (integration == OuraIntegration())
        provider = &m_providers.oura;
    else if (integration == PolarIntegration())
        provider = &m_providers.polar;
    else if (integration == GarminIntegration())
        provider = &m_providers.garmin;
    else if (integration == IntervalsIntegration())
        provider = &m_providers.intervals;
    else if (integration == AppleHealthIntegration()) {
        m_log.warning(
            QStringLiteral(
                "AppleHealthIntegrationInfoController not found, creating new Health instance: ")
            + QStringLiteral("not registered"));
        provider = &m_providers.appleHealth;
    }
    // The pointer is null for a kind without a slot here, and calling an empty std::function would
    // throw. Both cases skip the run and still reach the backup.
    if (provider && *provider) {
        SyncOutcome outcome = (*provider)(range);
        if (outcome)
            return outcome; // a failed sync makes no backup
    }
    triggerBackupIfNeeded();
    return std::nullopt;
}

void SyncFunction::handleIntegrationError(const ApiError &error, const QString &service)
{
    if (!needsUserAction(error) || !m_shell)
        return;
    m_shell->showErrorSnackbar(tx(l10n::syncSyncErrorTitle).arg(service),
        getUserFriendlyMessage(error.errorCode, service));
}

void SyncFunction::triggerBackupIfNeeded()
{
    if (!m_shell)
        return;
    const std::optional<SettingsModel> settings = m_shell->currentSettings();
    if (!settings || settings->backupLocation != BackupLocation::iCloud
        || settings->backupFrequency != ICloudBackupFrequency::afterSync)
        return;
    // Taken before the backup starts: with a backup from 10:00 to 10:03, 10:00 is recorded, so
    // data stored during those minutes does not count as backed up.
    const DateTime started = m_clock.now();
    m_log.info(QStringLiteral("Triggering iCloud backup after sync..."));
    // The time is recorded for a written backup alone; a failed one is logged and leaves the
    // sync's outcome a success.
    if (m_shell->backupDatabases()) {
        m_log.info(QStringLiteral("iCloud backup completed after sync"));
        m_shell->recordICloudBackup(started);
    } else {
        m_log.warning(QStringLiteral("iCloud backup failed after sync"));
    }
}

// Functions made by separate calls do not block each other, so callers must share one instance.
// The clock and logger are kept by reference and must outlive it.
std::shared_ptr<SyncFunction> statefulBaseSync(
    SyncProviders providers, std::shared_ptr<SyncShell> shell, const Clock &clock, Logger &logger)
{
    return std::make_shared<SyncFunction>(std::move(providers), std::move(shell), clock, logger);
}

} // namespace velmora
