/*
 * Draws a single icon-font character centred in a fixed-size widget. The setters store a value and
 * ask for a repaint, and painting reads the stored glyph, size and colour afresh.
 */
#include "kit/ui_kit/icon/velmora_glyph.h"

#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"

#include <QPainter>

namespace velmora {

VelmoraGlyph::VelmoraGlyph(char32_t glyph, int sizePx, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_glyph(glyph), m_size(sizePx), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VelmoraGlyph::setGlyph(char32_t glyph)
{
    m_glyph = glyph;
    update();
}

void VelmoraGlyph::setGlyphSize(int sizePx)
{
    m_size = sizePx;
    // The size hint is built from m_size, so the layout has to be told before the new size can
    // take effect.
    updateGeometry();
    update();
}

void VelmoraGlyph::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

QColor VelmoraGlyph::color() const
{
    // Looked up on each call, so a glyph without its own colour takes the theme's at the next
    // paint.
    return m_color.value_or(kitTheme(this).scheme.onSurface);
}

void VelmoraGlyph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color());
    p.setFont(lucideFont(std::max(1, m_size)));
    p.drawText(rect(), Qt::AlignCenter, lucideGlyph(m_glyph));
}

} // namespace velmora

#include "moc_velmora_glyph.cpp"
