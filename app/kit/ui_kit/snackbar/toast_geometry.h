#pragma once

#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>
#include <QRect>
#include <QSize>

namespace velmora {

/// error: the scheme's error colour; success: the signal green; info: the primary colour.
QColor snackbarBorderColor(SnackbarType type, const AppTheme &theme);

inline constexpr int kToastMarginPx = 16;
inline constexpr int kToastWidthPx = 356;

/// The toast's width on a host: a fixed card on desktop, the host's width less the margins on
/// mobile; never wider than the host allows.
int toastWidth(QSize host, bool mobile);
/// Bottom-right on desktop, bottom-centre on mobile, inside the margins.
QRect toastRect(QSize host, int toastHeight, bool mobile);

} // namespace velmora
