#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace velmora {

/// Registers the bundled fonts ("Inter", "JetBrainsMono", "Lucide") once; true when the icon
/// font is available.
bool loadUiFonts();

/// The icon font at a pixel size.
QFont lucideFont(int pixelSize);
/// The text of one glyph of the icon font.
QString lucideGlyph(char32_t codePoint);
/// An icon drawn from one glyph of the icon font.
QIcon lucideIcon(char32_t codePoint, int pixelSize, const QColor &color);

} // namespace velmora
