#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QPalette>

#include <functional>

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

/// Runs `changed` whenever the widget's window turns from light to dark or back, heard on the
/// widget's palette or style change; with `later`, in a turn after the switch, when its palette
/// has reached every widget (for a view that makes its parts again). Lives as long as the widget.
void onLookChange(QWidget *widget, std::function<void()> changed, bool later = false);

/// Runs `apply` now and again at every change of the look: for colours a part takes from the
/// palette when it is made.
void followLook(QWidget *widget, std::function<void()> apply);

/// The contrast ratio of two colours, 1 (alike) to 21 (black on white), by their luminance.
double contrastRatio(const QColor &a, const QColor &b);

/// The edge to draw around a mark of `fill` so it shows on the palette's grounds (Base and
/// Window): none (transparent) when the fill already stands out from both, else the text colour,
/// faded. A chart colour near white on a light card, or a pale switch track, gets one.
QColor edgeAgainstGround(const QColor &fill, const QPalette &palette);

/// The signal colours of the theme in force for a widget.
QColor getGreen(const QWidget *widget);
QColor getRed(const QWidget *widget);

} // namespace velmora
