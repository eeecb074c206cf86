#pragma once

#include "settings/storage_transition_analysis.h"

#include <QString>

namespace velmora {

enum class SnackbarType { success, error, info };

/// The view that a settings operation reports to and asks: snackbars, the transition dialog and
/// the restore dialog. Operations given none (or one no longer shown) report nothing.
class SettingsContext
{
public:
    virtual ~SettingsContext() = default;
    virtual bool isMounted() const { return true; }
    /// The Finnish texts of the storage transition are used when this holds.
    virtual bool isFinnish() const { return false; }
    virtual void showSnackbar(const QString &title, const QString &message, SnackbarType type) = 0;
    /// The decision dialog of a switch to iCloud Drive; closing it is decideLater.
    virtual StorageTransitionAction chooseStorageTransitionAction(
        const StorageTransitionAnalysis &analysis)
        = 0;
    /// The restore dialog for iCloud backups; true only for a completed restore.
    virtual bool showRestoreDialog() = 0;
};

} // namespace velmora
