#pragma once

#include "ui_library/theme/app_theme.h"

#include <QColor>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace velmora {

/// Glyphs of the icon font the activity and readiness views draw.
namespace activityGlyph {
inline constexpr char32_t activity = 0xE038;
inline constexpr char32_t moon = 0xE11E;
inline constexpr char32_t searchOff = 0xE4AD;
inline constexpr char32_t error = 0xE077;
inline constexpr char32_t fullScreen = 0xE113;
inline constexpr char32_t close = 0xE1B2;
inline constexpr char32_t chevronRight = 0xE06F;
} // namespace activityGlyph

/// A label in one of the theme's text slots, in a colour (the slot's own when invalid) and an
/// optional weight.
QLabel *activityLabel(const QString &text, const TextStyle &style, const QColor &color, QWidget *parent,
                      const QString &objectName = {}, std::optional<int> weight = {});
/// A label cut to at most lines lines with an ellipsis at the end, re-cut when its width changes;
/// its property "fullText" keeps the whole text.
QLabel *activityElidedLabel(const QString &text, const TextStyle &style, const QColor &color, int lines,
                            QWidget *parent, const QString &objectName = {});
/// A one-pixel line in the theme's outline colour.
QWidget *activityDivider(QWidget *parent, const QString &objectName = {});
/// The faint text colour of a theme: its on-surface colour at 45 %.
QColor activityFaintColor(const AppTheme &theme);
/// The muted text colour of a theme.
QColor activityMutedColor(const AppTheme &theme);

} // namespace velmora
