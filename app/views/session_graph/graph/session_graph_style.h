#pragma once

#include "kit/ui_kit/button/button_geometry.h"
#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>
#include <QFont>

class QWidget;

namespace velmora::session_graph {

/// The theme in force for a widget, read from its palette.
AppTheme themeFor(const QWidget *widget);
bool isDark(const QWidget *widget);
QFont pixelFont(int px, int weight = QFont::Normal, const QString &family = {});
/// Small body text and label sizes of the graphs, in pixels.
inline constexpr int kSmallPx = 11;
inline constexpr int kLabelPx = 11;
inline constexpr int kMediumLabelPx = 12;
/// "color: #rrggbb; font-size: <px>px; font-weight: <w>" for a label.
QString labelStyle(const QColor &color, int px, int weight = 400);

} // namespace velmora::session_graph
