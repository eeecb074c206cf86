#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace velmora {

/// A word-wrapped label in one of the theme's text slots; an invalid colour keeps the slot's.
QLabel *makeStyledLabel(const QString &text, const TextStyle &style, const QColor &color,
    QWidget *parent, const QString &objectName = {});

/// The kit's desktop dialogs close on a press beside them whatever their options say; content
/// built under parent calls this to keep its dialog open until one of its own actions closes it.
void keepDialogOpenOnOutsidePress(QWidget *contentParent);
/// Re-places the dialog that holds the content after a part of it was shown or hidden, so the
/// panel grows or shrinks with it.
void refitDialog(QWidget *content);
/// Empty content that only keeps its dialog open (for dialogs of a message and buttons).
QWidget *makeHoldOpenContent(QWidget *contentParent);

} // namespace velmora
