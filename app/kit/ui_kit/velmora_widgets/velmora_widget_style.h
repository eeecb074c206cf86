#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QFont>

class QWidget;

namespace velmora {

/// The application theme of the widget's current palette.
AppTheme velmoraWidgetTheme(const QWidget *widget);
/// The font of a text slot, with another weight when one is given.
QFont velmoraWidgetFont(const TextStyle &style, int weight = -1);
/// The large body slot the themes lack: the medium body two points larger.
TextStyle velmoraBodyLarge(const AppTheme &theme);
/// The text colour of the widget kinds: white on dark, the on-surface colour on light.
QColor velmoraWidgetTextColor(const AppTheme &theme);
/// A muted text colour for secondary lines.
QColor velmoraWidgetMutedColor(const AppTheme &theme);

} // namespace velmora
