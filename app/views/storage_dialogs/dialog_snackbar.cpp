/*
 * Passes a dialog's message to the kit's snackbar of the matching kind, so that callers need not
 * include the kit's header.
 */
#include "views/storage_dialogs/dialog_snackbar.h"

#include "kit/ui_kit/snackbar/velmora_snackbar.h"

namespace velmora {

void showDialogSnackbar(
    const QWidget *context, const QString &title, const QString &message, DialogSnackbarKind kind)
{
    switch (kind) {
    case DialogSnackbarKind::success:
        return showVelmoraSuccessSnackbar(context, title, message);
    case DialogSnackbarKind::error:
        return showVelmoraErrorSnackbar(context, title, message);
    case DialogSnackbarKind::info:
        return showVelmoraInfoSnackbar(context, title, message);
    }
}

} // namespace velmora
