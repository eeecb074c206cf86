/*
 * Derives fonts and colours for widgets from the application theme, which velmoraWidgetTheme picks
 * by the widget's brightness and the other helpers take as input.
 */
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"

#include "kit/ui_kit/theme/theme_style.h"

namespace velmora {

AppTheme velmoraWidgetTheme(const QWidget *widget)
{
    return brightnessOf(widget) == Brightness::Dark ? velmoraThemeDark() : velmoraThemeLight();
}

QFont velmoraWidgetFont(const TextStyle &style, int weight)
{
    QFont font(style.family);
    font.setPointSizeF(style.sizePt);
    // Any negative weight means "use the style's own"; zero and above replace it.
    font.setWeight(QFont::Weight(weight >= 0 ? weight : style.weight));
    return font;
}

TextStyle velmoraBodyLarge(const AppTheme &theme)
{
    TextStyle s = theme.bodyMedium;
    s.sizePt += 2;
    return s;
}

QColor velmoraWidgetTextColor(const AppTheme &theme)
{
    return theme.scheme.brightness == Brightness::Dark ? QColor(Qt::white) : theme.scheme.onSurface;
}

QColor velmoraWidgetMutedColor(const AppTheme &theme)
{
    // Only the alpha changes, so on a dark theme this is white at 60 percent opacity.
    QColor c = velmoraWidgetTextColor(theme);
    c.setAlphaF(0.6);
    return c;
}

} // namespace velmora
