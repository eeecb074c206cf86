#include "kit/components/ai/ai_sweep_border_burst.h"

#include "kit/ui_kit/theme/theme_style.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace velmora {

namespace {

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

QColor lerp(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), 1.0f);
}

// Paints only while its owner is active; never takes the pointer.
class SweepOverlay final : public QWidget
{
public:
    explicit SweepOverlay(AiSweepBorderBurst *owner) : QWidget(owner), m_owner(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_owner->isActive())
            return;
        const double t = m_owner->progress();
        const double r = m_owner->options().borderRadius;
        const QColor c = aiSweepColor(brightnessOf(this) == Brightness::Dark);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(0, 0, width(), height());
        // Qt turns counter-clockwise from 3 o'clock; a negative start runs the arc clockwise.
        QConicalGradient gradient(area.center(), -t * 360.0);
        for (const SweepStop &stop : aiSweepStops(c))
            gradient.setColorAt(1.0 - stop.position, stop.color);
        QPainterPath path;
        path.addRoundedRect(QRectF(1, 1, width() - 2, height() - 2), r, r);
        painter.setPen(QPen(QBrush(gradient), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }

private:
    AiSweepBorderBurst *m_owner;
};

} // namespace

std::vector<SweepStop> aiSweepStops(const QColor &base)
{
    const QColor red = QColor::fromRgb(0xDC, 0x26, 0x26);
    return {{0.0, withOpacity(base, 0)}, {0.2, withOpacity(base, 0.55)},
        {0.5, lerp(base, red, 0.55)}, {0.7, withOpacity(base, 0.55)}, {1.0, withOpacity(base, 0)}};
}

QColor aiSweepColor(bool dark)
{
    return dark ? QColor::fromRgb(0xFE, 0xCA, 0xCA) : QColor::fromRgb(0xC2, 0x18, 0x5B);
}

AiSweepBorderBurst::AiSweepBorderBurst(QWidget *child, Options options, QWidget *parent)
    : QWidget(parent), m_options(options), m_child(child)
{
    setObjectName(QStringLiteral("AiSweepBorderBurst"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child)
        layout->addWidget(m_child);
    m_overlay = new SweepOverlay(this);
    m_overlay->hide();
    m_sweep = new QVariantAnimation(this);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setDuration(std::max(1, m_options.sweepDurationMs));
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, m_overlay, [this] { m_overlay->update(); });
    m_stopTimer = new QTimer(this);
    m_stopTimer->setSingleShot(true);
    connect(m_stopTimer, &QTimer::timeout, this, &AiSweepBorderBurst::stop);
}

void AiSweepBorderBurst::trigger()
{
    if (!m_enabled || !isVisible())
        return;
    m_stopTimer->stop();
    m_active = true;
    m_overlay->setGeometry(rect().marginsRemoved(m_options.inset));
    m_overlay->show();
    m_overlay->raise();
    m_sweep->stop();
    m_sweep->setCurrentTime(0);
    m_sweep->start();
    m_stopTimer->start(m_options.burstDurationMs);
}

double AiSweepBorderBurst::progress() const
{
    return m_sweep->currentValue().toDouble();
}

int AiSweepBorderBurst::remainingBurstMs() const
{
    return m_active ? m_stopTimer->remainingTime() : -1;
}

void AiSweepBorderBurst::stop()
{
    m_sweep->stop();
    m_sweep->setCurrentTime(0);
    m_active = false;
    m_overlay->hide();
}

void AiSweepBorderBurst::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect().marginsRemoved(m_options.inset));
}

void AiSweepBorderBurst::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Off screen, a burst ends at once.
    m_stopTimer->stop();
    stop();
}

} // namespace velmora

#include "moc_ai_sweep_border_burst.cpp"
