/*
 * Paints and drives the colour picker from one stored HSV value. Painting and hit testing both
 * compute the layout from the current size, so they agree after a resize. A press decides whether
 * the square or the hue bar is dragged, and press, move and release then go through dragTo, which
 * stores the new value, repaints and emits colorChanged. Setting a colour from code repaints
 * without that signal, so a form can push a colour in without hearing it back.
 */
#include "views/tags/hsv_color_picker.h"

#include "kit/ui_kit/dialog/modal_style.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

HsvColorPicker::HsvColorPicker(const QColor &color, QWidget *parent)
    : QWidget(parent), m_hsv(HsvValue::fromColor(color))
{
    setMaximumSize(int(kHsvPickerMaxPx), int(kHsvPickerMaxPx));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::CrossCursor);
}

void HsvColorPicker::setColor(const QColor &color)
{
    // A grey carries no hue, so setting one puts the hue marker at 0.
    m_hsv = HsvValue::fromColor(color);
    update();
}

void HsvColorPicker::paintEvent(QPaintEvent *)
{
    const HsvPickerLayout layout = pickerLayout();
    const AppTheme theme = appThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath square;
    square.addRoundedRect(layout.square, 6, 6);
    p.save();
    p.setClipPath(square);
    QLinearGradient across(layout.square.topLeft(), layout.square.topRight());
    across.setColorAt(0, Qt::white);
    // The hue reaches 360 at the bar's right end; the cap keeps the fraction just under 1 there,
    // which still draws red.
    across.setColorAt(1, QColor::fromHsvF(float(std::min(m_hsv.hue, 359.999) / 360.0), 1, 1));
    p.fillRect(layout.square, across);
    // Black fades in from top to bottom over the white-to-hue gradient, so the pixel under a point
    // shows the colour that hsvAtSquarePoint returns for it.
    QLinearGradient down(layout.square.topLeft(), layout.square.bottomLeft());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, Qt::black);
    p.fillRect(layout.square, down);
    p.restore();

    QPainterPath bar;
    bar.addRoundedRect(layout.hueBar, layout.hueBar.height() / 2, layout.hueBar.height() / 2);
    QLinearGradient hues(layout.hueBar.topLeft(), layout.hueBar.topRight());
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(float(std::min(i / 6.0, 0.9999)), 1, 1));
    p.fillPath(bar, hues);

    // Markers: a ring on the square, a knob on the bar, both in the chosen colour.
    const QColor chosen = m_hsv.toColor();
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(chosen);
    p.drawEllipse(squareMarker(m_hsv, layout.square), 7, 7);
    p.drawEllipse(QPointF(hueMarkerX(m_hsv, layout.hueBar), layout.hueBar.center().y()), 8, 8);

    QRectF swatch(layout.readouts.left(), layout.readouts.top() + 4, 28, 28);
    p.setPen(QPen(theme.outlineColor, 1));
    p.setBrush(chosen);
    p.drawRoundedRect(swatch, 6, 6);
    QFont font = this->font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(theme.scheme.onSurface);
    const QRectF text = layout.readouts.adjusted(swatch.width() + 10, 0, 0, 0);
    const double line = text.height() / 3;
    const QString lines[] = {rgbReadout(chosen), hsvReadout(m_hsv), hslReadout(chosen)};
    for (int i = 0; i < 3; ++i)
        p.drawText(QRectF(text.left(), text.top() + i * line, text.width(), line),
            Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}

void HsvColorPicker::mousePressEvent(QMouseEvent *event)
{
    const HsvPickerLayout layout = pickerLayout();
    const QPointF at = event->position();
    // The bar is 14 px high, so the extra 4 px above and below make a 22 px target; the 10 px gap
    // keeps that clear of the square.
    if (layout.square.contains(at))
        m_drag = Drag::square;
    else if (layout.hueBar.adjusted(0, -4, 0, 4).contains(at))
        m_drag = Drag::hue;
    else
        return;
    dragTo(at);
}

void HsvColorPicker::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag != Drag::none)
        dragTo(event->position());
}

void HsvColorPicker::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag != Drag::none)
        dragTo(event->position());
    m_drag = Drag::none;
}

void HsvColorPicker::dragTo(QPointF point)
{
    const HsvPickerLayout layout = pickerLayout();
    const HsvValue next = m_drag == Drag::square ? hsvAtSquarePoint(m_hsv, layout.square, point)
                                                 : hsvAtHuePoint(m_hsv, layout.hueBar, point);
    // A release at the spot of the last move changes nothing, so it emits no second signal.
    if (next == m_hsv)
        return;
    m_hsv = next;
    update();
    Q_EMIT colorChanged(m_hsv.toColor());
}

} // namespace velmora

#include "moc_hsv_color_picker.cpp"
