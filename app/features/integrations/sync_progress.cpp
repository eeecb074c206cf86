/*
 * Turns progress entries into localized sentences, ties a run's start and finish to a scope, and
 * stores last-sync times as text. SyncRun passes its calls on to the reporter under one
 * integration, while LastSyncTimes writes and reads through the same key so that both sides meet.
 * Store failures are logged and come back as false or as no time.
 */
#include "features/integrations/sync_progress.h"

#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/config.h"
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/sync_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/integrations.h"
#include "core/foundation/utils/relative_time.h"

namespace velmora {

namespace {

// Holds references only, so the texts it names must outlive it.
struct KindTexts
{
    const LocalizedText &inProgress;
    const LocalizedText &completed;
    const LocalizedText &failed;
};

/// Each kind's own sentences: Finnish bends the kind's name differently in each.
KindTexts kindTexts(DomainType domain)
{
    // There is no default case, so a compiler that checks enum switches can point at a kind added
    // later; training, and a value outside the enum, reach the last return.
    switch (domain) {
    case DomainType::training:
        break;
    case DomainType::sleep:
        return {l10n::syncSleepInProgress, l10n::syncSleepDone, l10n::syncSleepFailed};
    case DomainType::activity:
        return {l10n::syncActivityInProgress, l10n::syncActivityDone, l10n::syncActivityFailed};
    case DomainType::sensing:
        return {l10n::syncSensingInProgress, l10n::syncSensingDone, l10n::syncSensingFailed};
    case DomainType::stress:
        return {l10n::syncStressInProgress, l10n::syncStressDone, l10n::syncStressFailed};
    }
    return {l10n::syncTrainingInProgress, l10n::syncTrainingDone, l10n::syncTrainingFailed};
}

} // namespace

QString syncDataTypeStatusText(SyncDataTypeStatus status)
{
    switch (status) {
    case SyncDataTypeStatus::inProgress:
        return QStringLiteral("SyncDataTypeStatus.inProgress");
    case SyncDataTypeStatus::completed:
        return QStringLiteral("SyncDataTypeStatus.completed");
    case SyncDataTypeStatus::failed:
        return QStringLiteral("SyncDataTypeStatus.failed");
    }
    return {};
}

QString SyncDataTypeProgress::getDisplayText() const
{
    // Gives "3/10" for 3 with a total of 10 and "3" without one; a total of 0 still counts as
    // given.
    const QString countText
        = totalCount ? QStringLiteral("%1/%2").arg(count).arg(*totalCount) : QString::number(count);
    const KindTexts texts = kindTexts(domain);
    switch (status) {
    case SyncDataTypeStatus::inProgress:
        return tx(texts.inProgress).arg(countText);
    case SyncDataTypeStatus::completed:
        return tx(texts.completed).arg(countText);
    case SyncDataTypeStatus::failed:
        // The failed text takes no count.
        return tx(texts.failed);
    }
    return {};
}

// Keeps both arguments by reference, so they must outlive the run. If startSync throws, no object
// exists and finishSync is not called.
SyncRun::SyncRun(SyncReporter &reporter, const AvailableIntegration &integration)
    : m_reporter(reporter), m_integration(integration)
{
    m_reporter.startSync(m_integration);
}

// Runs during stack unwinding too. Destructors are noexcept by default, so an exception leaving
// finishSync would end the program.
SyncRun::~SyncRun()
{
    m_reporter.finishSync(m_integration);
}

void SyncRun::status(const QString &message)
{
    m_reporter.setSyncStatus(m_integration.name(), message);
}

void SyncRun::progress(
    DomainType domain, int count, SyncDataTypeStatus status, std::optional<int> totalCount)
{
    m_reporter.updateSyncProgress(m_integration.name(), domain, count, status, totalCount);
}

LastSyncTimes::LastSyncTimes(PreferencesStore &preferences) : m_preferences(preferences)
{
}

QString LastSyncTimes::key(const AvailableIntegration &integration)
{
    // Changing this form leaves times already stored under the old key unread.
    return namespacedStorageName(integration.name() + QStringLiteral("_last_sync"));
}

bool LastSyncTimes::save(const AvailableIntegration &integration, const DateTime &time)
{
    const VoidResult written
        = m_preferences.setString(key(integration), time.toLocal().toIso8601String());
    if (written.isFailure()) {
        getLogger("integrations")
            .warning(QStringLiteral("Failed to save last sync timestamp for %1: %2")
                         .arg(integration.name(), written.error().message));
        return false;
    }
    getLogger("integrations")
        .debug(QStringLiteral("Saved last sync timestamp for %1: %2")
                   .arg(integration.name(), time.toString()));
    return true;
}

std::optional<DateTime> LastSyncTimes::load(const AvailableIntegration &integration) const
{
    // save() writes for whichever integration it is given, but the times of other kinds are not
    // read back.
    const bool kept = integration == AppleHealthIntegration() || integration == PolarIntegration()
        || integration == GarminIntegration() || integration == OuraIntegration();
    if (!kept)
        return std::nullopt;
    const auto text = m_preferences.getString(key(integration));
    if (text.isFailure()) {
        getLogger("integrations")
            .warning(QStringLiteral("Failed to get last sync timestamp for %1: %2")
                         .arg(integration.name(), text.error().message));
        return std::nullopt;
    }
    // The result has two layers: a failure means the store could not read, an empty value means
    // the key is absent.
    if (!text.value())
        return std::nullopt;
    const std::optional<DateTime> time = DateTime::tryParse(*text.value());
    // Text that does not parse counts as no time, without a log entry.
    return time ? std::optional(time->toLocal()) : std::nullopt;
}

QString lastSyncDisplayText(
    const std::optional<DateTime> &time, const AppLocalizations &localizations, const Clock &clock)
{
    if (!time)
        return localizations(l10n::syncNeverSynced);
    return formatPastRelativeTime(localizations, *time, {}, clock);
}

} // namespace velmora
