#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QPalette>

class QWidget;

namespace velmora {

/// The QPalette every widget reads; built from the theme's colour roles.
QPalette buildPalette(const AppTheme &theme);

/// The one style sheet of the application, generated from the theme and the component kit.
QString buildStyleSheet(const AppTheme &theme, const ComponentKitTheme &kit);

/// A CSS colour text ("rgba(r, g, b, a)") for style sheets.
QString cssColor(const QColor &color);

/// The brightness of the theme in force for a widget (read from its palette).
Brightness brightnessOf(const QWidget *widget);

/// The signal colours of the theme in force for a widget.
QColor getGreen(const QWidget *widget);
QColor getRed(const QWidget *widget);

} // namespace velmora
