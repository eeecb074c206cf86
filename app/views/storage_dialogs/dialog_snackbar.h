#pragma once

#include <QString>

class QWidget;

namespace velmora {

// The settings' snackbar kinds and the kit's share a name; this keeps the two headers apart.
enum class DialogSnackbarKind { success, error, info };
void showDialogSnackbar(
    const QWidget *context, const QString &title, const QString &message, DialogSnackbarKind kind);

} // namespace velmora
