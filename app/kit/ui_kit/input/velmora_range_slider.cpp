/*
 * Lets the user pick a range of fractions by dragging two thumbs or pressing the arrow keys. Mouse
 * and key input both end in moveTo, which applies the limits, stores the range and emits the
 * signal, while setRange changes the range silently. The track is computed again from the widget's
 * current size whenever it is needed, so resizing needs no extra handling.
 */
#include "kit/ui_kit/input/velmora_range_slider.h"

#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace velmora {

VelmoraRangeSlider::VelmoraRangeSlider(std::pair<double, double> range, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("velmora_range_slider"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRange(range);
}

void VelmoraRangeSlider::setRange(std::pair<double, double> range)
{
    const double a = std::clamp(range.first, 0.0, 1.0), b = std::clamp(range.second, 0.0, 1.0);
    // Keeps the range in ascending order, which rangeSliderMove relies on: (0.7, 0.2) is stored as
    // (0.2, 0.7).
    m_range = {std::min(a, b), std::max(a, b)};
    update();
}

RangeSliderTrack VelmoraRangeSlider::track() const
{
    return rangeSliderTrack(QRectF(rect()), kThumbRadius);
}

QPointF VelmoraRangeSlider::thumbCentre(RangeSliderThumb thumb) const
{
    const RangeSliderTrack t = track();
    return {rangeSliderX(t, thumb == RangeSliderThumb::start ? m_range.first : m_range.second),
        t.centreY};
}

void VelmoraRangeSlider::moveTo(RangeSliderThumb thumb, double fraction)
{
    const auto next = rangeSliderMove(m_range, thumb, fraction);
    // A thumb held against its limit causes no repaint and no signal.
    if (next == m_range)
        return;
    // Stored before the signal goes out, so a receiver calling range() reads the new values.
    m_range = next;
    update();
    Q_EMIT rangeChanged(m_range.first, m_range.second);
}

void VelmoraRangeSlider::paintEvent(QPaintEvent *)
{
    const AppTheme theme = appThemeOf(this);
    const RangeSliderTrack t = track();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor rest = theme.scheme.primary;
    rest.setAlphaF(0.24f);
    p.setPen(QPen(rest, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(t.left, t.centreY), QPointF(t.right, t.centreY));
    const QPointF a = thumbCentre(RangeSliderThumb::start), b = thumbCentre(RangeSliderThumb::end);
    p.setPen(QPen(theme.scheme.primary, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    // The end thumb is drawn last and covers the start thumb where they overlap.
    for (const QPointF &c : {a, b}) {
        p.setPen(QPen(theme.scheme.surface, 2));
        p.setBrush(theme.scheme.primary);
        // The 2 px pen reaches 1 px beyond the ellipse, so the thumb's outer edge lies at
        // kThumbRadius.
        p.drawEllipse(c, kThumbRadius - 1, kThumbRadius - 1);
    }
    if (hasFocus()) {
        QColor ring = theme.scheme.primary;
        ring.setAlphaF(0.35f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(thumbCentre(m_lastUsed), kThumbRadius + 2, kThumbRadius + 2);
    }
}

void VelmoraRangeSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const RangeSliderTrack t = track();
    // The thumb is chosen once, at the press, and kept for the whole drag, so dragging it against
    // the other one does not swap them.
    m_dragging = rangeSliderThumbAt(t, m_range, event->position().x());
    m_lastUsed = m_dragging;
    // The thumb jumps to the press at once, so a click without a drag also changes the range.
    moveTo(m_dragging, rangeSliderFraction(t, event->position().x()));
    event->accept();
}

void VelmoraRangeSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging == RangeSliderThumb::none)
        return QWidget::mouseMoveEvent(event);
    moveTo(m_dragging, rangeSliderFraction(track(), event->position().x()));
    event->accept();
}

void VelmoraRangeSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // Until the next left press, mouse moves go to the base class; m_lastUsed stays, so the arrow
    // keys carry on with the same thumb.
    m_dragging = RangeSliderThumb::none;
    QWidget::mouseReleaseEvent(event);
}

void VelmoraRangeSlider::keyPressEvent(QKeyEvent *event)
{
    const double step = event->key() == Qt::Key_Left ? -0.01
        : event->key() == Qt::Key_Right              ? 0.01
                                                     : 0.0;
    // Other keys go to the base class, so that a parent can still handle them.
    if (step == 0.0)
        return QWidget::keyPressEvent(event);
    const double from = m_lastUsed == RangeSliderThumb::start ? m_range.first : m_range.second;
    // The sum may leave 0 to 1, as 0.995 + 0.01 does; rangeSliderMove clamps it to 1 and also
    // stops it at the other thumb.
    moveTo(m_lastUsed, from + step);
    event->accept();
}

} // namespace velmora

#include "moc_velmora_range_slider.cpp"
