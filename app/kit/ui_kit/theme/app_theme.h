#pragma once

#include <QColor>
#include <QString>

namespace velmora {

enum class Brightness { Light, Dark };

/// One text slot of the application themes.
struct TextStyle
{
    double sizePt = 13;
    int weight = 400;
    double lineHeight = 0; // 0: the toolkit's default
    double letterSpacing = 0;
    QString family = QStringLiteral("Inter");
    QColor color;
};

/// The colour roles of a scheme; roles the themes do not fix are derived from the seed.
struct ColorScheme
{
    Brightness brightness = Brightness::Light;
    QColor seed;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, error, surface, onSurface;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
};

/// The application's own theme: colour scheme, page colours and text slots.
struct AppTheme
{
    ColorScheme scheme;
    QColor scaffoldBackground, hoverColor, datePickerBackground, iconColor;
    int iconSize = 16;
    QColor cursorColor, selectionColor, selectionHandleColor;
    QColor tooltipBackground, tooltipText, cardColor, outlineColor;
    TextStyle titleLarge, titleMedium, titleSmall, bodyMedium, bodySmall, labelLarge, labelMedium,
        labelSmall;
    QString fontFamily = QStringLiteral("Inter");
};

/// The desktop component kit's palette roles.
struct ComponentKitTheme
{
    Brightness brightness = Brightness::Light;
    QColor background, foreground, card, cardForeground, popover, popoverForeground, primary,
        primaryForeground, secondary, secondaryForeground, muted, mutedForeground, accent,
        accentForeground, destructive, destructiveForeground, border, input, ring, selection;
    int radiusPx = 8;
    QString fontFamily = QStringLiteral("Inter");
};

AppTheme velmoraThemeLight();
AppTheme velmoraThemeDark();
ComponentKitTheme componentKitThemeLight();
ComponentKitTheme componentKitThemeDark();

/// Derives a role of the given tone (0 dark .. 100 light) from a seed colour's hue.
QColor toneFromSeed(const QColor &seed, int tone, double chromaScale = 1.0);

/// Positive and negative signal colours for a brightness.
QColor getGreen(Brightness brightness);
QColor getRed(Brightness brightness);

} // namespace velmora
