/*
 * Paints a track circle, a progress arc over it and an optional percentage in the centre. The
 * ratio, colour and text come from the shared progress bar helpers and are worked out again at
 * each paint from the values given at construction. The first show starts an animation whose ticks
 * only ask for a repaint; paintEvent then reads the animation's value and scales the arc by it.
 */
#include "kit/ui_kit/velmora_widgets/circular_progress/circular_progress_widget.h"

#include "kit/ui_kit/velmora_widgets/progress_bar/progress_bar_data.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace velmora {

CircularProgressWidget::CircularProgressWidget(double currentValue, double targetValue,
    std::optional<LimitType> limitType, bool showPercentage, double size, double strokeWidth,
    QWidget *parent)
    : QWidget(parent), m_current(currentValue), m_target(targetValue), m_limit(limitType),
      m_showPercentage(showPercentage), m_size(size), m_stroke(strokeWidth),
      m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("circularProgressWidget"));
    m_animation->setDuration(600);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

double CircularProgressWidget::ratio() const
{
    return progressRatio(m_current, m_target);
}

QColor CircularProgressWidget::progressColor() const
{
    return velmora::progressColor(ratio(), m_limit);
}

QString CircularProgressWidget::percentageText() const
{
    return progressPercentageText(ratio());
}

QSize CircularProgressWidget::sizeHint() const
{
    // The extra 32 is the 16-pixel margin on both sides, and the 12 more in height match the
    // deeper bottom margin in paintEvent. A size of 100 gives 132 by 144, which leaves exactly 100
    // by 100 for the ring.
    const int side = int(m_size + 32);
    return {side, side + 12};
}

void CircularProgressWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show plays the growth; a widget that is hidden and shown again paints its
    // full arc at once.
    if (!m_shown) {
        m_shown = true;
        m_animation->start();
    }
}

void CircularProgressWidget::paintEvent(QPaintEvent *)
{
    const AppTheme theme = velmoraWidgetTheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(16, 16, -16, -16 - 12);
    const double side = std::min({m_size, box.width(), box.height()});
    // A pen is centred on its path, so the ring is inset by half the stroke to keep its outer edge
    // within side. With side 100 and stroke 10 the path is 90 wide and starts 5 in.
    const QRectF ring(box.center().x() - side / 2 + m_stroke / 2,
        box.center().y() - side / 2 + m_stroke / 2, side - m_stroke, side - m_stroke);
    QColor track = theme.scheme.onSurface;
    track.setAlphaF(0.12);
    p.setPen(QPen(track, m_stroke, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(ring);
    // Outside a running animation the arc is drawn at full length, so a paint before the start or
    // after the end doesn't depend on the animation's stored value.
    const double grown = m_animation->state() == QAbstractAnimation::Running
        ? m_animation->currentValue().toDouble()
        : 1.0;
    const double fill = std::clamp(ratio(), 0.0, 1.0) * grown;
    if (fill > 0) {
        p.setPen(QPen(progressColor(), m_stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 90 puts the arc at the top and the minus sign runs it clockwise: a fill of
        // 0.25 spans -1440, a quarter turn.
        p.drawArc(ring, 90 * 16, -int(fill * 360 * 16));
    }
    if (m_showPercentage) {
        QFont font = velmoraWidgetFont(theme.titleLarge, 700);
        p.setFont(font);
        p.setPen(velmoraWidgetTextColor(theme));
        p.drawText(ring, Qt::AlignCenter, percentageText());
    }
}

} // namespace velmora

#include "moc_circular_progress_widget.cpp"
