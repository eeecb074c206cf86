#pragma once

#include <QGraphicsEffect>
#include <QImage>
#include <QProxyStyle>

#include "kit/ui_kit/theme/latest_few.h"

#include <functional>
#include <tuple>

class QStyleOptionProgressBar;
class QStyleOptionSlider;

namespace velmora {

/// The application's style with tall scroll bars drawn in bands a few dozen rows high. Qt's
/// raster engine hands a translucent fill of more than about 96 spans to its global thread pool
/// and waits for it; the base style's outlines down a scroll bar are such fills, and on a busy
/// machine each of those waits for threads to be scheduled (10-40 ms a scroll bar). Clipped to
/// a band, each fill stays on the painting thread and draws the same pixels.
class BandedStyle : public QProxyStyle
{
    Q_OBJECT
public:
    /// Rows of a band: a translucent outline gives two spans a row, under the engine's limit.
    static constexpr int kBandRows = 40;
    /// Rows of a band for a filled antialiased shape, which gives up to four spans a row.
    static constexpr int kFillBandRows = 20;
    /// Rows of a band for shapes of more spans a row: a small frame's nested rings, a wide line.
    static constexpr int kFewBandRows = 8;

    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
        QPainter *painter, const QWidget *widget = nullptr) const override;
    /// Check boxes drawn from the theme's text and primary colours: the base style draws the
    /// empty box from the window colour, which vanishes on a dark page.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    /// A progress bar's groove in bands: its rounded frame is such a fill, and a busy bar is
    /// painted again at every step of its animation. Over Fusion a busy bar's moving stripes,
    /// translucent lines nine pixels wide across the bar, are put down from an image of one
    /// period of them, one span a row.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;

private:
    /// What a vertical bar's groove is drawn from; the slider's place is not part of it.
    struct GrooveKey
    {
        const QWidget *widget = nullptr;
        QSize size;
        qreal ratio = 1;
        qint64 palette = 0;
        int state = 0;
        int active = 0;
        int hints = 0;
        bool operator==(const GrooveKey &) const = default;
    };
    /// The groove of a bar at its full height, drawn band by band once; the latest few are kept,
    /// as a list's bar is painted again at every step of a scroll with the same groove.
    const QImage &grooveOf(
        const GrooveKey &key, const QStyleOptionSlider &groove, const QWidget *widget) const;

    mutable LatestFew<GrooveKey, QImage> m_grooves;

    /// A busy bar's contents over Fusion; false when the bar is drawn otherwise.
    bool drawBusyBarContents(
        const QStyleOptionProgressBar &bar, QPainter *painter, const QWidget *widget) const;
    /// One period of the stripes, for a bar `height` rows high in `color`.
    const QImage &stripesOf(int height, qreal ratio, const QColor &color) const;

    mutable LatestFew<std::tuple<int, qreal, QRgb>, QImage> m_stripes;
};

/// Draws its graphics item in bands of device rows, each through a clip, so a tall line (a chart's
/// grid line: a translucent dashed stroke down the plot) stays under the raster engine's limit
/// and on the painting thread. Only under a translation; otherwise the item is drawn as it is.
/// For pens a pixel wide: a stroke of another width crossing bands can differ by a shade.
class BandedItemEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit BandedItemEffect(int rows, QObject *parent = nullptr);

protected:
    void draw(QPainter *painter) override;

private:
    int m_rows;
};

/// Puts the banded style over the application's style, once.
void installBandedStyle();

/// Runs `paint` once for each band of `area` `rows` high, the painter clipped to the band, so a
/// translucent or antialiased shape of many rows (a few spans a row) is drawn on the painting
/// thread as BandedStyle draws scroll bars. Fills and outlines come out the same (a line wider
/// than a pixel crossing bands may differ by a shade at its edges); text is better drawn once,
/// outside.
void paintInBands(
    QPainter &painter, const QRect &area, int rows, const std::function<void()> &paint);

} // namespace velmora
