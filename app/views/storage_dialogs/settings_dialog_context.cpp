/*
 * Puts the settings operations on screen over one widget, held by a guarded pointer that turns
 * null when the widget is destroyed. Each method that shows something checks that pointer first:
 * without the widget a snackbar is dropped, while a question is answered at once with its
 * do-nothing result, so a caller waiting on done still gets its answer.
 */
#include "views/storage_dialogs/settings_dialog_context.h"

#include "core/foundation/l10n/app_localizations.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "views/storage_dialogs/dialog_snackbar.h"
#include "views/storage_dialogs/storage_transition_dialog.h"

namespace velmora {

WidgetSettingsContext::WidgetSettingsContext(QWidget *view, RestoreDialogServices services)
    : m_view(view), m_services(std::move(services))
{
}

bool WidgetSettingsContext::isFinnish() const
{
    return AppLocalizations::current().language() == AppLocalizations::Language::fi;
}

void WidgetSettingsContext::showSnackbar(
    const QString &title, const QString &message, SnackbarType type)
{
    if (!m_view)
        return;
    const DialogSnackbarKind kind = type == SnackbarType::success ? DialogSnackbarKind::success
        : type == SnackbarType::error                             ? DialogSnackbarKind::error
                                                                  : DialogSnackbarKind::info;
    showDialogSnackbar(m_view, title, message, kind);
}

void WidgetSettingsContext::chooseStorageTransitionAction(const StorageTransitionAnalysis &analysis,
    std::function<void(StorageTransitionAction action)> done)
{
    if (!m_view)
        return done(StorageTransitionAction::decideLater);
    // The language is looked up once, when the dialog opens.
    StorageTransitionDialog::show(m_view, analysis,
        lookupAppLocalizations(isFinnish() ? QStringLiteral("fi") : QStringLiteral("en")),
        std::move(done));
}

void WidgetSettingsContext::showRestoreDialog(std::function<void(bool restored)> done)
{
    // Here done runs before this function returns, so callers must cope with an immediate answer.
    if (!m_view)
        return done(false);
    if (isShellMobileSize(m_view)) {
        RestoreBackupDialogMobile::show(
            m_view, BackupLocation::iCloud, m_services, std::move(done));
        return;
    }
    // The desktop dialog answers with an optional, and restored == true holds only for a contained
    // true: both false and a cancelled dialog reach done as false.
    RestoreBackupDialog::show(m_view, BackupLocation::iCloud, m_services,
        [done = std::move(done)](std::optional<bool> restored) { done(restored == true); });
}

} // namespace velmora
