/*
 * Paints an antialiased circle across a widget fixed to the given diameter; without a pen, the
 * brush alone determines the circle's extent.
 */
#include "kit/ui_kit/widgets/velmora_color_dot.h"

#include <QPainter>

namespace velmora {

VelmoraColorDot::VelmoraColorDot(int diameter, QColor color, QWidget *parent)
    : QWidget(parent), m_color(color)
{
    setFixedSize(diameter, diameter);
}

void VelmoraColorDot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QRectF(rect()));
}

} // namespace velmora
