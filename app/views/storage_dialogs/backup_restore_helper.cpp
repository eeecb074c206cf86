/*
 * Turns the backup service's records into the entries the dialogs show, and a chosen entry back
 * into the record to restore. An entry is only a key: restoreBackup lists the records afresh and
 * looks for the same timestamp text and device, so a backup that has gone since is noticed. A
 * std::exception from the service ends here, as an empty list when listing and as a Failure when
 * restoring. The free functions form the size, cause and location texts.
 */
#include "views/storage_dialogs/backup_restore_helper.h"

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/error_texts.h"
#include "core/foundation/l10n/texts/storage_error_texts.h"
#include "core/foundation/logger.h"
#include "stores/samples/icloud_backup/icloud_backup_service.h"

#include <algorithm>
#include <exception>
#include <mutex>

namespace velmora {

// The id must come from the same conversion that restoreBackup applies to the records, or no entry
// would match again.
UnifiedBackupMetadata UnifiedBackupMetadata::fromICloud(const ICloudBackupMetadata &metadata)
{
    UnifiedBackupMetadata m;
    m.id = metadata.timestamp.toIso8601String();
    m.timestamp = metadata.timestamp;
    // A record without a sample store size counts that part as 0.
    m.sizeBytes = metadata.dbSizeBytes + metadata.duckDbSizeBytes.value_or(0);
    m.deviceName = metadata.deviceName;
    m.location = BackupLocation::iCloud;
    m.deviceId = metadata.deviceId;
    return m;
}

// Units step by 1024 and the division is done in double, so 1536 bytes are 1536 / 1024 = 1.5 KB.
// Nothing lies above megabytes: 5 GiB come out as 5120.0 MB.
QString formatBackupSize(int64_t bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return decimalText(double(bytes) / 1024.0, 1) + QStringLiteral(" KB");
    return decimalText(double(bytes) / (1024.0 * 1024.0), 1) + QStringLiteral(" MB");
}

QString UnifiedBackupMetadata::formattedSize() const
{
    return formatBackupSize(sizeBytes);
}

QString UnifiedBackupMetadata::formattedTimestamp() const
{
    return timestamp.toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString restoreFailedMessage(RestoreRefusal cause)
{
    const QString failed = tx(l10n::rbFailed);
    switch (cause) {
    case RestoreRefusal::damaged:
        return failed + u'\n' + tx(l10n::rbDamaged);
    case RestoreRefusal::newerVersion:
        return failed + u'\n' + tx(l10n::rbNewerVersion);
    case RestoreRefusal::incomplete:
        return failed + u'\n' + tx(l10n::rbIncomplete);
    case RestoreRefusal::noSampleStore:
        return failed + u'\n' + tx(l10n::rbNoSampleStore);
    case RestoreRefusal::inUse:
        return failed + u'\n' + tx(l10n::errDataInUseRestore);
    // These two name no cause the user could act on, so only the general line is shown.
    case RestoreRefusal::none:
    case RestoreRefusal::failed:
        break;
    }
    return failed;
}

QString backupLocationName(BackupLocation location)
{
    return location == BackupLocation::iCloud ? QStringLiteral("iCloud Drive")
                                              : tx(l10n::commonUnknown);
}

BackupRestoreHelper::BackupRestoreHelper(std::shared_ptr<ICloudBackupService> backups)
    : m_backups(std::move(backups)), m_logger(getLogger("settings"))
{
}

std::vector<UnifiedBackupMetadata> BackupRestoreHelper::getBackups(BackupLocation location) const
{
    if (location != BackupLocation::iCloud || !m_backups)
        return {};
    try {
        std::vector<UnifiedBackupMetadata> out;
        for (const ICloudBackupMetadata &m : m_backups->listBackups())
            out.push_back(UnifiedBackupMetadata::fromICloud(m));
        // getLatestBackup takes the front, so newest first is a rule here; the stable sort keeps
        // the service's order among equal timestamps.
        std::stable_sort(out.begin(), out.end(),
            [](const auto &a, const auto &b) { return a.timestamp > b.timestamp; });
        return out;
    } catch (const std::exception &e) {
        m_logger.error(QStringLiteral("Error getting backups list"), QString::fromUtf8(e.what()));
        return {};
    }
}

std::optional<UnifiedBackupMetadata> BackupRestoreHelper::getLatestBackup(
    BackupLocation location) const
{
    // A failed listing gives an empty list as well, so nullopt means either no backup or an
    // unreadable list.
    auto backups = getBackups(location);
    if (backups.empty())
        return std::nullopt;
    return backups.front();
}

Result<bool> BackupRestoreHelper::restoreBackup(const UnifiedBackupMetadata &backup,
    RestoreRefusal *cause, std::function<void(double)> progress) const
{
    // The log keeps the English; the dialog shows the language's.
    auto fail = [&](const QString &message, const QString &shown) -> Result<bool> {
        m_logger.error(QStringLiteral("Error restoring backup ") + backup.id
                + QStringLiteral(" from ") + toText(backup.location),
            message);
        return Failure(shown);
    };
    // A null arg means the text has no placeholder; an empty but non-null one is still filled in,
    // so a blank id does not leave a bare %1.
    const auto failWith = [&](const LocalizedText &text, const QString &arg = {}) {
        QString english = QString::fromUtf16(text.en), shown = tx(text);
        if (!arg.isNull()) {
            english = english.arg(arg);
            shown = shown.arg(arg);
        }
        return fail(english, shown);
    };
    if (!m_backups)
        return failWith(l10n::storeNoBackups);
    try {
        const std::vector<ICloudBackupMetadata> records = m_backups->listBackups();
        // Tested before the search, so that an empty list reads as "no backups" and not as "this
        // backup has gone".
        if (records.empty()) {
            m_logger.error(QStringLiteral("No iCloud backups found when attempting restore"));
            return failWith(l10n::storeNoBackups);
        }
        // Only the backup shown: the same time alone could be another computer's backup.
        const auto match = std::find_if(records.begin(), records.end(), [&](const auto &r) {
            return r.timestamp.toIso8601String() == backup.id && r.deviceId == backup.deviceId;
        });
        if (match == records.end())
            return failWith(l10n::storeBackupGone, backup.id);
        m_logger.info(QStringLiteral("Restoring iCloud backup: ") + backup.id
            + QStringLiteral(" from device ") + match->deviceId);
        // Held across the restore, so another restore cannot take or drop this listener.
        std::lock_guard lock(backupOperationMutex());
        // Clears the listener on a return and on an exception alike. It is declared after the lock
        // and so destroyed before it, which means the listener is dropped while the mutex is still
        // held.
        struct ListenerScope
        {
            ICloudBackupService &service;
            ~ListenerScope() { service.setRestoreProgressListener({}); }
        } scope {*m_backups};
        m_backups->setRestoreProgressListener(std::move(progress));
        return m_backups->restoreBackup(*match, cause);
    } catch (const std::exception &e) {
        // An exception's text has no translation, so the log and the dialog get the same words.
        return fail(QString::fromUtf8(e.what()), QString::fromUtf8(e.what()));
    }
}

} // namespace velmora
