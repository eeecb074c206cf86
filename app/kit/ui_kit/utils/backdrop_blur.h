#pragma once

#include <QColor>
#include <QImage>

class QPainter;
class QPainterPath;
class QWidget;

namespace velmora {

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
class FrostedBackdrop
{
public:
    void paint(QPainter &painter, const QWidget *widget, const QPainterPath &shape, double sigma,
        const QColor &tint);

private:
    QImage m_under;
    QImage m_blurred;
};

} // namespace velmora
