#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <vector>

class QTimer;
class QVariantAnimation;

namespace velmora {

/// The arc's gradient stops for colour c: c transparent, c at 55 %, c shaded 55 % toward
/// #DC2626, c at 55 %, c transparent.
struct SweepStop
{
    double position;
    QColor color;
};
std::vector<SweepStop> aiSweepStops(const QColor &base);
/// #FECACA in a dark theme, #C2185B in a light one.
QColor aiSweepColor(bool dark);

/// Wraps an assistant prompt box; trigger() runs a bright arc round the box's rounded border
/// for a short burst. The arc's layer lets every pointer event through to the child.
class AiSweepBorderBurst : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        double borderRadius = 18;
        QMargins inset;
        int sweepDurationMs = 1500;
        int burstDurationMs = 2400;
    };

    AiSweepBorderBurst(QWidget *child, Options options, QWidget *parent = nullptr);

    /// The owner's busy flag; trigger does nothing while it is false.
    void setEnabledForBurst(bool enabled) { m_enabled = enabled; }
    void trigger();

    bool isActive() const { return m_active; }
    double progress() const;
    /// Time left in the burst, -1 when idle.
    int remainingBurstMs() const;
    QWidget *child() const { return m_child; }
    QWidget *overlay() const { return m_overlay; }
    const Options &options() const { return m_options; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void stop();

    Options m_options;
    QWidget *m_child;
    QWidget *m_overlay;
    QVariantAnimation *m_sweep;
    QTimer *m_stopTimer;
    bool m_enabled = false;
    bool m_active = false;
};

} // namespace velmora
