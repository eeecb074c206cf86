/*
 * Picks the light or dark theme from a widget's palette and builds pixel-sized fonts and label
 * style sheets.
 */
#include "views/session_graph/graph/session_graph_style.h"

#include <QWidget>

namespace velmora::session_graph {

bool isDark(const QWidget *widget)
{
    // A null widget counts as light; lightness 127 is dark, 128 is light.
    return widget && widget->palette().color(QPalette::Window).lightness() < 128;
}

AppTheme themeFor(const QWidget *widget)
{
    return isDark(widget) ? velmoraThemeDark() : velmoraThemeLight();
}

QFont pixelFont(int px, int weight, const QString &family)
{
    QFont font;
    // An empty family keeps the application's default one.
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    return font;
}

QString labelStyle(const QColor &color, int px, int weight)
{
    // HexArgb writes #aarrggbb, so a translucent colour keeps its alpha.
    return QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
        .arg(color.name(QColor::HexArgb))
        .arg(px)
        .arg(weight);
}

} // namespace velmora::session_graph
