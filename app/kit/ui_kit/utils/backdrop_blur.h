#pragma once

#include <QColor>
#include <QImage>

class QPainter;
class QPainterPath;
class QWidget;

namespace velmora {

/// A widget that paints what it shows into a frosted panel's backdrop itself (a map under its
/// controls), in its own coordinates: Qt's render() of it first delivers the pending moves and
/// resizes of the whole window, and its children, which lie above it, are left out.
class BackdropSource
{
public:
    virtual ~BackdropSource() = default;
    virtual void paintBackdrop(QPainter &painter) const = 0;
};

/// A Gaussian blur of the given sigma, approximated by three box blurs in each direction. The
/// image's edge pixels extend outwards, so a frosted panel's border does not darken.
QImage blurredImage(const QImage &image, double sigma);

/// What is drawn under widget and marginPx around it, at the screen's pixel ratio: the first
/// opaque ancestor (or the window), the ancestors up to it and every sibling stacked below the
/// widget or below one of its ancestors. The widget and what lies above it are left out, and so
/// is what lies under the nearest sibling that paints all of the area itself.
QImage backdropOf(const QWidget *widget, int marginPx = 0);

/// A frosted look: what lies under the widget, blurred with sigma (logical pixels) inside
/// shape, then tinted.
void paintFrostedBackdrop(QPainter &painter, const QWidget *widget, const QPainterPath &shape,
    double sigma, const QColor &tint);

/// The frosted look of one widget that keeps what it last drew: over an unchanged backdrop the
/// blur is not made again, and inside a neighbour's backdrop the widget draws what it shows on
/// screen instead of rendering and blurring what lies under it once more (neighbours within
/// the blur's reach would otherwise render each other over and over).
///
/// The first blur of a size is made in the paint; a later change of what lies under it is
/// blurred on a worker, the last blur showing until the new one lands.
class FrostedBackdrop
{
public:
    FrostedBackdrop() = default;
    ~FrostedBackdrop();
    FrostedBackdrop(const FrostedBackdrop &) = delete;
    FrostedBackdrop &operator=(const FrostedBackdrop &) = delete;

    void paint(QPainter &painter, const QWidget *widget, const QPainterPath &shape, double sigma,
        const QColor &tint);
    /// True while a blur is being made on a worker.
    bool isBlurPending() const { return !m_pending.isNull(); }

private:
    QImage m_under; ///< the backdrop m_blurred was made of
    QImage m_blurred;
    QImage m_pending; ///< the backdrop being blurred on a worker
    QObject *m_work = nullptr;
};

} // namespace velmora
