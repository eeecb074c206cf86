/*
 * Turns a storage analysis into the texts shown by the transition dialog, and the compact sheet's
 * answer into a final action. The functions keep no state and take the language as a parameter, so
 * the result depends only on the arguments. The desktop cards use the summaries one by one, while
 * the compact message joins them.
 */
#include "views/storage_dialogs/storage_transition_rules.h"

#include "core/foundation/l10n/texts/storage_transition_texts.h"

#include <QStringList>

namespace velmora {
namespace {

// Builds three lines without a trailing break, so a caller that adds a sentence must put the line
// break in itself.
QString metadataLines(const StorageTransitionDatabaseInfo &info, const QString &deviceName,
    const AppLocalizations &l10n)
{
    return l10n(l10n::stDevice) + QStringLiteral(": ") + deviceName + u'\n'
        + l10n(l10n::stTimestamp) + QStringLiteral(": ") + info.timestamp.toString() + u'\n'
        + l10n(l10n::stSize) + QStringLiteral(": ") + storageTransitionSizeMb(info, l10n)
        + QStringLiteral(" MB");
}

// The sentence under the two times agrees with them: a later backup that does not count as newer
// says why instead of "not newer".
const LocalizedText &backupComparison(const StorageTransitionAnalysis &analysis)
{
    // The analysis' own verdict comes first and the times only explain a negative one. With the
    // flag false, a local time of 10:00 and a backup of 10:05, equal device ids give the "from
    // this device" text and different ids the "same content" text. If either side is missing, the
    // plain "not newer" text is used.
    if (analysis.isICloudBackupNewer)
        return l10n::stBackupNewer;
    const auto &backup = analysis.latestICloudBackup;
    const auto &local = analysis.localDatabase;
    if (!backup || !local || !backup->timestamp.isAfter(local->timestamp))
        return l10n::stBackupNotNewer;
    if (backup->deviceId == local->deviceId)
        return l10n::stBackupLaterFromThisDevice;
    return l10n::stBackupLaterSameContent;
}

} // namespace

QString storageTransitionTypeLabel(StorageTransitionConfigType type, const AppLocalizations &l10n)
{
    // There is no default case, so a compiler that checks switches can report a new type without a
    // label. A value outside the enumeration gives an empty string.
    switch (type) {
    case StorageTransitionConfigType::dashboards:
        return l10n(l10n::stTypeDashboards);
    case StorageTransitionConfigType::customMetrics:
        return l10n(l10n::stTypeCustomMetrics);
    case StorageTransitionConfigType::filters:
        return l10n(l10n::stTypeFilters);
    case StorageTransitionConfigType::customScripts:
        return l10n(l10n::stTypeCustomScripts);
    case StorageTransitionConfigType::trainingTemplates:
        return l10n(l10n::stTypeTrainingTemplates);
    case StorageTransitionConfigType::plannedSessions:
        return l10n(l10n::stTypePlannedSessions);
    case StorageTransitionConfigType::savedViews:
        return l10n(l10n::stTypeSavedViews);
    case StorageTransitionConfigType::athleteSettings:
        return l10n(l10n::stTypeAthleteSettings);
    case StorageTransitionConfigType::planningSettings:
        return l10n(l10n::stTypePlanningSettings);
    }
    return {};
}

QString storageTransitionSizeMb(
    const StorageTransitionDatabaseInfo &info, const AppLocalizations &l10n)
{
    // Example: 3145728 and 1572864 bytes add up to 4718592, which is 4.5 MB, written "4.5" or, in
    // Finnish, "4,5". QString::number uses a point in any locale, so the replacement below finds
    // it.
    const double bytes = double(info.dbSizeBytes) + double(info.duckDbSizeBytes.value_or(0));
    QString size = QString::number(bytes / 1024.0 / 1024.0, 'f', 1);
    // The summaries are written in the language they are given, not only the interface's.
    if (l10n.language() == AppLocalizations::Language::fi)
        size.replace(u'.', u',');
    return size;
}

QString buildDatabaseSummary(
    const std::optional<StorageTransitionDatabaseInfo> &local, const AppLocalizations &l10n)
{
    if (!local)
        return l10n(l10n::stNoLocalDatabase);
    const QString name = local->deviceName.isEmpty() ? l10n(l10n::stThisDevice) : local->deviceName;
    return metadataLines(*local, name, l10n);
}

QString buildBackupSummary(const StorageTransitionAnalysis &analysis, const AppLocalizations &l10n)
{
    const auto &backup = analysis.latestICloudBackup;
    if (!backup)
        return l10n(l10n::stNoBackup);
    // A nameless backup shows its device id, not "this device", because it may come from another
    // one.
    const QString name = backup->deviceName.isEmpty() ? backup->deviceId : backup->deviceName;
    return metadataLines(*backup, name, l10n) + u'\n' + l10n(backupComparison(analysis));
}

QString buildConflictSummary(
    const StorageTransitionAnalysis &analysis, const AppLocalizations &l10n)
{
    // The lines follow the merge order, whatever order the analysis lists them in.
    QStringList lines;
    // Entries with a count of 0 give no line, and a type absent from kStorageTransitionConfigTypes
    // is left out even with conflicts. A type listed twice gives two lines, as counts are not
    // added up.
    for (StorageTransitionConfigType type : kStorageTransitionConfigTypes)
        for (const auto &summary : analysis.configConflicts)
            if (summary.type == type && summary.conflictCount > 0)
                lines << storageTransitionTypeLabel(type, l10n) + QStringLiteral(": ")
                        + QString::number(summary.conflictCount);
    return lines.isEmpty() ? l10n(l10n::stNoConflicts) : lines.join(u'\n');
}

QString desktopConflictCardBody(
    const StorageTransitionAnalysis &analysis, const AppLocalizations &l10n)
{
    // Only the desktop card looks at the total first; the compact message relies on the counts of
    // the single entries.
    return analysis.totalConflictCount() < 1 ? l10n(l10n::stNoConflicts)
                                             : buildConflictSummary(analysis, l10n);
}

QString compactTransitionMessage(
    const StorageTransitionAnalysis &analysis, const AppLocalizations &l10n)
{
    QStringList parts;
    // Skipping empty parts avoids a doubled gap between the others.
    for (const QString &part : {buildDatabaseSummary(analysis.localDatabase, l10n),
             buildBackupSummary(analysis, l10n), buildConflictSummary(analysis, l10n)})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral("\n\n"));
}

StorageTransitionAction compactTransitionResult(
    std::optional<StorageTransitionAction> answer, const StorageTransitionAnalysis &analysis)
{
    // This check must come first, because the next one reads the optional's value.
    if (!answer)
        return StorageTransitionAction::decideLater;
    if (*answer == StorageTransitionAction::restoreFromICloud && !analysis.latestICloudBackup)
        return StorageTransitionAction::decideLater;
    return *answer;
}

} // namespace velmora
