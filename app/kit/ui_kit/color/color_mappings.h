#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>
#include <QString>

#include <optional>

namespace velmora {

/// "#RRGGBB", "0xAARRGGBB", bare hex of 6 or 8 digits, or a decimal ARGB integer; none otherwise.
std::optional<QColor> parseColor(const QString &text);
/// "#" and six lower-case hex digits; the alpha byte is dropped.
QString colorToHex(const QColor &color);
/// A stable colour for an identifier: the same text gives the same colour in every run.
QColor generateSeededColor(const QString &seed);
/// The stable text hash generateSeededColor uses (a function of the characters alone).
qint64 stableTextHash(const QString &text);
/// The default colour of a metric by its data domain.
QColor getColorForVariable(const QString &metricKey, Brightness brightness);
/// The colour of a training sample channel ("hr", "power", ...); exact, case-sensitive.
QColor getTrainingVariableColor(const QString &channel);
QColor getSportColor(const QString &sport);
/// The sport's glyph in the "Lucide" icon font, as a code point.
char32_t getSportIcon(const QString &sport);
/// The colour with its alpha set to alpha (0 to 1).
inline QColor colorWithAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace velmora
