#pragma once

#include "stores/settings/settings_context.h"
#include "views/storage_dialogs/restore_backup_dialog.h"

#include <QPointer>
#include <QWidget>

namespace velmora {

/// The settings operations' view on a widget: snackbars on the window's toaster, the transition
/// dialog and the restore dialogs over the widget's window. Compact forms below the shell's
/// width class. Unmounted once the widget is gone.
class WidgetSettingsContext final : public SettingsContext
{
public:
    WidgetSettingsContext(QWidget *view, RestoreDialogServices services);

    bool isMounted() const override { return !m_view.isNull(); }
    bool isFinnish() const override;
    void showSnackbar(const QString &title, const QString &message, SnackbarType type) override;
    void chooseStorageTransitionAction(const StorageTransitionAnalysis &analysis,
        std::function<void(StorageTransitionAction action)> done) override;
    void showRestoreDialog(std::function<void(bool restored)> done) override;

private:
    QPointer<QWidget> m_view;
    RestoreDialogServices m_services;
};

} // namespace velmora
