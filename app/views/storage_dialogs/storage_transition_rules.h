#pragma once

#include "core/foundation/l10n/app_localizations.h"
#include "stores/settings/storage_transition_analysis.h"

#include <QString>

#include <optional>

namespace velmora {

/// The label of a configuration type in the conflict lines.
QString storageTransitionTypeLabel(StorageTransitionConfigType type, const AppLocalizations &l10n);
/// Both stores' sizes in MB with one decimal (a missing sample store counts 0), with the
/// language's decimal mark.
QString storageTransitionSizeMb(
    const StorageTransitionDatabaseInfo &info, const AppLocalizations &l10n);

/// The three summaries, each one text with line breaks.
QString buildDatabaseSummary(
    const std::optional<StorageTransitionDatabaseInfo> &local, const AppLocalizations &l10n);
QString buildBackupSummary(const StorageTransitionAnalysis &analysis, const AppLocalizations &l10n);
QString buildConflictSummary(
    const StorageTransitionAnalysis &analysis, const AppLocalizations &l10n);
/// The desktop conflict card: the "none" text whenever the total is below 1.
QString desktopConflictCardBody(
    const StorageTransitionAnalysis &analysis, const AppLocalizations &l10n);

/// The compact sheet's message: the non-empty summaries with an empty line between them.
QString compactTransitionMessage(
    const StorageTransitionAnalysis &analysis, const AppLocalizations &l10n);
/// What the compact sheet answers: no answer, or the backup without a backup, is decideLater.
StorageTransitionAction compactTransitionResult(
    std::optional<StorageTransitionAction> answer, const StorageTransitionAnalysis &analysis);

} // namespace velmora
